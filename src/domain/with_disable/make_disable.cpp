/*
 * Takes one outage combination through the model: the stored tables are recovered, the
 * combination's elements are switched off, the actions of their schemes are performed, and the
 * step object runs with the combination and the filter. Both strategies reach this sequence
 * through calculate(), so a combination does not start from the changes of the one before it.
 * Frame rows become element fields here, with unusable cells treated as absent, and a registry
 * builds the strategy that belongs to a panel name.
 */
#include "domain/with_disable/make_disable.h"

#include "core/log/log.h"
#include "domain/with_disable/switching.h"
#include "vocabulary/counter_id/counter_id.h"

namespace velto::contingency {
namespace {

const auto& make_disable_logger() {
  static const auto log = velto::log::get("velto.domain.with_disable.make_disable");
  return log;
}

// A missing column, an empty cell and a NaN all give nullopt, so callers have a single "no value"
// case to handle. The column is checked first because the frame may lack the optional ones.
std::optional<std::string> text_cell(const DataTable& frame, std::size_t row, const char* column) {
  if (!frame.contains(column)) return std::nullopt;
  const Value value = frame.at(row, column);
  if (is_empty(value)) return std::nullopt;
  if (is_double(value) && std::get<double>(value) != std::get<double>(value)) return std::nullopt;  // NaN
  return as_text(value);
}

SchemeList scheme_cell(const DataTable& frame, std::size_t row, const char* column) {
  const auto text = text_cell(frame, row, column);
  return text ? scheme_from_text(*text) : std::nullopt;
}

}  // namespace

ElementCombinations::Fields fields_from_frame(const DataTable& frame, std::size_t row) {
  ElementCombinations::Fields fields;
  fields.table = text_cell(frame, row, "table").value_or("");
  fields.s_key = text_cell(frame, row, "s_key").value_or("");
  fields.key = text_cell(frame, row, "key").value_or("");
  if (frame.contains("index") && !is_empty(frame.at(row, "index"))) fields.index = as_int(frame.at(row, "index"));
  fields.repair_scheme = scheme_cell(frame, row, "repair_scheme");
  fields.disable_scheme = scheme_cell(frame, row, "disable_scheme");
  fields.double_repair_scheme = scheme_cell(frame, row, "double_repair_scheme");
  if (frame.contains("uhom") && is_number(frame.at(row, "uhom"))) {
    const double uhom = as_double(frame.at(row, "uhom"));
    // NaN is the one double that differs from itself, so this comparison leaves the field at its
    // default for NaN.
    if (uhom == uhom) fields.uhom = uhom;
  }
  if (frame.contains("repair_consider") && is_number(frame.at(row, "repair_consider")))
    fields.repair_consider = as_double(frame.at(row, "repair_consider")) != 0.0;
  return fields;
}

// The step is made from the members model_ and name_module_, not from the parameters, since
// name_module has already been moved from. This depends on both members being declared before
// make_action_ in the class.
MakeDisable::MakeDisable(const ContingencyModel& model, std::string name_module, SaveInfo& info_save, IAutomation* pa,
                         IContingencyParts& parts)
    : model_(model), name_module_(std::move(name_module)), info_save_(&info_save), pa_(pa), parts_(&parts),
      filter_comb_(parts.make_filter()), make_action_(parts.make_action(model_, name_module_, info_save)) {}

void MakeDisable::recover_rm() { model_.stores().dt_recovery.recover_date_tables(); }

void MakeDisable::change_rm_by_comb(ManagerCombination& mg_comb) {
  VLOG_INFO(make_disable_logger(), "Сочетание {}", CounterID::get_id("comb_id"));
  disable_elements_in_rm(model_, mg_comb);
  // Every element is off before the first action runs.
  for (const auto& [role, element] : mg_comb.commutator().gen_role_elements()) {
    if (element->not_action()) continue;
    const auto scheme = element->current_scheme();
    // No scheme and an empty scheme are treated alike: the element stays off and no action is
    // performed for it.
    if (scheme && !scheme->empty()) {
      perform_element_actions(model_, pa_, *element);
    } else {
      // Elements are held by shared pointer and can serve a later combination, so texts left from
      // earlier actions are cleared here.
      element->set_scheme_info("");
      element->set_description_actions(std::nullopt);
    }
  }
}

void MakeDisable::calculate(ManagerCombination& mg_comb) {
  recover_rm();
  change_rm_by_comb(mg_comb);
  make_action_->go_action(mg_comb, *filter_comb_);
}

// Built on the first call and shared afterwards. The std::less<> comparator lets a lookup take a
// string_view without building a std::string.
const std::map<std::string, DisableFactory, std::less<>>& disable_class() {
  static const std::map<std::string, DisableFactory, std::less<>> registry{
      {std::string(MakeDisableFromSelect::name),
       [](const ContingencyModel& model, std::string mark, SaveInfo& info, IAutomation* pa, IContingencyParts& parts) {
         return std::make_unique<MakeDisableFromSelect>(model, std::move(mark), info, pa, parts);
       }},
      {std::string(MakeDisableFromExcel::name),
       [](const ContingencyModel& model, std::string mark, SaveInfo& info, IAutomation* pa, IContingencyParts& parts) {
         return std::make_unique<MakeDisableFromExcel>(model, std::move(mark), info, pa, parts);
       }},
  };
  return registry;
}

}  // namespace velto::contingency
