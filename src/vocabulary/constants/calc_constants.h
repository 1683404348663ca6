#pragma once
// Names and titles of the steady-state module: fields and tables the program adds to models, titles
// that become column, sheet, folder and file names.

#include <string_view>

namespace velto {

// A text, not a number: the lower bound of loading written into the selections of overloaded
// elements ("i_zag" or, at the emergency level, "i_zag_av" greater than it).
inline constexpr std::string_view BORDER_MAXIMUM_I = "0.100";

// -- Fields of nodes, branches and sections --
// Marked by the user: elements to control.
inline constexpr std::string_view CALC_FIELD_CONTROL = "control";
// Elements of the tables of currents for equipment selection.
inline constexpr std::string_view CALC_FIELD_CONTROL_MAX_I = "control_max_i";
// Marked by the user: elements to disconnect.
inline constexpr std::string_view CALC_FIELD_DISABLE = "disable";
// Filled with all controlled elements of a run.
inline constexpr std::string_view CALC_FIELD_ALL_CONTROL = "all_control";
// Filled with all elements to be disconnected.
inline constexpr std::string_view CALC_FIELD_ALL_DISABLE = "all_disable";
// Filled by the network graph analysis.
inline constexpr std::string_view CALC_FIELD_TRANSIT = "transit";
// Numbers of emergency-automation devices.
inline constexpr std::string_view CALC_FIELD_AUTOMATION = "automation";

// Tables of emergency-automation devices and their patterns.
inline constexpr std::string_view CALC_TABLE_AUTOMATION = "automation";
inline constexpr std::string_view CALC_TABLE_AUTOMATION_PATTERN = "automation_pattern";

// -- Titles --
// Column of controlled elements.
inline constexpr std::string_view CALC_NAME_CONTROL = "Контролируемые элементы";
// The combination without disconnected elements.
inline constexpr std::string_view COMB_NAME_NORMAL = "Нормальная схема сети.";
// Column: number of situations.
inline constexpr std::string_view NAME_COUNT_SRS = "Кол.СРС";
// Column of parameter names.
inline constexpr std::string_view SET_NAME_PARAMETERS = "Наименование параметров";
// Start of a violation pivot workbook's name: it, a blank, the violation table name and ".xlsx".
inline constexpr std::string_view CALC_NAME_FILE_XL_PIVOT_BREACHES = "Сводная таблица";
// Run sub-folder of situation drawings.
inline constexpr std::string_view CALC_PATH_DRAWINGS = "Рисунки rg2";
// Sheet of the list of drawings.
inline constexpr std::string_view CALC_DRAWING_XL_SHEET_NAME = "Рисунки";

// Most corrective-action steps for one combination.
inline constexpr int MAX_ITERATIONS_ACTION = 100;

// The power-balance workbook of a run folder and its result file in the folder "Данные".
inline constexpr std::string_view BALANCE_POWER_FILE = "Баланс мощности.xlsx";
inline constexpr std::string_view BM_RESULT_JSON_FILE = "bm_result.json";

}  // namespace velto
