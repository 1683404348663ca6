// The Word document of a drawing feature and the graphics appendix of the note that names it.

#include "core/error/error.h"
#include "core/fs/safe_name.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/drawings/drawings.h"
#include "domain/drawings/word/image_to_word_converter.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/explanatory_notes/formatting/style_settings.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/concurrency/stop_requested.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/dxf/docx_to_pdf.h"
#include "infrastructure/dxf/inkscape_service.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "vocabulary/constants/panels/keys_calc.h"

namespace velto::drawings {
namespace {

// The logger is a function-local static, so it is created on the first call and does not depend on
// the initialisation order of other translation units.
const auto& drawings_docx_logger() {
  static const auto log = log::get("velto.domain.drawings.docx");
  return log;
}

// The figures go into Word as EMF made by Inkscape: without it only this document is left out, and the
// user is told why in the final messages.
bool converter_found(const std::filesystem::path& document) {
  // The temporary InkscapeConfig is built only for its constructor, which reports a missing
  // converter with FileNotFoundError; the object itself is dropped at once. Other exception types
  // are not caught here and reach the caller.
  try {
    dxf::InkscapeConfig{USER.general.inkscape_path};
    return true;
  } catch (const FileNotFoundError& missing) {
    const std::string message =
        "Документ рисунков " + text::path_text(document.filename()) + " не создан: " + missing.what();
    VLOG_WARN(drawings_docx_logger(), "{}", message);
    CalcMessagesCollector::add(CATEGORY_WARNING, "Рисунки", message);
    return false;
  }
}

// Gives an empty string for a null panel, an absent key and a value that is not text alike.
// Callers that must tell an absent key from an odd value look it up themselves first.
std::string value_text(const yaml::Node* values, KeyPanelDrawings key) {
  if (!values) return {};
  const yaml::Node* value = values->find(enum_name(key));
  return value && value->is_text() ? value->as_text() : std::string();
}

// Maps a model copy to its picture by name, so "10_2_3.rg2" becomes "10_2_3.svg". A name with
// neither extension passes through unchanged.
std::string svg_name(std::string file) {
  file = text::replace(file, ".rg2", ".svg");
  return text::replace(file, ".rst", ".svg");
}

}  // namespace

// Two different defaults apply: an absent panel or key means A3 (3), while a key that is present
// with anything but the text "A3", even a non-text value, means A4 (4).
int Drawings::get_document_format(const yaml::Node* panel_values) {
  if (!panel_values || !panel_values->find(enum_name(KeyPanelDrawings::DOCX_FORMAT))) return 3;
  return value_text(panel_values, KeyPanelDrawings::DOCX_FORMAT) == "A3" ? 3 : 4;
}

// As with the format, absence and an unknown value differ: no key gives landscape (1), but a
// present value other than "Альбомная" gives portrait (0).
int Drawings::get_document_orientation(const yaml::Node* panel_values) {
  if (!panel_values || !panel_values->find(enum_name(KeyPanelDrawings::DOCX_ORIENTATION))) return 1;
  return value_text(panel_values, KeyPanelDrawings::DOCX_ORIENTATION) == "Альбомная" ? 1 : 0;
}

// The braces fill PageCodes by position. Both fields are int, so swapping the two calls would
// still compile.
PageCodes Drawings::get_page_codes(const yaml::Node* panel_values) {
  return {get_document_format(panel_values), get_document_orientation(panel_values)};
}

std::string Drawings::docx_title(const yaml::Node* panel_values) {
  return value_text(panel_values, KeyPanelDrawings::DOCX_TITLE);
}

// Keeps the order of the frame, so figures follow the numbering. The pictures are not looked up
// here; only their expected names are formed.
std::vector<ImageRecord> Drawings::document_rows(const DrawingFrame& frame, const std::filesystem::path& folder) {
  std::vector<ImageRecord> rows;
  for (const DrawingRow& row : frame) rows.push_back({svg_name(row.file), row.name_drawing, text::path_text(folder)});
  return rows;
}

// The appendix is created before the converter check, so the caller gets a non-null pointer even
// when no document is made. In that case this function leaves its output_path unassigned.
std::shared_ptr<notes::AppendixBase> Drawings::convert_drawings_to_docx(const std::vector<ImageRecord>& rows,
                                                                        std::string_view output_name, PageCodes page,
                                                                        const yaml::Node* panel_values) {
  const auto path = PATHS_WORK.get_path_save_resalt(fs::safe_name_part(output_name) + ".docx");
  auto appendix =
      std::make_shared<notes::DrawingsAppendix>(docx_title(panel_values), notes::AppendixType::GRAPHS);
  notes::StyleSettings style;
  style.page.set_format_and_orientation(page.format, page.orientation);
  // A stopped run ends here whether or not a converter would be found.
  throw_if_stop_requested();
  if (!converter_found(path)) return appendix;
  // The path comes from the return value and not from the requested `path`, since the converter
  // reports where it wrote. The appendix is also passed in by reference, so it must exist before
  // this call.
  appendix->output_path = ImageToWordConverter(rows).convert(path, *appendix, style);
  return appendix;
}

// Only the part after the last dot is swapped, so dots in a figure range survive: "Рисунки
// Б.1.1-Б.1.7.docx" gives "Рисунки Б.1.1-Б.1.7.pdf". A failed conversion is reported through the
// messages and the false result.
bool Drawings::save_pdf_beside(const std::filesystem::path& docx_path) {
  auto pdf_path = docx_path;
  pdf_path.replace_extension(".pdf");
  if (dxf::convert_docx_to_pdf(docx_path, pdf_path, true)) return true;
  CalcMessagesCollector::add(CATEGORY_WARNING, "Рисунки",
                             "PDF не создан для документа рисунков: " + text::path_text(docx_path));
  return false;
}

}  // namespace velto::drawings
