#pragma once
// Names of the short-circuit module's results: workbook files, work-database tables and sheets.

#include <string_view>

#include "core/enum/enum.h"

namespace velto {

// Written in place of a missing value in equipment rows and check results; read back as no value.
inline constexpr std::string_view VALUE_DEFAULT = "-";

// Workbooks in the run folder (the equipment checks may get an appendix prefix).
inline constexpr std::string_view ADD_NAME_FILE_XL_CALC_TKZ = "Расчетные значения ТКЗ.xlsx";
inline constexpr std::string_view ADD_NAME_FILE_XL_TT = "ТКЗ тех. требования.xlsx";
inline constexpr std::string_view ADD_NAME_FILE_XL_EXAMINATION_EQUIPMENT_NODE = "Проверка оборудования ТКЗ узлы.xlsx";
inline constexpr std::string_view ADD_NAME_FILE_XL_EXAMINATION_EQUIPMENT_VETV = "Проверка оборудования ТКЗ ветви.xlsx";

// Work-database tables: the member name is the SQLite table name; the title is the sheet name of the
// result workbooks (NODE, VETV) and the source text of final messages about equipment missing from a model.
VELTO_ENUM(NameTablesTKZ,
           (CALCULATIONS_PERFORMED, "Выполненные расчеты"),
           (NODE, "ТКЗ узлы"),
           (VETV, "ТКЗ ветви"),
           (EQUIPMENT_NOT_IN_RM, "Оборудование отсутствует в РМ"),
           (PANEL_NYS, "Выборка узлов панели"));

// Sheets of the short-circuit workbooks.
VELTO_ENUM(NameSheetsTKZ,
           (NODE, "ТКЗ узлы"),
           (VETV, "ТКЗ ветви"),
           (NODE_EQUIPMENT, "Оборудование_узлы"),
           (VETV_EQUIPMENT, "Оборудование_ветви"));

}  // namespace velto
