#pragma once
// Names of the row index levels of a table of controlled elements, one set for gathering, index
// additions and the workbook; they are the work database's own column names.

#include <string_view>

#include "infrastructure/table_DB/keys_table_db.h"
#include "vocabulary/constants/calc_constants.h"

namespace velto::tables_cd {

inline constexpr std::string_view kLevelTypeSrs = KeyTableCombinationsDB::type_srs;
inline constexpr std::string_view kLevelNameSrs = KeyTableCombinationsDB::name_srs;
inline constexpr std::string_view kLevelNumberSrs = KeyTableActionsDB::code_srs;
inline constexpr std::string_view kLevelParameters = SET_NAME_PARAMETERS;
inline constexpr std::string_view kLevelNumberDrawing = KeyTableNumDrawingsDB::num_drawing;
inline constexpr std::string_view kLevelNameRegime = KeyTableModelsDB::name_model;
// The index value of header (constant) rows.
inline constexpr std::string_view kHeaderMark = "-";

}  // namespace velto::tables_cd
