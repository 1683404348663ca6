/*
 * Builds combinations from the elements marked in the model and calculates them one situation type
 * at a time. The candidate frame is read once, its elements are stored for the run, and the filter
 * is initialised from it before the first type starts. Elements named by the model's own scheme
 * tags take part in every combination, and enumeration fills the places that remain. Buffered
 * changes and the filter's results are written after the last type.
 */
#include "core/log/log.h"
#include "domain/with_disable/combination_enumeration.h"
#include "domain/with_disable/gost.h"
#include "domain/with_disable/make_disable.h"
#include "infrastructure/config/data_energy/type_srs.h"
#include "infrastructure/rastr/short_key.h"
#include "infrastructure/table_DB/model_tables.h"
#include "infrastructure/table_DB/srs_changes_collector.h"
#include "vocabulary/counter_id/counter_id.h"

namespace velto::contingency {
namespace {

const auto& make_disable_from_select_logger() {
  static const auto log = velto::log::get("velto.domain.with_disable.make_disable_from_select");
  return log;
}

}  // namespace

void MakeDisableFromSelect::execute(const yaml::Node& data_panel) {
  const DataTable frame = parts_->disable_from_rm().get_disable_df_all(model_, data_panel);
  save_disabled_elements(frame);
  const std::vector<std::string> types = Gost::gen_type_srs(model_.rm(), data_panel);
  filter_comb_->init(model_, frame, data_panel);
  RoleElements tags;
  // The tag elements are created once and shared by pointer between the types, so they are the
  // same objects in each combination that contains them.
  for (const auto& [role, text] : model_.nm().scheme_tags().get_elements_comb())
    tags.emplace_back(role, std::make_shared<ElementCombinationsFromNameRM>(role, text));
  for (const std::string& type : types) run_type(type, frame, tags);
  SRSChangesCollector::flush();
  filter_comb_->save_to_db();
  filter_comb_->get_info();
}

// Stores the model id, key and name of the candidates. A row is passed over when its table or key
// is empty, when the model has no such table, or when the key has no name; if nothing remains,
// nothing is written.
void MakeDisableFromSelect::save_disabled_elements(const DataTable& frame) const {
  if (frame.empty() || !frame.contains("table") || !frame.contains("s_key")) return;
  Rows rows;
  const Value rm_id{CounterID::get_id("rm_id")};
  for (std::size_t row = 0; row < frame.row_count(); ++row) {
    const Value table = frame.at(row, "table");
    const Value key = frame.at(row, "s_key");
    if (is_empty(table) || is_empty(key)) continue;
    const std::string table_name = as_text(table);
    if (!model_.rm().tb || model_.rm().tb->find(table_name) < 0) continue;
    std::string name;
    try {
      const auto& names = model_.stores().dt.store(table_name).name_by_key;
      const auto found = names.find(rastr::to_digits(key));
      if (found == names.end()) continue;
      // The name is copied out inside the try block, so a failed store lookup or key conversion
      // costs this one row and not the whole run.
      name = found->second;
    } catch (const std::exception&) {
      continue;
    }
    Row line{rm_id, Value{as_text(key)}, Value{name}};
    // The whole line is compared, so an element that appears in several rows of the frame is
    // stored once, at its first position.
    if (std::find(rows.begin(), rows.end(), line) == rows.end()) rows.push_back(std::move(line));
  }
  if (rows.empty()) return;
  DisabledElementsDB::add_df(DataTable::from_rows({"rm_id", "s_key", "dname"}, rows));
}

// One ManagerCombination serves the whole type; each accepted combination replaces its role map
// and is calculated before the next one is taken.
void MakeDisableFromSelect::run_type(const std::string& type_srs, const DataTable& frame, const RoleElements& tags) {
  const std::size_t n = static_cast<std::size_t>(type_srs_count_element(type_srs));
  const std::size_t t = tags.size();
  ManagerCombination mg_comb(type_srs);
  VLOG_INFO(make_disable_from_select_logger(), "Рассматриваемый тип СРС: {}. {}.", type_srs, mg_comb.level_control().text());
  const auto& scheme_tags = model_.nm().scheme_tags();
  // Tagged elements are already out, so they count towards the type's n. With two tags,
  // one-element types are skipped, and of the two-element types only the one whose code equals the
  // tags' own type goes on.
  if (t > n || (t == n && type_srs != enum_value(scheme_tags.type_srs()).code)) {
    VLOG_INFO(make_disable_from_select_logger(), "Тип СРС не проходит по тегу РМ: {}. Пропуск.", scheme_tags.to_string());
    return;
  }
  // The test above guarantees t <= n, so this unsigned subtraction cannot wrap. With n = 3 and t =
  // 1, the frame needs at least two rows.
  if (frame.row_count() < n - t) {
    VLOG_INFO(make_disable_from_select_logger(), "Количество элементов в комбинации: {} меньше чем отключаемых. Пропуск.", n);
    return;
  }
  // The tags fill every place, so there is exactly one combination. It is calculated directly,
  // without enumeration or the filter test.
  if (n == t) {
    mg_comb.set_commutator(tags);
    calculate(mg_comb);
    return;
  }
  const DataTable reduced = parts_->disable_from_rm().filter_node(frame, n > 1);
  enumerate_assignments(reduced, n - t, tags, type_srs, name_module_, [&](std::unique_ptr<ManagerCommutator> comb) {
    if (!filter_comb_->test_comb(*comb)) return;
    mg_comb.set_commutator(std::move(comb));
    calculate(mg_comb);
  });
}

}  // namespace velto::contingency
