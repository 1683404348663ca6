/*
 * Splits a model path once, at construction; get_basename cuts its text anew at each call, because
 * new_basename can change afterwards.
 */
#include "infrastructure/rastr/name_rm.h"

#include "core/error/error.h"
#include "core/text/path_text.h"

namespace velto {

NameRM::NameRM(const std::filesystem::path& path) : path_file(path) {
  if (path.empty()) throw ValueError("Не указан путь к файлу РМ.");
  dir = path.parent_path();
  basename = text::path_text(path.filename());
  // A leading point starts a hidden name, not an extension.
  const auto dot = basename.rfind('.');
  const bool has_extension = dot != std::string::npos && dot > 0;
  // "a.b.rg2" gives name "a.b" and extension "rg2"; ".rg2" has its point at 0, so it is all name.
  name = has_extension ? basename.substr(0, dot) : basename;
  extension = has_extension ? basename.substr(dot + 1) : std::string();
}

std::string NameRM::get_basename(bool with_extension) const {
  const std::string& current = new_basename.empty() ? basename : new_basename;
  if (with_extension) return current;
  const auto dot = current.rfind('.');
  return dot == std::string::npos ? current : current.substr(0, dot);
}

}  // namespace velto
