// The text command "импорт" over ImportFromModel.

#include <filesystem>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/import_rm/import_from_model.h"
#include "infrastructure/rastr/rastr_model.h"

namespace velto {
namespace {

const auto& txt_import_rm_logger() {
  static const auto log = velto::log::get("velto.domain.import_rm");
  return log;
}

// The defaults stand for parts the description omits: merge type 2, and empty fields and
// selection, which ImportFromModel takes as all fields and all rows.
struct ImportDescription {
  std::string path;
  std::string tables;
  std::string fields;
  std::string selection;
  Value calc{std::int64_t{2}};
};

// The path runs from the first "(" to the last ")", so it may hold parentheses itself: "(a (1)/b)"
// gives "a (1)/b".
ImportDescription parse_description(const std::string& description) {
  const auto open = description.find('(');
  const auto close = description.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open)
    throw ValueError("Команда импорт: не указан путь к файлу в скобках: " + description);
  ImportDescription out;
  out.path = std::string(text::strip(description.substr(open + 1, close - open - 1)));
  // The path is cut out before whitespace is removed, so it keeps its inner blanks while the other
  // parts lose theirs. Text on both sides of the parentheses is joined and read as one list.
  const std::string rest = text::remove_whitespace(description.substr(0, open) + description.substr(close + 1));
  for (const auto& part : text::split(rest, ";")) {
    const auto colon = part.find(':');
    // Skips empty parts too, such as the one after a closing ";".
    if (colon == std::string::npos) continue;
    if (part.find(':', colon + 1) != std::string::npos)
      throw ValueError("Команда импорт: в части '" + part + "' больше одного двоеточия.");
    const std::string key = part.substr(0, colon);
    std::string value = part.substr(colon + 1);
    // The key needs only to contain the word, the first match in this order wins, and a repeated
    // part replaces the earlier value.
    if (key.find("таблица") != std::string::npos) out.tables = std::move(value);
    else if (key.find("тип") != std::string::npos) out.calc = Value{std::move(value)};
    else if (key.find("поле") != std::string::npos) out.fields = std::move(value);
    else if (key.find("выборка") != std::string::npos) out.selection = std::move(value);
  }
  return out;
}

}  // namespace

std::string txt_import_rm(rastr::RastrModel& rm, const std::string& type_import, const std::string& description) {
  const ImportDescription parts = parse_description(description);
  std::filesystem::path file = text::to_path(parts.path);
  if (type_import == "папка")
    file = (std::filesystem::is_directory(file) ? file : file.parent_path()) / text::to_path(rm.nm().basename);
  if (std::filesystem::is_regular_file(file)) {
    // The criterion and the statement are left empty, so neither holds the import back.
    ImportFromModel(file, {}, parts.tables, parts.fields, parts.selection, parts.calc).import_data_in_rm(rm);
  } else if (type_import == "файл") {
    throw FileNotFoundError("Файл для импорта не найден " + parts.path);
  } else if (type_import == "папка") {
    // Logged and not thrown, unlike the single-file case, so the caller still gets the text below
    // and can go on.
    VLOG_ERROR(txt_import_rm_logger(), "В папке {} не найдена {} для импорта", parts.path, rm.nm().basename);
  }
  return "импорт данных " + type_import + ", " + description;
}

}  // namespace velto
