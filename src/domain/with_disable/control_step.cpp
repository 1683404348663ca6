/*
 * Runs one applied combination from naming to storage. go_action stores the combination and opens
 * an action record, do_control calculates the regime and extends that record, and the finished
 * record is stored afterwards. The module-specific part is add_logic, chosen through the
 * control_class registry. The steps share the CounterID counters, so comb_id advances only once
 * everything belonging to the combination is written.
 */
#include "domain/with_disable/control_step.h"

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "domain/with_disable/cut_off_nodes.h"
#include "domain/with_disable/static_stability/static_loading_section.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "core/log/log.h"
#include "domain/with_disable/manager_combination.h"
#include "infrastructure/config/user/user_settings.h"
#include "vocabulary/counter_id/code_srs.h"
#include "vocabulary/counter_id/counter_id.h"
#include "vocabulary/counter_id/save_info.h"

namespace velto::contingency {
namespace {

const auto& control_step_logger() {
  static const auto log = velto::log::get("velto.domain.with_disable.control_step");
  return log;
}

// Told beside the calculation module's other notices.
constexpr std::string_view kCutOffSource = "Модуль расчёта";

// Takes the first non-empty value under the column, so an empty entry does not hide a later filled
// one of the same name. No match gives an empty string.
std::string info_text(const InfoRow& info, std::string_view column) {
  for (const auto& [name, value] : info)
    if (name == column && !is_empty(value)) return as_text(value);
  return {};
}

}  // namespace

// A situation that leaves nodes without supply loses their load and generation: the run's final messages
// say so, not only the log of the model's process, and the work database keeps it for the reports.
void MakeControl::tell_cut_off(const ManagerCombination& mg_comb, const ActionRecord& info_action,
                               const std::set<std::int64_t>& off_before) const {
  const CutOffNodes cut_off = cut_off_nodes(model_.rm(), model_.stores(), off_before);
  const std::string text = cut_off_text(cut_off);
  // Empty text means no node was cut off, so neither a message nor a database row appears for the
  // situation.
  if (text.empty()) return;
  const std::string code = info_text(info_action, "Номер СРС");
  const InfoRow& info = mg_comb.get_all_info_srs();
  // The name continues into a longer sentence, so its closing dots are dropped: "Откл. ВЛ.."
  // becomes "Откл. ВЛ". If nothing remains, the combination's own text stands in.
  std::string situation = info_text(info, "Наименование СРС");
  while (!situation.empty() && situation.back() == '.') situation.pop_back();
  const std::string message = model_.rm().nm().name + ", " + (situation.empty() ? mg_comb.to_string() : situation) +
                              " (номер СРС " + code + "): " + text;
  VLOG_WARN(control_step_logger(), "{}", message);
  CalcMessagesCollector::add(CATEGORY_WARNING, kCutOffSource, message);
  // The ids come from the counters again, not from info_action. They match the action row because
  // go_action advances comb_id only after do_control has returned.
  info_save_->add(std::string(CutOffNodesDB::name),
                  {{"rm_id", CounterID::get_id("rm_id")},
                   {"comb_id", CounterID::get_id("comb_id")},
                   {"action_id", CounterID::get_id("action_id")},
                   {std::string(kColumnCodeSRS), code},
                   {std::string(CutOffNodesDB::nodes), cut_off.nodes},
                   {std::string(CutOffNodesDB::count), static_cast<std::int64_t>(cut_off.count)},
                   {std::string(CutOffNodesDB::load_mw), cut_off.load_mw},
                   {std::string(CutOffNodesDB::generation_mw), cut_off.generation_mw}});
}

Breach MakeControl::do_control(const ManagerCombination& mg_comb, ActionRecord& info_action,
                               IFilterCombination& filter_comb) {
  // Kept for add_logic, which is not passed the combination. The pointer belongs to the caller and
  // is replaced at the next step.
  mg_comb_ = &mg_comb;
  // Must be read before the regime is calculated: nodes already off at this point belong to the
  // outage itself and are later subtracted from those the calculation switched off.
  const std::set<std::int64_t> off_before = switched_off_nodes(model_.rm());
  bool regime_ok = model_.rm().rgm("do_control");
  // Runs even if the first regime failed, since restored supply may let it converge. An empty
  // combination has nothing to transfer.
  if (USER.calc.avr && mg_comb.size() > 0) {
    const std::string restored = model_.stores().node_include();
    info_action.emplace_back("АРВ", restored);
    // Only a reported restoration needs a second calculation. Its result replaces the first flag,
    // so a failed regime can still count as calculated.
    if (restored.find("Восстановлено") != std::string::npos)
      regime_ok = model_.rm().rgm("Перерасчет после действия АВР.");
  }
  Breach breach;
  // Comes after the transfer of supply, so nodes it switched on again are not reported as lost.
  if (regime_ok) tell_cut_off(mg_comb, info_action, off_before);
  if (regime_ok) {
    filter_comb.add_n1(model_, mg_comb);
    breach.search_violation(model_, mg_comb);
  } else {
    // Without a calculated regime there are no values to search for violations, so the breach
    // carries only the not-modeled mark.
    breach.add_not_modeled();
    VLOG_INFO(control_step_logger(), "Режим развалился.");
  }
  // Called for failed regimes too; the flag tells them apart.
  options_->all_for_control(regime_ok, breach, mg_comb.get_all_info_srs());
  add_logic(info_action, breach, regime_ok);
  return breach;
}

// Also runs after a failed regime and passes the flag on to the section loading. A model of
// another type is refused with TypeError before any loading starts.
void MakeControlStatic::add_logic(ActionRecord& info_action, const Breach&, bool regime_ok) {
  auto* rm = dynamic_cast<rastr::RastrModelGostCalcStatic*>(&model_.rm());
  if (!rm) throw TypeError("Загрузка сечения выполняется только на модели статической устойчивости");
  // A combination with a switched-off element is loaded against ADTN; a normal or repair-only
  // scheme against DDTN.
  const CalcNameDTN limit = mg_comb_->commutator().is_disable_scheme() ? CalcNameDTN::ADTN : CalcNameDTN::DDTN;
  const auto result = static_stability::StaticLoadingSection(*rm, limit).loading_section(regime_ok);
  result.get_info(true);
  // The record already holds "АРВ" here if the transfer ran, so that text is saved with the result
  // as well.
  std::vector<std::pair<std::string, std::string>> action;
  for (const auto& [column, value] : info_action) action.emplace_back(column, as_text(value));
  static_stability::DataResultStaticCollection::save_to_db(text::path_text(PATHS_WORK.path_db), result, action);
}

const std::map<std::string, ControlFactory, std::less<>>& control_class() {
  static const std::map<std::string, ControlFactory, std::less<>> registry{
      {"calc",
       [](const ContingencyModel& model, SaveInfo& info, IChildOptions& options) -> std::unique_ptr<MakeControl> {
         return std::make_unique<MakeControlCalc>(model, info, options);
       }},
      {"static",
       [](const ContingencyModel& model, SaveInfo& info, IChildOptions& options) -> std::unique_ptr<MakeControl> {
         return std::make_unique<MakeControlStatic>(model, info, options);
       }},
  };
  return registry;
}

// The combination is initialised first, because its stored row and the name used in messages are
// both taken from it afterwards.
void MakeActionForDisable::go_action(ManagerCombination& mg_comb, IFilterCombination& filter_comb) {
  mg_comb.init_for_start_go_action(model_);
  mg_comb.save_to_db();
  info_save_->add("Combinations", mg_comb.get_all_info_srs());

  const std::int64_t rm_id = CounterID::get_id("rm_id");
  const std::int64_t comb_id = CounterID::get_id("comb_id");
  const std::int64_t action_id = CounterID::get_id("action_id");
  ActionRecord info_action{
      {"Номер СРС", CodeSRS::get_code(model_.nm().code_model, comb_id, action_id, rm_id)},
      {"last_action", false},
      {"comb_id", comb_id},
      {"rm_id", rm_id},
  };
  const Breach breach = make_control_->do_control(mg_comb, info_action, filter_comb);

  // action_id is put in front only for the stored row; the record given to do_control does not
  // contain it.
  RowInfo action_row{{"action_id", action_id}};
  action_row.insert(action_row.end(), info_action.begin(), info_action.end());
  info_save_->add("Actions", action_row);
  options_->for_action(breach);
  // Last on purpose: an earlier increment would give the rows of this step the id of the next
  // combination.
  CounterID::up_id("comb_id");
}

}  // namespace velto::contingency
