#pragma once
// The rules of the grid-design standard that the contingency engine applies: the situation types
// of a model, the workbook combinations it allows, whether a violation calls for network
// construction, and the limits (long-term or emergency) of each situation type.

#include <string>
#include <string_view>
#include <vector>

#include "core/fs/yaml_node.h"
#include "vocabulary/constants/level_control.h"

namespace velto::rastr {
class RastrModelGOST;
}

namespace velto::contingency {

class ManagerCombination;

class LevelControlByTypeSRS {
 public:
  LevelControlByTypeSRS() = delete;
  // Emergency for a type whose code holds "О", long-term otherwise; ValueError "Некорректный
  // type_srs: {type}. Допустимые значения: {codes}" for any other text.
  static LevelControl get_level(std::string_view type_srs);
};

class Gost {
 public:
  Gost() = delete;
  // The types of the set check boxes of the panel that the model's regime code allows, each once,
  // in the order of the check boxes.
  static std::vector<std::string> gen_type_srs(const rastr::RastrModelGOST& rm, const yaml::Node& panel);
  // A workbook combination: no double repair in a regime of codes 1 to 5, three elements only in
  // codes above 5.
  static bool check_combination(const rastr::RastrModelGOST& rm, const ManagerCombination& mg_comb);
  // 1 when a violation in a situation of `count` elements calls for network construction.
  static int need_build(const rastr::RastrModelGOST& rm, std::size_t count);
};

}  // namespace velto::contingency
