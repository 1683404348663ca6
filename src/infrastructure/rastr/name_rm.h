#pragma once
// The name of one model file split into its parts. The parsing subclasses (season, load level, year,
// tags, regime code) build on it; the run paths use only what is here.

#include <filesystem>
#include <string>

namespace velto {

class NameRM {
 public:
  // ValueError "Не указан путь к файлу РМ." for an empty path.
  explicit NameRM(const std::filesystem::path& path_file);
  virtual ~NameRM() = default;
  NameRM(const NameRM&) = default;
  NameRM& operator=(const NameRM&) = default;

  std::filesystem::path path_file;  // as passed
  std::filesystem::path dir;        // its folder
  std::string basename;             // file name with extension
  std::string name;                 // file name without its last extension
  std::string extension;            // last extension without its point ("rg2")
  std::string new_basename;         // the file name after tag edits; empty until the first edit

  // new_basename when set, else basename; without the extension, cut at the last point (the whole
  // name when it has none).
  std::string get_basename(bool with_extension = true) const;

  // The text form: basename.
  virtual std::string to_string() const { return basename; }
};

}  // namespace velto
