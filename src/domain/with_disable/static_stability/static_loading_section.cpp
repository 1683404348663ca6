/*
 * Loads the section step by step until the package answers something other than success or the
 * program's own step cap is reached. After the initial regime and after each step the model is
 * searched for violations, and a newly found one is recorded with the flow of the step before it.
 * The final answer decides whether the stability record may take a limit. Refusals and used-up
 * steps go both to the log and to the collected messages, and the controlled quantities are logged
 * as tables at the end.
 */
#include "domain/with_disable/static_stability/static_loading_section.h"

#include <limits>

#include "core/log/log.h"
#include "core/table/table_format.h"
#include "domain/with_disable/contingency_model.h"
#include "domain/with_disable/static_stability/loading_bounds.h"
#include "domain/with_disable/violations/violation_kinds.h"
#include "infrastructure/rastr/rastr_file.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto::static_stability {
namespace {

const auto& static_loading_section_logger() {
  static const auto log = velto::log::get("velto.domain.static");
  return log;
}

constexpr const char* kLoadingMessageSource = "Утяжеление";

// Into the log and the run's final messages.
void warn_about_loading(const std::string& message) {
  VLOG_WARN(static_loading_section_logger(), "{}", message);
  CalcMessagesCollector::add(CATEGORY_WARNING, kLoadingMessageSource, message);
}

// The package's table with every column titled by its title (its name where the title is empty).
void log_table(rastr::RastrTable table, const std::string& caption) {
  std::optional<DataTable> df = table.get_df();
  if (!df || df->row_count() == 0) {
    VLOG_INFO(static_loading_section_logger(), "{}:\nЗначения отсутствуют", caption);
    return;
  }
  for (std::size_t c = 0; c < df->column_count(); ++c) {
    const std::string name = df->key(c).name();
    // The title is looked up by the column's own name, which is why the name is taken before the
    // key is changed.
    const Value title = table.cols()(name).get_prop(rastr::ColumnProp::TITLE);
    const std::string text = is_empty(title) ? std::string() : as_text(title);
    // A title that is already a key in the table is not used, so two columns never end up under
    // one key and the later one keeps its name.
    if (!text.empty() && !df->contains(ColumnKey(text))) df->set_key(c, ColumnKey(text));
  }
  // Every step and every value whole: the engineer reads the loading off this table.
  FormatOptions whole;
  whole.max_rows = std::numeric_limits<std::size_t>::max();
  whole.max_cell_width = std::numeric_limits<std::size_t>::max();
  VLOG_INFO(static_loading_section_logger(), "{}:\n{}", caption, format_table(*df, whole));
}

}  // namespace

AccumulatorViolations::AccumulatorViolations(CalcNameDTN level, std::vector<std::string> kinds) : level_(level) {
  // The flag beside each kind tells whether it has been recorded; all start as not found.
  for (auto& kind : kinds) kinds_.emplace_back(std::move(kind), false);
}

void AccumulatorViolations::search(const contingency::ContingencyModel& model, ManagerDataResultStatic& result,
                                   std::optional<double> last_within) {
  for (auto& [kind, found] : kinds_) {
    // Keeps the first appearance: a later step would otherwise replace the record with a higher or
    // lower flow.
    if (found) continue;
    auto violation = contingency::make_violation(kind);
    // A kind that make_violation does not know is passed over without a message and stays not
    // found.
    if (!violation) continue;
    violation->add(model, level_);
    // The current table lists every loaded branch: the criterion is reached at the first overload.
    if (!violation->has_violation()) continue;
    VLOG_INFO(static_loading_section_logger(), "{}: {}", kind, violation->in_str());
    auto record = limitation_records().at(kind)(result.rm(), level_, *violation);
    // The factory returns the base type, so the cast finds the records that can take a last flow.
    // An empty last_within marks the criterion as broken at the start.
    if (auto* limitation = dynamic_cast<DataStaticLimitation*>(record.get())) limitation->set_last_within(last_within);
    result.add(std::move(record));
    found = true;
  }
}

bool AccumulatorViolations::found(const std::string& kind) const {
  for (const auto& [name, found] : kinds_)
    if (name == kind) return found;
  return false;
}

void ManagerKprStatic::prepare() {
  VLOG_INFO(static_loading_section_logger(), "Формирование контролируемых значений");
  rm_->fl.new_file("kpr");
  rm_->rastr->ut_form_control();
  // Has to come before the row is added, so that "Инициализация" is the first row of an emptied
  // table.
  rm_->rastr->clear_control();
  add_row("Инициализация");
}

void ManagerKprStatic::add_row(const std::string& name) { rm_->rastr->add_control(-1, name); }

void ManagerKprStatic::log_tables() const {
  log_table((*rm_->tb)("ots_val"), "Контролируемые величины");
  log_table((*rm_->tb)("ots_znach"), "Значения КВ");
}

ManagerDataResultStatic StaticLoadingSection::loading_section(bool regime_exists) {
  ManagerDataResultStatic result(*rm_, level_);
  // Returns before the model is stepped, leaving a result whose text says that the regime does not
  // exist.
  if (!regime_exists) {
    result.set_not_existing();
    return result;
  }
  const TrajectorySettings trajectory = read_trajectory_settings(*rm_);
  // The refusal comes before the initialisation, so no step is made. The mark on the stability
  // record makes its text say that the limit was not reached.
  if (const auto refusal = trajectory.too_small_step()) {
    warn_about_loading(*refusal);
    result.stability().limit_not_reached();
    return result;
  }
  VLOG_INFO(static_loading_section_logger(), "Инициализация утяжеления режима в РМ");
  StepUpCode answer = rm_->step_ut("i");
  if (answer != StepUpCode::SUCCESS) {
    VLOG_ERROR(static_loading_section_logger(), "Инициализация утяжеления не удалась");
    return result;
  }
  ManagerKprStatic kpr(*rm_);
  kpr.prepare();
  AccumulatorViolations watch(level_);
  const contingency::ContingencyModel model(*rm_);
  // Stays valid while limitations are added: the list holds pointers, so its growth moves the
  // pointers and not the record.
  const DataStaticP& stability = result.stability();
  // No step has been made yet, so there is no earlier flow to give, and a violation found here
  // means a start that is already broken.
  watch.search(model, result, std::nullopt);
  std::optional<double> last_within = stability.current_psech();
  std::int64_t steps = 0;
  while (answer == StepUpCode::SUCCESS) {
    answer = rm_->step_ut("z");
    // Counts successful steps only. The 10000th success is turned into STEPS_USED_UP, which ends
    // the loop and is reported as a limit not reached, not as a found one.
    if (answer == StepUpCode::SUCCESS && ++steps >= kMaxLoadingSteps) answer = StepUpCode::STEPS_USED_UP;
    // The search must come before last_within is renewed. With flows of 480, 500 and 520 and the
    // first overload at 520, the record gets 500; in the other order it would get 520.
    watch.search(model, result, last_within);
    last_within = stability.current_psech();
    const auto add_control = std::get<ControlAdd>(rm_->ut_settings(UtSettings::ADD_CONTROL));
    const auto type = std::get<UtType>(rm_->ut_settings(UtSettings::TYPE_UT));
    // With the FAST type a row is added on each pass, the last one included. Otherwise it takes a
    // successful step and the package's own request for a control row.
    if ((answer == StepUpCode::SUCCESS && add_control == ControlAdd::TRUE) || type == UtType::FAST) kpr.add_row("Шаг");
  }
  kpr.log_tables();
  if (answer == StepUpCode::STEPS_USED_UP) {
    result.stability().limit_not_reached();
    warn_about_loading("Предел статической устойчивости не достигнут: в РМ «" + rm_->nm().basename + "» утяжеление по траектории " +
              trajectory.describe() + " исчерпало шаги" +
              (steps >= kMaxLoadingSteps ? " (наибольшее число шагов одного утяжеления " + std::to_string(kMaxLoadingSteps) + ")"
                                         : std::string()) +
              " раньше, чем режим перестал балансироваться; увеличьте шаг или число итераций траектории");
  }
  // Has to follow limit_not_reached above, because the stability record checks that mark when it
  // decides whether to take the current flow as its limit.
  result.ut_end();
  if (answer == StepUpCode::COMPLETED) VLOG_INFO(static_loading_section_logger(), "Утяжеление режима завершено успешно");
  if (answer == StepUpCode::NOT_BALANCED) VLOG_INFO(static_loading_section_logger(), "Несбалансированный режим, возможно, требуется обработка");
  return result;
}

}  // namespace velto::static_stability
