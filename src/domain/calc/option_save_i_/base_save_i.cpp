/*
 * Small helpers for the collectors of currents: they read the number of disconnected elements, ask
 * the GOST rule whether construction is called for, and give the code of the current situation.
 */
#include "domain/calc/option_save_i_/base_save_i.h"

#include "core/log/log.h"
#include "domain/with_disable/gost.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "vocabulary/counter_id/code_srs.h"
#include "vocabulary/counter_id/counter_id.h"

namespace velto::save_i_detail {
namespace {

const auto& base_save_i_logger() {
  static const auto log = log::get("velto.domain.calc.option_save_i");
  return log;
}

}  // namespace

// A missing record gives nullopt, whereas a record whose field is absent or not a number gives 0,
// so callers can tell the two apart.
std::optional<std::size_t> count_disable(const SaveIArguments& arguments) {
  if (!arguments.combinations) {
    VLOG_ERROR(base_save_i_logger(), "Отсутствует информация о СРС");
    return std::nullopt;
  }
  const auto it = arguments.combinations->find("Кол. откл. эл.");
  if (it == arguments.combinations->end() || !is_number(it->second)) return std::size_t{0};
  return static_cast<std::size_t>(as_int(it->second));
}

bool needs_construction(const rastr::RastrModelGOST& rm, std::size_t count) {
  // Any nonzero answer counts as a need to build.
  if (contingency::Gost::need_build(rm, count) != 0) return true;
  VLOG_DEBUG(base_save_i_logger(), "СРС не соответствует требованиям ГОСТ (отключений: {}), пропускаем", count);
  return false;
}

// The ids are read at call time, so call it before the counters move on to the next situation.
std::string current_situation_code(const rastr::RastrModelGOST& rm) {
  return CodeSRS::get_code(rm.nm().code_model, CounterID::get_id("comb_id"), CounterID::get_id("action_id"),
                           CounterID::get_id("rm_id"));
}

}  // namespace velto::save_i_detail
