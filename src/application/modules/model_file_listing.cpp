/*
 * Selects the model files a runner will process. list_model_files walks the files of the source in
 * the order it yields them and drops those with unusable names, those in result folders and the
 * excluded ones; standard_name_defect supplies the reason for a rejected name.
 */
#include "application/modules/model_file_listing.h"

#include "core/fs/resolved_path.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/rastr/rastr_model_mixin/name_gost_rm.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& model_file_listing_logger() {
  static const auto instance = log::get("velto.application.modules.model_file_listing");
  return instance;
}

// An empty value and an empty string both count as absent; the type test comes first because
// std::get throws on another alternative.
bool blank(const Value& value) { return is_empty(value) || (is_text(value) && std::get<std::string>(value).empty()); }

constexpr const char* kNoRegimeCode = "года, макс/мин или сезона (требуется распознаваемый формат имени)";

}  // namespace

std::string standard_name_defect(const std::filesystem::path& path_rm) {
  try {
    const NameGostRM name(path_rm);
    std::string lacking;
    // Collects the missing parts with commas between them: a name with a year but no season or
    // max/min gives "сезон, макс/мин".
    const auto note = [&lacking](const Value& part, const char* title) {
      if (!blank(part)) return;
      if (!lacking.empty()) lacking += ", ";
      lacking += title;
    };
    note(name.years(), "год");
    note(name.season(), "сезон");
    note(name.max_min(), "макс/мин");
    if (!lacking.empty()) return "в имени отсутствует указание: " + lacking + ".";
    // Reached only when all three parts are present, so this reason is never mixed with the list
    // above.
    if (name.code_rbu == CodeRBU::NOT_DEFINED)
      return std::string("в имени отсутствует указание ") + kNoRegimeCode + ".";
    return {};
  } catch (const std::exception& e) {
    // A name that cannot be read at all (a tag error) says so, not that a part is missing.
    VLOG_WARN(model_file_listing_logger(), "Имя файла {} не разобрано: {}", text::path_text(path_rm), e.what());
    return std::string("имя не разобрано: ") + e.what() + ".";
  }
}

std::vector<std::filesystem::path> list_model_files(const SourcePath& source, const ModelFileRules& rules) {
  const auto excluded = source.excluded_paths_resolved();
  std::vector<std::filesystem::path> taken;
  for (const auto& path_rm : source.gen_all_path_rm(rules.extensions)) {
    const std::string shown = text::path_text(path_rm);
    if (rules.only_standard) {
      // The name is judged before the folder tests, so a badly named file gets its warning even if
      // a later test would have dropped it.
      if (const std::string defect = standard_name_defect(path_rm); !defect.empty()) {
        CalcMessagesCollector::add(CATEGORY_WARNING, SOURCE_MODULE_CALC,
                                   "Файл «" + text::path_text(path_rm.filename()) + "» не включён в расчёт: " + defect);
        VLOG_INFO(model_file_listing_logger(), "Имя файла {} не распознано, исключается из расчетов.", shown);
        continue;
      }
    }
    if (source.lies_in_calc_results(path_rm)) {
      VLOG_INFO(model_file_listing_logger(), "Файл {} находится в папке calc, исключается из расчетов.", shown);
      continue;
    }
    if (!excluded.empty()) {
      // The set holds resolved paths, so the candidate is resolved too before the exact match. The
      // second test then catches files that lie under an excluded folder.
      if (excluded.contains(fs::resolved_path(path_rm))) {
        VLOG_INFO(model_file_listing_logger(), "Файл {} в списке исключений, пропуск.", shown);
        continue;
      }
      if (SourcePath::is_excluded(path_rm, excluded)) {
        VLOG_INFO(model_file_listing_logger(), "Файл {} в исключённой папке, пропуск.", shown);
        continue;
      }
    }
    taken.push_back(path_rm);
  }
  return taken;
}

}  // namespace velto
