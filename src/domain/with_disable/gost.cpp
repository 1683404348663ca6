/*
 * Stateless rules that depend on the situation type, the number of elements and the two regime
 * flags of the model name, gost_abv and gost_gd. They settle which types are calculated, which
 * combinations are accepted and how a violation is judged.
 */
#include "domain/with_disable/gost.h"

#include <algorithm>

#include "core/enum/enum.h"
#include "core/error/error.h"
#include "core/text/strings.h"
#include "domain/with_disable/manager_combination.h"
#include "domain/with_disable/panel_values.h"
#include "infrastructure/config/data_energy/type_srs.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "vocabulary/constants/type_srs_checkbox.h"

namespace velto::contingency {

LevelControl LevelControlByTypeSRS::get_level(std::string_view type_srs) {
  const auto& codes = TYPE_SRS_VALUES;
  // The code is checked first, so a mistyped one raises an error instead of quietly getting the
  // long-term limits.
  if (std::find(codes.begin(), codes.end(), type_srs) == codes.end()) {
    std::vector<std::string> sorted(codes.begin(), codes.end());
    std::sort(sorted.begin(), sorted.end());
    throw ValueError("Некорректный type_srs: " + std::string(type_srs) +
                     ". Допустимые значения: " + text::join(sorted, ", "));
  }
  LevelControl level;
  if (type_srs.find("О") != std::string_view::npos) level.get_level_disable();
  return level;
}

std::vector<std::string> Gost::gen_type_srs(const rastr::RastrModelGOST& rm, const yaml::Node& panel) {
  using K = KeyTypeSRSCheckbox;
  const bool abv = rm.nm().gost_abv;
  const bool gd = rm.nm().gost_gd;
  // Two check boxes lead to "РО", one for each regime flag, and the search below keeps the type
  // from being listed twice. With gost_abv alone and every box set the result is "НР", "О", "Р",
  // "РО".
  const struct {
    K key;
    std::string_view type;
    bool allowed;
  } boxes[] = {
      {K::NORMAL_SCHEME, "НР", true}, {K::DISABLE, "О", true},       {K::REPAIR, "Р", true},
      {K::REPAIR_DISABLE_ABV, "РО", abv}, {K::REPAIR_DISABLE_GD, "РО", gd}, {K::DOUBLE_REPAIR, "РР", gd},
      {K::DOUBLE_REPAIR_DISABLE, "РРО", gd},
  };
  std::vector<std::string> types;
  for (const auto& box : boxes) {
    if (!box.allowed || !panel_flag(panel, enum_name(box.key))) continue;
    if (std::find(types.begin(), types.end(), box.type) == types.end()) types.emplace_back(box.type);
  }
  return types;
}

// Only pairs and triples are restricted: under gost_abv a repair with an outage passes, but two
// repairs do not.
bool Gost::check_combination(const rastr::RastrModelGOST& rm, const ManagerCombination& mg_comb) {
  const auto& roles = mg_comb.commutator();
  const std::size_t count = roles.size();
  if (count == 2 && rm.nm().gost_abv && roles.is_double_repair_scheme()) return false;
  if (count == 3 && !rm.nm().gost_gd) return false;
  return true;
}

// One element gives 1 in any regime, a pair gives 1 only without gost_abv, and three elements give
// 0.
int Gost::need_build(const rastr::RastrModelGOST& rm, std::size_t count) {
  if (count == 3) return 0;
  if (count == 2 && rm.nm().gost_abv) return 0;
  return 1;
}

}  // namespace velto::contingency
