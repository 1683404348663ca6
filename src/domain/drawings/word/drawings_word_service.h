#pragma once
// The whole drawings document of a run's "Drawings_info" in one call, for services that feed other
// reports: every failure is a logged warning, never an error to the caller.

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/fs/yaml_node.h"

namespace velto::drawings {

class DrawingsWordService {
 public:
  DrawingsWordService() = delete;

  // Names all drawings from the pattern's start, writes "Рисунки {range}.docx" from the pictures of
  // the folder ("Рисунки rg2" by default), its PDF when SAVE_PDF is on and the list with its macro
  // when `save_rg2`. The document path, or nothing when none was written.
  static std::optional<std::filesystem::path> create_document(std::string_view pattern, const yaml::Node& panel_values,
                                                              const std::optional<std::filesystem::path>& folder,
                                                              bool save_rg2);
};

}  // namespace velto::drawings
