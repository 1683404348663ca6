/*
 * Recognises headings that name a united power system and brings their spelling to one form, so
 * that names from different workbooks can be compared.
 */
#include "domain/calc/bm/oes_names.h"

#include "core/text/case.h"
#include "core/text/strings.h"

namespace velto::bm {
namespace {

constexpr std::string_view ISOLATED = "Технологически изолированные";

}  // namespace

bool is_united_system_name(std::string_view text) {
  if (text.find(ISOLATED) != std::string_view::npos) return true;
  // Upper case makes the test ignore case. "ОЭС Урала" leaves no "ЭС" after the removal and
  // passes; "ОЭС и ЭС" leaves one and fails.
  const std::string upper = text::to_upper(text);
  if (upper.find("ОЭС") == std::string::npos && upper.find("ОДУ") == std::string::npos) return false;
  const std::string rest = text::replace(text::replace(upper, "ОЭС", ""), "ОДУ", "");
  return rest.find("ЭС") == std::string::npos;
}

std::string normalize_oes_name(std::string_view name) {
  std::string collapsed = text::join(text::split_whitespace(name), " ");
  if (collapsed.find(ISOLATED) != std::string::npos) return std::string(ISOLATED) + " ЭС";
  // Runs after collapsing, so "ОДУ   Урала" also becomes "ОЭС Урала".
  return text::replace(collapsed, "ОДУ ", "ОЭС ");
}

}  // namespace velto::bm
