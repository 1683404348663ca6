/*
 * Resolves a file extension to a template path in two steps: the fixed vocabulary turns the
 * extension into a template name, and a map built from the user settings turns that name into a
 * path.
 */
#include "infrastructure/rastr/rastr_patterns.h"

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/rastr/rastr_vocabulary.h"

namespace velto::rastr {

TemplateMap patterns_from_user_settings() {
  TemplateMap patterns;
  for (const auto& [name, path] : USER.common.get_dict_pattern()) {
    if (!path.empty()) {
      patterns[name] = text::to_path(path);
    } else if (const auto shipped = CommonSettings::create_path_pattern(name)) {
      // A template with neither a set path nor a shipped one gets no entry, so its KeyError comes
      // only when a file of that kind is looked up.
      patterns[name] = *shipped;
    }
  }
  return patterns;
}

std::string pattern_name_of_extension(const std::string& extension) {
  const auto name = pattern_name(extension);
  if (!name) throw KeyError("Для расширения файла «" + extension + "» не предусмотрен шаблон RastrWin3");
  return std::string(*name);
}

std::filesystem::path pattern_for_extension(const std::string& extension, const TemplateMap& patterns) {
  const std::string name = pattern_name_of_extension(extension);
  const auto found = patterns.find(name);
  if (found == patterns.end()) throw KeyError("Путь к шаблону «" + name + "» не задан");
  return found->second;
}

}  // namespace velto::rastr
