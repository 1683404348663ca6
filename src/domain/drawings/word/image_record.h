#pragma once
// One figure of a drawings document: the picture's file name, its caption and its folder.

#include <filesystem>
#include <string>

namespace velto::drawings {

struct ImageRecord {
  std::string filename;
  std::string caption;
  std::string directory;

  // The folder and the file name with its last extension replaced by ".svg" (added without one).
  std::filesystem::path svg_path() const;
};

}  // namespace velto::drawings
