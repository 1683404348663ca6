/*
 * Screens larger combinations with data gathered from single outages. init stores the base
 * currents of the candidate branches and switches the filter on, add_n1 turns a calculated single
 * outage into links between branches, and test_comb looks those links up, so the single outages
 * have to be calculated before the combinations built from them are tested. While the work flag is
 * off nothing is recorded or saved and each combination passes. The counts kept by test_comb go to
 * the log and to a result table, from which a run-wide total is read back.
 */
#include "domain/with_disable/filter_combination.h"

#include <cmath>

#include "core/log/log.h"
#include "domain/with_disable/contingency_model.h"
#include "domain/with_disable/manager_combination.h"
#include "domain/with_disable/panel_values.h"
#include "infrastructure/rastr/rastr_model_fun/transit_numbers.h"
#include "infrastructure/table_DB/model_tables.h"
#include "vocabulary/constants/panels/keys_calc.h"
#include "vocabulary/counter_id/counter_id.h"

namespace velto::contingency {
namespace {

const auto& filter_combination_logger() {
  static const auto log = velto::log::get("velto.domain.with_disable.filter_combination");
  return log;
}

constexpr const char* kCandidates = "all_disable";

// Sizes come out ascending because the map is ordered, for example "{2: 5, 3: 1}"; an empty map
// gives "{}".
std::string counts_text(const std::map<std::size_t, std::int64_t>& counts) {
  std::string text = "{";
  for (const auto& [size, count] : counts) {
    if (text.size() > 1) text += ", ";
    text += std::to_string(size) + ": " + std::to_string(count);
  }
  return text + "}";
}

// A frame without the table column counts as having no branches, which keeps the filter off.
std::size_t branch_count(const DataTable& frame) {
  if (!frame.contains("table")) return 0;
  std::size_t count = 0;
  for (const auto& row : frame)
    if (!is_empty(row["table"]) && as_text(row["table"]) == "vetv") ++count;
  return count;
}

bool is_branch(const BaseElementCombinations& element) { return element.table() == std::optional<std::string>("vetv"); }

}  // namespace

// The filter stays off unless the model has no scheme tags, the frame has rows, the panel flag is
// set, the threshold is not zero and the frame holds at least three branches.
void FilterCombination::init(const ContingencyModel& model, const DataTable& frame, const yaml::Node& data_panel) {
  work_ = false;
  if (model.nm().scheme_tags()) return;
  if (frame.row_count() == 0 || !panel_flag(data_panel, enum_name(KeyPanelDisableComb::FIELD_FILTER))) return;
  threshold_ = panel_number(data_panel, enum_name(KeyPanelDisableComb::FILTER_VALUE));
  if (threshold_ == 0.0 || branch_count(frame) < 3) return;

  base_.clear();
  influence_.clear();
  passed_.clear();
  rejected_.clear();
  // The base is the regime of the initial scheme, whatever the model held before.
  model.stores().dt_recovery.recover_date_tables();
  model.rm().rgm("FilterCombination.init");
  // Read only after the rgm call, since these currents are the reference that add_n1 compares
  // every outage with.
  for (const auto& row : (*model.rm().tb)("vetv").get_array("key,ib,i_dop,ip,iq,np", kCandidates)) {
    base_[as_text(row.at(0))] = {as_double(row.at(1)), as_double(row.at(2)),
                                 rastr::transit_number(model.rm(), as_int(row.at(3)), as_int(row.at(4)), as_int(row.at(5)))};
  }
  work_ = true;
}

// Call it while the model still holds the regime of the outage, because the currents are read
// straight from the vetv table. Combinations of another size, elements that are not branches and
// elements without a key are ignored.
void FilterCombination::add_n1(const ContingencyModel& model, const ManagerCombination& mg_comb) {
  if (!work_ || mg_comb.size() != 1) return;
  const auto& element = *mg_comb.commutator().gen_role_elements().front().second;
  if (!is_branch(element) || !element.key()) return;
  const std::string switched = *element.key();
  const auto own = base_.find(switched);
  const std::optional<std::int64_t> own_transit = own == base_.end() ? std::nullopt : own->second.transit;

  auto& influenced = influence_[switched];
  for (const auto& row : (*model.rm().tb)("vetv").get_array("key,ib", kCandidates)) {
    const std::string key = as_text(row.at(0));
    const auto base = base_.find(key);
    if (base == base_.end()) continue;
    const double ib = as_double(row.at(1));
    // The change is a percentage of the permissible current. With i_dop 500, a base of 200 and 260
    // after the outage it is 60 / 500 * 100 = 12, which exceeds a threshold of 10. A zero i_dop is
    // replaced by 100, which avoids dividing by zero and makes the percentage equal to the plain
    // difference in current.
    const double i_dop = base->second.i_dop == 0.0 ? 100.0 : base->second.i_dop;
    const double change = std::abs(base->second.ib_norm - ib) / i_dop * 100.0;
    // A branch left without current is not recorded however large its drop, and a change exactly
    // equal to the threshold does not count.
    if (change <= threshold_ || ib <= 0.0) continue;
    // Branches of the same transit always change together: their link says nothing.
    if (own_transit && base->second.transit == own_transit) continue;
    influenced.insert(key);
  }
}

// Combinations the filter cannot judge pass without being counted: fewer than two elements, an
// element that is not a branch or has no key, or one whose current scheme lists actions. The
// current schemes must therefore be set before the call.
bool FilterCombination::test_comb(const ManagerCommutator& comb) {
  if (!work_ || comb.size() < 2) return true;
  const auto& elements = comb.gen_role_elements();
  for (const auto& [role, element] : elements) {
    if (!is_branch(*element) || !element->key()) return true;
    const auto scheme = element->current_scheme();
    if (scheme && !scheme->empty()) return true;
  }
  const auto linked = [this](const std::string& a, const std::string& b) {
    const auto it = influence_.find(a);
    return it != influence_.end() && it->second.count(b) > 0;
  };
  for (std::size_t i = 0; i < elements.size(); ++i)
    for (std::size_t j = i + 1; j < elements.size(); ++j) {
      const std::string a = *elements[i].second->key(), b = *elements[j].second->key();
      // One direction is enough: if the outage of a changed b but not the reverse, the pair is
      // linked. The first unlinked pair rejects the whole combination, which is counted once under
      // its size.
      if (!linked(a, b) && !linked(b, a)) {
        ++rejected_[elements.size()];
        return false;
      }
    }
  ++passed_[elements.size()];
  return true;
}

void FilterCombination::save_to_db() {
  if (!work_ || (passed_.empty() && rejected_.empty())) return;
  // Sizes are gathered from both maps so that a size found in only one still gets its row. Passed
  // {2: 5} and rejected {2: 3, 3: 4} give the rows 2, 5, 3 and 3, 0, 4.
  std::set<std::size_t> sizes;
  for (const auto& [size, count] : passed_) sizes.insert(size);
  for (const auto& [size, count] : rejected_) sizes.insert(size);
  const std::int64_t rm_id = CounterID::get_id("rm_id");
  Rows rows;
  for (const std::size_t size : sizes) {
    const auto count = [size](const std::map<std::size_t, std::int64_t>& counts) {
      const auto it = counts.find(size);
      return it == counts.end() ? std::int64_t{0} : it->second;
    };
    rows.push_back({Value{static_cast<std::int64_t>(size)}, Value{count(passed_)}, Value{count(rejected_)}, Value{rm_id}});
  }
  CombFilterResultDB::add_df(DataTable::from_rows({"count_disable_element", "true_comb", "false_comb", "rm_id"}, rows));
}

void FilterCombination::get_info() {
  if (passed_.empty() && rejected_.empty()) return;
  VLOG_INFO(filter_combination_logger(), "Фильтр прошли: {} комбинаций, не прошли: {}", counts_text(passed_), counts_text(rejected_));
}

std::string FilterCombination::get_info_from_db() {
  if (!CombFilterResultDB::availability()) return {};
  const DataTable stored = CombFilterResultDB::get_df();
  if (stored.row_count() == 0) return {};
  std::int64_t passed = 0, rejected = 0;
  // The sum runs over the stored rows of all models and sizes, not over the counts of one filter
  // object.
  for (const auto& row : stored) {
    passed += as_int(row["true_comb"]);
    rejected += as_int(row["false_comb"]);
  }
  return "\nФильтр прошли: " + std::to_string(passed) + " комбинаций, не прошли: " + std::to_string(rejected);
}

}  // namespace velto::contingency
