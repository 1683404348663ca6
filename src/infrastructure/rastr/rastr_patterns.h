#pragma once
// Which template file reads and writes a file: the file's extension (as written, without the dot)
// gives the template name ("rg2" → "режим.rg2"), and a template map gives that template's path.

#include <filesystem>
#include <map>
#include <string>

namespace velto::rastr {

// Template name to template file path.
using TemplateMap = std::map<std::string, std::filesystem::path>;

// The template map of the user settings (section "common"); a template whose path is not set there
// is taken from the calculation package's own template folder when it is there.
TemplateMap patterns_from_user_settings();

// The template name of an extension without its dot; KeyError
// "Для расширения файла «{extension}» не предусмотрен шаблон RastrWin3" for any other (also "RG2").
std::string pattern_name_of_extension(const std::string& extension);

// The template path of a file by its extension; KeyError
// "Путь к шаблону «{name}» не задан" when the map lacks the template.
std::filesystem::path pattern_for_extension(const std::string& extension, const TemplateMap& patterns);

}  // namespace velto::rastr
