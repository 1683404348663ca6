#pragma once
// A graphics template whose graph_vetv has no np column and is keyed by its ends: the graphics of
// files whose template does not number parallel branches.

#include <filesystem>
#include <stdexcept>
#include <string>

#include "core/text/path_text.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"

namespace velto::test {

inline std::filesystem::path write_grf_template_without_np(const std::filesystem::path& folder) {
  std::string text = read_file(text::to_path(rastr_template("grf")));
  const auto cut = [&text](const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("graphics template changed: " + from);
    text.replace(at, from.size(), to);
  };
  cut("\"key\": \"ip,iq,np\"", "\"key\": \"ip,iq\"");
  const auto column = text.find("{\"name\": \"np\"");
  const auto line_end = text.find('\n', column);
  if (column == std::string::npos || line_end == std::string::npos) throw std::runtime_error("graphics template: np");
  text.erase(column, line_end + 1 - column);
  const std::filesystem::path path = folder / text::to_path("графика.grf");
  write_file(path, text);
  return path;
}

}  // namespace velto::test
