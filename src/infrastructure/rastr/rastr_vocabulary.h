#pragma once
// The calculation package's vocabulary the program relies on: the template of each file kind, the
// key field of each single-key table, field codes, load modes with their Russian names, column
// type codes, the field lists of the fifteen tables the program works with, and the presets of
// the table printout and of the import from another model. Fixed at build time.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/enum/enum.h"

namespace velto::rastr {

struct PatternName {
  std::string_view extension;  // without the dot, lower case
  std::string_view template_name;
};

// RASTR_PATTERN_NAME, in the order the settings list the templates.
inline constexpr std::array<PatternName, 8> RASTR_PATTERN_NAME{{
    {"rg2", "режим.rg2"},
    {"rst", "динамика.rst"},
    {"sch", "сечения.sch"},
    {"trn", "трансформаторы.trn"},
    {"anc", "анцапфы.anc"},
    {"grf", "графика.grf"},
    {"ut2", "траектория утяжеления.ut2"},
    {"kpr", "контр-е величины.kpr"},
}};

// The template name of an extension as written (no dot); nothing for any other (also "RG2").
std::optional<std::string_view> pattern_name(std::string_view extension);

struct TableKey {
  std::string_view table;
  std::string_view key;
};

// TABLE_KEY: the key field of each single-key table (branches are keyed by ip, iq, np).
inline constexpr std::array<TableKey, 7> TABLE_KEY{{
    {"node", "ny"},
    {"Generator", "Num"},
    {"area", "na"},
    {"area2", "npa"},
    {"darea", "no"},
    {"ngroup", "nga"},
    {"sechen", "ns"},
}};

std::optional<std::string_view> table_key(std::string_view table);

// Field tip of vetv.
VELTO_CODE_ENUM(VetvTip, (LINE, 0), (TRANSFORMER, 1), (SWITCH, 2));
// Node type in short-circuit models.
VELTO_CODE_ENUM(NodeTip0, (EARTH, 0), (Y, 1));
// Field sta of nodes and branches.
VELTO_CODE_ENUM(RmRowState, (ON, 0), (OFF, 1), (OFF_START, 2), (OFF_END, 3));
// Column type codes (there is no code 5 here).
VELTO_CODE_ENUM(TypeColumn, (INT, 0), (FLOAT, 1), (STRING, 2), (SWITCH, 3), (ENUM, 4), (COLOR, 6));

// Load and merge modes by their display names, as panels show and tasks store them.
VELTO_ENUM(KeyMerger,
           (UPDATE, "Обновить"),
           (DOWNLOAD, "Загрузить"),
           (JOIN, "Присоединить"),
           (MERGE, "Объединить"));

struct ImportMode {
  std::string_view display_name;
  int code;
};

// TYPE_IMPORT_RM: display name to load-mode code, in this order.
inline constexpr std::array<ImportMode, 4> TYPE_IMPORT_RM{{
    {"Обновить", 2},
    {"Загрузить", 1},
    {"Присоединить", 0},
    {"Объединить", 3},
}};

// The code of a display name; a KeyError names an unknown one.
int type_import_rm(std::string_view display_name);
// TYPE_IMPORT_RM_BY_NUMBER: the display name of a code; a KeyError names an unknown one.
std::string_view type_import_rm_by_number(int code);

inline constexpr std::string_view NAME_FIELD_S_NOM = "s_nom";
inline constexpr std::string_view KEY_SET_POP = "set_pop";
inline constexpr std::string_view KEY_DIFFERENCE_P = "dpop";
inline constexpr std::string_view PIVOT_COLUMNS_BAZA = "РБУ,Теги";
inline constexpr std::string_view PIVOT_COLUMNS_BAZA_WITH_YEARS = "Год,РБУ,Теги";

struct FieldsTable {
  std::string name_table;
  std::string fields_base;  // the package's own fields
  std::string fields_my;    // the fields the program adds
  // fields_base "," fields_my, commas stripped at both ends.
  std::string fields_all() const;
};

// PARAMETERS_TABLE: the fifteen tables in order.
const std::vector<FieldsTable>& parameters_table();
// DICT_TABLE_PARAMETERS: the record of a table, or null.
const FieldsTable* dict_table_parameters(std::string_view name_table);

struct ParametersPrint {
  std::string name;
  std::string fields;
  std::string choice;
  std::string pivot_rows;
  std::string pivot_columns = std::string(PIVOT_COLUMNS_BAZA_WITH_YEARS);
  std::string pivot_data;
};

// PRINT_PARAMETERS: one printout preset per table of parameters_table(), in its order.
const std::vector<ParametersPrint>& print_parameters();

struct ParametersImport {
  std::string name;
  std::string fields;
  std::string choice;
  KeyMerger merger = KeyMerger::UPDATE;
};

// ALL_SET_PARAMETERS: one import preset per table, then the three of their own.
const std::vector<ParametersImport>& all_set_parameters();

}  // namespace velto::rastr
