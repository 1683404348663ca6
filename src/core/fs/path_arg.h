#pragma once
// A path argument given either as UTF-8 text or as a path object. Text is stripped of white space
// around it first (paths pasted from dialogs and workbooks often carry blanks); a path object is
// taken unchanged.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/text/path_text.h"
#include "core/text/strings.h"

namespace velto::fs {

class PathArg {
 public:
  PathArg(const std::filesystem::path& path) : path_(path) {}  // NOLINT: implicit by design
  PathArg(std::string_view text) : path_(text::to_path(text::strip(text))) {}  // NOLINT
  PathArg(const std::string& text) : PathArg(std::string_view(text)) {}  // NOLINT
  PathArg(const char* text) : PathArg(std::string_view(text)) {}  // NOLINT

  const std::filesystem::path& path() const { return path_; }
  operator const std::filesystem::path&() const { return path_; }  // NOLINT
  std::string text() const { return text::path_text(path_); }

 private:
  std::filesystem::path path_;
};

}  // namespace velto::fs
