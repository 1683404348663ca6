#pragma once
// Keys of the model-editing panels: workbook sources, text filters and commands, imports, comparisons and
// table printouts. KeyPanelXL is a named set (the member name is the stored key, the lower-case value is never
// written); the others are plain sets whose values are their names.

#include <array>
#include <string_view>

#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_field.h"

namespace velto {

// Panels that read a workbook.
// SHEETS: each sheet name in square brackets, in processing order, possibly repeated; "*" is every
// sheet without "#" in its name. PATH_XL_SAVE: the output workbook of the equipment binding only.
VELTO_ENUM(KeyPanelXL,
           (PATH_XL, "path_xl"),
           (SHEETS, "sheets"),
           (PATH_XL_SAVE, "path_xl_save"));
inline constexpr auto FRESH_KEY_PANEL_XL = std::to_array<PanelFreshValue<KeyPanelXL>>({
    {KeyPanelXL::SHEETS, "*"},
});

// The one text of the filter and model-change panels (conditions or command text).
VELTO_KEY_ENUM(KeyPanelOne, VALUE);

// Comparison of models: VALUE is the text of table and field pairs; SUMMARY_EXCEL a switch for the summary workbook.
VELTO_KEY_ENUM(KeyPanelCompareRM, VALUE, SUMMARY_EXCEL);
inline constexpr auto FRESH_KEY_PANEL_COMPARE_RM = std::to_array<PanelFreshValue<KeyPanelCompareRM>>({
    {KeyPanelCompareRM::SUMMARY_EXCEL, false},
});

// Import from another model file; PATH and TABLE are required, TABLE and PARAMETERS without ";".
VELTO_KEY_ENUM(KeyPanelImportRM, PATH, TABLE, CHOICE, MERGER, PARAMETERS, CONDITION);
// The kinds of import offered for MERGER; a fresh panel shows the first.
inline constexpr std::array<std::string_view, 4> IMPORT_RM_MERGER_CHOICES{"Обновить", "Загрузить", "Присоединить", "Объединить"};
inline constexpr auto FRESH_KEY_PANEL_IMPORT_RM = std::to_array<PanelFreshValue<KeyPanelImportRM>>({
    {KeyPanelImportRM::MERGER, IMPORT_RM_MERGER_CHOICES[0]},
});

// Load of an extra package file into the model; SAVE_WITH_NAME_RM saves it with the model under the
// model's name.
VELTO_KEY_ENUM(KeyPanelLoadFileRastrWin, PATH_FILE, SAVE_WITH_NAME_RM);

// Printout of a model table; the three pivot keys hold comma-separated field lists.
VELTO_KEY_ENUM(KeysPrintTable, NAME_TABLE, CHOICE, PARAMETERS, PIVOT_ROWS, PIVOT_COLUMNS, PIVOT_DATA);

}  // namespace velto
