#pragma once
// The drawing output shared by the drawing options and panel tasks: the picture of a model's
// graphics, the drawing frame, the drawings list workbook with its RastrWin3 macro, and the Word
// document of figures with its graphics appendix.

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/fs/yaml_node.h"
#include "domain/drawings/drawing_rows.h"
#include "domain/drawings/word/image_record.h"

namespace velto {
class OverwriteNewFile;
namespace rastr {
class RastrModel;
}
namespace notes {
class AppendixBase;
}
}  // namespace velto

namespace velto::drawings {

// Page codes of a drawings document and list: format 3 (A3) or 4 (A4), orientation 1 (landscape)
// or 0 (portrait).
struct PageCodes {
  int format = 3;
  int orientation = 1;
};

// One row of a drawings list: the file to open in RastrWin3, the caption, the folder.
struct ListRow {
  std::string file;
  std::string caption;
  std::string folder;
};

// The titles of the three list columns: of situation drawings, and of model drawings (whose file
// title has the Latin "c").
struct ListTitles {
  std::string file = "Имя файла";
  std::string caption = "Наименование рисунка";
  std::string folder = "Папка";
  static ListTitles models() { return {"Имя файла c расширением"}; }
};

inline constexpr std::string_view kMacroTemplate = "velto_Сделать рисунки в word.rbs";

class Drawings {
 public:
  Drawings() = delete;

  // "Рисунки rg2" in the run folder.
  static std::filesystem::path drawings_folder();

  // ---- picture ----
  // Writes {base}.svg from the model's graphics through a DXF export beside it (removed after).
  // With `overwrite` an existing DXF is put to its question; without, it is a warning and no picture.
  // A missing graphics table becomes the "графика.grf" ValueError.
  static void _save_in_pic(rastr::RastrModel& model, const std::filesystem::path& base,
                           const std::string& parameters, double text_scale = 1.0,
                           OverwriteNewFile* overwrite = nullptr);
  static bool _is_missing_grf_error(const std::exception& error);

  // ---- frame ----
  static DrawingFrame prepare_drawings_dataframe(const DataTable& models);

  // ---- list ----
  // "Перечень рисунков {range}.xlsx" in the run folder.
  static std::filesystem::path _get_name_file_excel(std::string_view range = {});
  // The rows' file names and captions with `folder`, then the macro when asked; the workbook path.
  static std::filesystem::path export_drawings_to_excel(const DrawingFrame& frame, const std::filesystem::path& folder,
                                                        std::string_view range, PageCodes page, bool add_macro);
  // Writes the sheet "Рисунки" (an existing one is replaced, other sheets stay); nothing for no rows.
  static void df_draw_to_xl(const std::vector<ListRow>& rows, const std::filesystem::path& workbook, PageCodes page,
                            const ListTitles& titles = {});
  // The macro template beside the workbook under its name with ".rbs", both placeholders filled in
  // (cp1251 bytes, as RastrWin3 reads them); a missing template is logged and leaves no macro.
  static void add_macro(const std::filesystem::path& workbook);

  // ---- document ----
  static int get_document_format(const yaml::Node* panel_values);
  static int get_document_orientation(const yaml::Node* panel_values);
  static PageCodes get_page_codes(const yaml::Node* panel_values);
  // Document rows of a frame: the .rg2 or .rst file name with ".svg", the caption, the folder.
  static std::vector<ImageRecord> document_rows(const DrawingFrame& frame, const std::filesystem::path& folder);
  // "{output_name}.docx" in the run folder and its GRAPHS appendix titled by DOCX_TITLE, carrying the
  // path actually written.
  static std::shared_ptr<notes::AppendixBase> convert_drawings_to_docx(const std::vector<ImageRecord>& rows,
                                                                       std::string_view output_name, PageCodes page,
                                                                       const yaml::Node* panel_values);
  // The PDF of the same name beside the document, with bookmarks; one that cannot be made is logged
  // and becomes a "Предупреждение" final message naming the document. True when it was written.
  static bool save_pdf_beside(const std::filesystem::path& docx_path);
  // DOCX_TITLE of the panel values, empty when absent.
  static std::string docx_title(const yaml::Node* panel_values);
};

}  // namespace velto::drawings
