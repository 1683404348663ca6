#pragma once
// Names and titles of the steady-state module: fields and tables the program adds to models, titles
// that become column, sheet, folder and file names.

#include <string_view>

namespace velto {

// A text, not a number: the lower bound of loading written into the selections of overloaded
// elements ("i_zag" or, at the emergency level, "i_zag_av" greater than it).
inline constexpr std::string_view BORDER_MAXIMUM_I = "0.100";

// Fields of nodes, branches and sections.
inline constexpr std::string_view CALC_FIELD_CONTROL = "control";            // marked by the user: elements to control
inline constexpr std::string_view CALC_FIELD_CONTROL_MAX_I = "control_max_i";  // elements of the tables of currents for equipment selection
inline constexpr std::string_view CALC_FIELD_DISABLE = "disable";            // marked by the user: elements to disconnect
inline constexpr std::string_view CALC_FIELD_ALL_CONTROL = "all_control";    // filled with all controlled elements of a run
inline constexpr std::string_view CALC_FIELD_ALL_DISABLE = "all_disable";    // filled with all elements to be disconnected
inline constexpr std::string_view CALC_FIELD_TRANSIT = "transit";            // filled by the network graph analysis
inline constexpr std::string_view CALC_FIELD_AUTOMATION = "automation";      // numbers of emergency-automation devices

// Tables of emergency-automation devices and their patterns.
inline constexpr std::string_view CALC_TABLE_AUTOMATION = "automation";
inline constexpr std::string_view CALC_TABLE_AUTOMATION_PATTERN = "automation_pattern";

// Titles.
inline constexpr std::string_view CALC_NAME_CONTROL = "Контролируемые элементы";  // column of controlled elements
inline constexpr std::string_view COMB_NAME_NORMAL = "Нормальная схема сети.";    // the combination without disconnected elements
inline constexpr std::string_view NAME_COUNT_SRS = "Кол.СРС";                     // column: number of situations
inline constexpr std::string_view SET_NAME_PARAMETERS = "Наименование параметров";  // column of parameter names
// Start of a violation pivot workbook's name: it, a blank, the violation table name and ".xlsx".
inline constexpr std::string_view CALC_NAME_FILE_XL_PIVOT_BREACHES = "Сводная таблица";
inline constexpr std::string_view CALC_PATH_DRAWINGS = "Рисунки rg2";          // run sub-folder of situation drawings
inline constexpr std::string_view CALC_DRAWING_XL_SHEET_NAME = "Рисунки";      // sheet of the list of drawings

// Most corrective-action steps for one combination.
inline constexpr int MAX_ITERATIONS_ACTION = 100;

}  // namespace velto
