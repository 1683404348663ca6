#pragma once
// Keys of the office panels of the other module: files to PDF, workbooks into Word and PDF.

#include <array>
#include <string_view>

#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_field.h"

namespace velto {

// The chosen files, one full path per line in the user's order (PATH), and the output folder (SAVE_PATH).
// A named set: the member name is the stored key, the lower-case value is never written.
VELTO_ENUM(KeyPanelChoiceFiles,
           (PATH, "path"),
           (SAVE_PATH, "save_path"));

// Workbooks into Word and PDF.
VELTO_RECORD_ENUM(KeyPanelSaveExcelToWord, PanelField,
                  (PASTE_AS_PIC, "Вставлять таблицы как рисунок", true),
                  (MAKE_WORD, "Сохранить в формате word", false),
                  (MAKE_PDF, "Сохранить в формате pdf", false));

// Page size and orientation drop-downs of the same panel; the chosen text is stored, the first choice
// (automatic) lets the program choose.
VELTO_RECORD_ENUM(KeyPanelFormatList, PanelChoiceField,
                  (FORMAT, "Размер листа", {"Авто выбор", "A3", "A4"}),
                  (ORIENTATION, "Ориентация листа", {"Авто выбор", "Альбомная", "Книжная"}));

// Files to PDF.
VELTO_RECORD_ENUM(KeyPanelSaveExcelToPdf, PanelField,
                  (MERGE_INTO_ONE, "Сохранить в один PDF файл", false),
                  (AUTO_PAGE_SIZE, "Автоматический выбор размера листа для Excel", true));

// Merging into one PDF needs the merged file's path: the pre-run check and the task refuse without it.
inline constexpr std::string_view MSG_MERGE_WITHOUT_SAVE_PATH =
    "Включено «Сохранить в один PDF файл», но не задан путь для сохранения объединённого файла.";

}  // namespace velto
