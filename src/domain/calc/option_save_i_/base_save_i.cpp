#include "domain/calc/option_save_i_/base_save_i.h"

#include "core/log/log.h"
#include "domain/with_disable/gost.h"

namespace velto::save_i_detail {
namespace {

const auto& base_save_i_logger() {
  static const auto log = log::get("velto.domain.calc.option_save_i");
  return log;
}

}  // namespace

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
  if (contingency::Gost::need_build(rm, count) != 0) return true;
  VLOG_DEBUG(base_save_i_logger(), "СРС не соответствует требованиям ГОСТ (отключений: {}), пропускаем", count);
  return false;
}

}  // namespace velto::save_i_detail
