/*
 * Turns the flow of a controlled section, read live from the model's "sechen" table, into limit
 * flows, permissible flows and the text of the report. Construction fixes the section row and the
 * starting flow. A limitation record takes that flow as its first limit and may get another
 * through set_last_within, while the stability record takes its limit in end_ut, so ut_end has to
 * run while the model still holds the final regime. The manager keeps the stability record at the
 * front and the limitations behind it. The records hold a plain pointer to the model, which must
 * outlive them.
 */
#include "domain/with_disable/static_stability/data_result_static.h"

#include <algorithm>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/number_text.h"
#include "domain/with_disable/violations/base_violation.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "vocabulary/constants/static_constants.h"

namespace velto::static_stability {
namespace {

const auto& data_result_static_logger() {
  static const auto log = velto::log::get("velto.domain.static");
  return log;
}

// An absent value stays absent, so a caller can pass a missing flow through without testing it
// first.
std::optional<double> rounded(std::optional<double> value) {
  if (!value) return std::nullopt;
  return text::round_half_even(*value, 2);
}

std::string shown(std::optional<double> value) { return value ? text::float_repr(*value) : std::string("-"); }

rastr::RastrTable sechen(rastr::RastrModelGostCalcStatic& rm) { return (*rm.tb)("sechen"); }

}  // namespace

BaseDataResultStatic::BaseDataResultStatic(rastr::RastrModelGostCalcStatic& rm, CalcNameDTN level)
    : rm_(&rm), level_(level), dp_nk_(rm.irregular_fluctuations_p) {
  // Checked before the table is touched, because the row selection below dereferences the section
  // number.
  if (!rm.section_number)
    throw ValueError("Не задан номер контролируемого сечения: в задании нет панели «Параметры расчета»");
  // The row has to be known before the next line: current_psech reads the flow through
  // section_row_, which has no initial value.
  section_row_ = sechen(rm).index_by_sel("ns=" + std::to_string(*rm.section_number));
  p_start_ = current_psech();
}

// Reads the model at the moment of the call, so the result changes with each loading step. The row
// index is the one found at construction and is not looked up again.
double BaseDataResultStatic::current_psech() const {
  return text::round_half_even(as_double(sechen(*rm_).cols()("psech").z(section_row_)), 2);
}

std::string BaseDataResultStatic::title() const {
  const std::string name = sechen(*rm_).cols()("name").zs(section_row_);
  const std::string ns = sechen(*rm_).cols()("ns").zs(section_row_);
  return "\nЗагрузка сечения " + name + " [" + ns + "]:\n";
}

std::string BaseDataResultStatic::scheme_text() const {
  return level_ == CalcNameDTN::DDTN ? "в нормальной схеме" : "в послеаварийной схеме";
}

// Without a reached limit p_ultimate_ stays empty, and p_acceptable then gives nothing as well.
void DataStaticP::end_ut() {
  if (limit_reached_) p_ultimate_ = current_psech();
}

double DataStaticP::reserve_coefficient() const {
  return level_ == CalcNameDTN::DDTN ? enum_value(ReserveCoeff::P) : enum_value(ReserveCoeff::P_ACCIDENT);
}

std::optional<double> DataStaticP::p_acceptable() const {
  if (!p_ultimate_ || *p_ultimate_ == 0.0) return std::nullopt;
  return rounded(*p_ultimate_ * reserve_coefficient() - dp_nk_.value_or(0.0));
}

std::string DataStaticP::get_info() const {
  // Both flow lines share this choice, so an unreached limit replaces the limit and the
  // permissible flow alike. A reached limit without a value prints as "-".
  const auto flow = [&](std::optional<double> value) {
    return limit_reached_ ? shown(value) + " МВт" : std::string("предел не достигнут");
  };
  return title() + "Величина нерегулярных колебаний: " + shown(dp_nk_) + " МВт\n" +
         "Начальная загрузка: " + shown(p_start_) + " МВт\n" + "Допустимый переток " + scheme_text() +
         " по критерию статической устойчивости\n" + "Предельный переток: " + flow(p_ultimate_) + "\n" +
         "Допустимый переток (Pпр*" + text::float_repr(reserve_coefficient()) + " - ΔPнк, МВт): " +
         flow(p_acceptable()) + "\n";
}

DataStaticLimitation::DataStaticLimitation(rastr::RastrModelGostCalcStatic& rm, CalcNameDTN level,
                                           const contingency::TypeViolation& violation)
    : BaseDataResultStatic(rm, level),
      limiting_elements_(violation.get_violating_column_to_str(contingency::kNameControl)),
      limit_(violation.get_violating_column_to_str(violation.current_permissible_name())) {
  // Gives the record a limit even if set_last_within is never called, and the flow to name when
  // the criterion is already broken at the start.
  p_ultimate_ = p_start_;
}

// An empty flow marks the start as broken and leaves p_ultimate_ alone, so after construction it
// still holds the starting flow. A later call with a flow clears the mark again.
void DataStaticLimitation::set_last_within(std::optional<double> flow) {
  broken_at_start_ = !flow;
  if (flow) p_ultimate_ = text::round_half_even(*flow, 2);
}

std::optional<double> DataStaticLimitation::p_acceptable() const {
  // The flag needs its own test, since a start that broke the criterion still has a limit flow,
  // normally not zero. No reserve coefficient applies here: 500.5 with ΔPнк = 11.6 gives 488.9.
  if (broken_at_start_ || !p_ultimate_ || *p_ultimate_ == 0.0) return std::nullopt;
  return rounded(*p_ultimate_ - dp_nk_.value_or(0.0));
}

std::string DataStaticLimitation::get_info() const {
  const std::string head = title() + "Допустимый переток " + scheme_text() + " " + criterion_text() + "\n" +
                           "Имя ограничивающего элемента: " + limiting_elements_ + "\n" + "Ограничение: " + limit_ + "\n";
  if (broken_at_start_)
    return head + "Критерий нарушен уже при начальной загрузке " + shown(p_ultimate_) +
           " МВт: допустимого перетока по нему нет\n";
  return head + "Предельный переток:  " + shown(p_ultimate_) + " МВт\n" + "Допустимый переток (" + limit_symbol() +
         " - ΔPнк, МВт):  " + shown(p_acceptable()) + " МВт\n";
}

// Built at the first call and shared afterwards. The keys are the CRITERION names, and
// AccumulatorViolations looks its kinds up here with at(), which throws for a name that is not
// registered.
const std::map<std::string, LimitationFactory, std::less<>>& limitation_records() {
  static const std::map<std::string, LimitationFactory, std::less<>> registry{
      {DataStaticI::CRITERION,
       [](rastr::RastrModelGostCalcStatic& rm, CalcNameDTN level, const contingency::TypeViolation& violation) {
         return std::unique_ptr<BaseDataResultStatic>(std::make_unique<DataStaticI>(rm, level, violation));
       }},
      {DataStaticU::CRITERION,
       [](rastr::RastrModelGostCalcStatic& rm, CalcNameDTN level, const contingency::TypeViolation& violation) {
         return std::unique_ptr<BaseDataResultStatic>(std::make_unique<DataStaticU>(rm, level, violation));
       }},
  };
  return registry;
}

ManagerDataResultStatic::ManagerDataResultStatic(rastr::RastrModelGostCalcStatic& rm, CalcNameDTN level)
    : rm_(&rm), level_(level) {
  // Has to be the first record added: stability() and the text for a regime that does not exist
  // both take the front of the list.
  add(std::make_unique<DataStaticP>(rm, level));
}

void ManagerDataResultStatic::add(std::unique_ptr<BaseDataResultStatic> record) {
  // The key is copied out before the record is moved into the list. A replacement keeps the old
  // position, so the order of the report does not change.
  Key key{record->criterion(), record->level()};
  const auto same = std::find_if(records_.begin(), records_.end(), [&](const auto& item) { return item.first == key; });
  if (same != records_.end())
    same->second = std::move(record);
  else
    records_.emplace_back(std::move(key), std::move(record));
}

DataStaticP& ManagerDataResultStatic::stability() {
  // The cast is unchecked and relies on the front record being a DataStaticP. A record added under
  // the same criterion and level would take this place and must be of that type too.
  return static_cast<DataStaticP&>(*records_.front().second);
}

void ManagerDataResultStatic::ut_end() {
  for (auto& [key, record] : records_) record->end_ut();
}

std::string ManagerDataResultStatic::get_info(bool print_info) const {
  std::string text;
  // Just the title of the front record is used here, so no flow of the regime gets into the text.
  if (!exists_)
    text = records_.front().second->title() + "Режим не существует (расчет не сходится), сечение не загружалось\n";
  else
    for (const auto& [key, record] : records_) text += record->get_info();
  if (print_info) VLOG_INFO(data_result_static_logger(), "{}", text);
  return text;
}

// The level is not compared: with one criterion stored at two levels, the record added first is
// returned. The pointer belongs to the manager and ends with the record.
const BaseDataResultStatic* ManagerDataResultStatic::find(const std::string& criterion) const {
  for (const auto& [key, record] : records_)
    if (key.first == criterion) return record.get();
  return nullptr;
}

}  // namespace velto::static_stability
