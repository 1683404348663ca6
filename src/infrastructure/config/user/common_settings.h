#pragma once
// Section "common": the template file of each model-file extension and the loading of a model's
// same-name side files; with the check that repairs template paths from the package's own folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fs/yaml_node.h"

namespace velto {

// How the template check tells its findings: by dialogs (the main process) or only in the log
// (a child process, which shows nothing).
enum class TemplateReport { dialogs, log };

struct TemplateCheckResult {
  std::vector<std::string> fixes;    // "режим.rg2 (old на new)"
  std::vector<std::string> missing;  // "режим.rg2 (configured)"
};

struct CommonSettings {
  bool load_same_name_files = true;
  std::string path_pattern_rg2;
  std::string path_pattern_rst;
  std::string path_pattern_sch;
  std::string path_pattern_trn;
  std::string path_pattern_anc;
  std::string path_pattern_grf;
  std::string path_pattern_ut2;
  std::string path_pattern_kpr;

  static void fields(auto& self, auto&& field) {
    field("load_same_name_files", self.load_same_name_files);
    field("path_pattern_rg2", self.path_pattern_rg2);
    field("path_pattern_rst", self.path_pattern_rst);
    field("path_pattern_sch", self.path_pattern_sch);
    field("path_pattern_trn", self.path_pattern_trn);
    field("path_pattern_anc", self.path_pattern_anc);
    field("path_pattern_grf", self.path_pattern_grf);
    field("path_pattern_ut2", self.path_pattern_ut2);
    field("path_pattern_kpr", self.path_pattern_kpr);
  }
  static CommonSettings from_yaml(const yaml::Node& node);
  yaml::Node to_yaml() const;

  // The configured path of a template by its file extension (path_pattern_rg2 for "rg2", ...);
  // KeyError for an extension without a template.
  std::string& pattern_path(std::string_view extension);
  const std::string& pattern_path(std::string_view extension) const;

  // Template file name to configured path, in template order ("режим.rg2" → path_pattern_rg2, ...).
  std::vector<std::pair<std::string, std::string>> get_dict_pattern() const;

  // The template file of that name in the package's template folder when it is there.
  static std::optional<std::filesystem::path> create_path_pattern(std::string_view pattern_name = "режим.rg2");

  // Checks every template path; with `edit_path` a missing or stale one is replaced by the package's
  // own template when there is one. Fixes and templates still missing are reported as `report` says.
  TemplateCheckResult check_pattern_path(bool edit_path, TemplateReport report = TemplateReport::dialogs);

  bool operator==(const CommonSettings&) const = default;
};

}  // namespace velto
