/*
 * Produces the Word document of all drawings and, on request, its PDF and the Excel list. The
 * frame is built and named first, since the captions and the range text feed both the document and
 * the list. Missing tables, an empty frame and standard exceptions all end in a warning and an
 * empty result.
 */
#include "domain/drawings/word/drawings_word_service.h"

#include "core/log/log.h"
#include "core/text/case.h"
#include "domain/drawings/drawings.h"
#include "domain/drawings/drawings_export_service.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "infrastructure/table_DB/action_tables.h"
#include "infrastructure/table_DB/model_tables.h"

namespace velto::drawings {
namespace {

const auto& drawings_word_service_logger() {
  static const auto log = log::get("velto.domain.drawings.word_service");
  return log;
}

bool flag(const yaml::Node& values, std::string_view key) {
  // The key is tried as given and then in lower case. The first boolean found decides, even when
  // it is false; a value of another type is passed over.
  for (const std::string& name : {std::string(key), text::to_lower(key)}) {
    const yaml::Node* value = values.is_mapping() ? values.find(name) : nullptr;
    if (value && value->is_bool()) return value->as_bool();
  }
  return false;
}

}  // namespace

std::optional<std::filesystem::path> DrawingsWordService::create_document(std::string_view pattern,
                                                                          const yaml::Node& panel_values,
                                                                          const std::optional<std::filesystem::path>& folder,
                                                                          bool save_rg2) {
  try {
    if (!DrawingsCombDB::availability()) {
      VLOG_WARN(drawings_word_service_logger(), "Таблица рисунков в БД отсутствует, Word не создан");
      return std::nullopt;
    }
    if (!ModelsDB::availability()) {
      VLOG_WARN(drawings_word_service_logger(), "Таблица моделей в БД отсутствует, Word не создан");
      return std::nullopt;
    }
    DrawingFrame frame = Drawings::prepare_drawings_dataframe(ModelsDB::get_df());
    if (frame.empty()) {
      VLOG_WARN(drawings_word_service_logger(), "Нет данных о рисунках в БД, Word не создан");
      return std::nullopt;
    }
    DrawingsExportService::validate_pattern_name(pattern);
    // The counter starts at the number in the pattern, and no stored number moves it here.
    DrawingsNameCalc names{std::string(pattern)};
    frame = DrawingsExportService::generate_drawing_names(frame, names);
    // Computed after naming so that the document and the list carry the same range text.
    const std::string range = range_text(frame);
    const auto pictures = folder ? *folder : Drawings::drawings_folder();
    const PageCodes page = Drawings::get_page_codes(&panel_values);
    const auto appendix =
        Drawings::convert_drawings_to_docx(Drawings::document_rows(frame, pictures), "Рисунки " + range, page, &panel_values);
    // The PDF is made from the saved document, so it needs the output path as well as the switch.
    if (flag(panel_values, "SAVE_PDF") && appendix->output_path) Drawings::save_pdf_beside(*appendix->output_path);
    // The list uses the same named frame and picture folder as the document; the last argument
    // asks for the macro.
    if (save_rg2) Drawings::export_drawings_to_excel(frame, pictures, range, page, true);
    return appendix->output_path;
  } catch (const std::exception& error) {
    VLOG_WARN(drawings_word_service_logger(), "Ошибка создания Word документа: {}", error.what());
    return std::nullopt;
  }
}

}  // namespace velto::drawings
