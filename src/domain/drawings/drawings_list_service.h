#pragma once
// The drawings list of a calc run's drawings: those already numbered keep their numbers (their
// captions rebuilt for the list), the others are numbered after the largest stored number, and the
// workbook "Перечень рисунков {range}.xlsx" is written with its macro.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/fs/yaml_node.h"
#include "domain/drawings/drawing_rows.h"

namespace velto::drawings {

class DrawingsListService {
 public:
  static constexpr std::string_view DEFAULT_PATTERN = "[Рисунок К.][1] - Номер СРС. [] ... []";

  DrawingsListService() = delete;

  // The list of the drawings of "Drawings_info" (of the keys only, when given); nothing without
  // drawings or models. Every failure is logged and raised again.
  static void create_or_update_list(const std::optional<std::string>& pattern, const yaml::Node* panel_values,
                                    const std::optional<std::filesystem::path>& folder = std::nullopt,
                                    bool add_macro = true, const std::optional<DrawingKeys>& drawing_keys = std::nullopt);

  // The stored numbers by drawing key (rows with a number only); empty when they cannot be read.
  static std::map<DrawingKey, std::string> stored_numbers();
};

}  // namespace velto::drawings
