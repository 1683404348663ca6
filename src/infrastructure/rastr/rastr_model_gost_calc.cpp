/*
 * Turns the integer codes answered by the loading calls into enumeration members, so callers never
 * receive a code without a member; such a code raises a ValueError naming the call.
 */
#include "infrastructure/rastr/rastr_model_gost_calc.h"

#include "core/error/error.h"

namespace velto::rastr {
namespace {

// The member of a code enumeration with that code; ValueError naming the call otherwise.
template <class E>
E code_member(int code, const std::string& call) {
  if (const auto member = enum_find_value<E>(code)) return *member;
  throw ValueError(call + " вернул неизвестный код " + std::to_string(code) + " (" +
                   std::string(enum_type_name<E>()) + ")");
}

}  // namespace

StepUpCode RastrModelGostCalcStatic::step_ut(const std::string& parameter) {
  return code_member<StepUpCode>(rastr->step_ut(parameter), "step_ut(" + parameter + ")");
}

UtAnswer RastrModelGostCalcStatic::ut_settings(UtSettings parameter) {
  const int code = static_cast<int>(parameter);
  const std::string call = "ut_Param(" + std::to_string(code) + ")";
  // The parameter fixes which enumeration interprets the answer, and so which alternative the
  // returned variant holds. The same number may mean different things under different parameters.
  switch (parameter) {
    case UtSettings::DESCRIPTION_CONTROL: return code_member<ControlValues>(rastr->ut_param(code), call);
    case UtSettings::ADD_CONTROL: return code_member<ControlAdd>(rastr->ut_param(code), call);
    case UtSettings::TYPE_UT: return code_member<UtType>(rastr->ut_param(code), call);
    case UtSettings::STATUS_UT: return code_member<UtStatus>(rastr->ut_param(code), call);
  }
  // Reached only when the parameter matches none of the cases, such as an integer cast to
  // UtSettings.
  throw ValueError("Неизвестный параметр: " + std::to_string(code));
}

}  // namespace velto::rastr
