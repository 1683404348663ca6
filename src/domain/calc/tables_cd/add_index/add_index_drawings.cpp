/*
 * Joins the figure number of each situation to the row labels, if the user setting asks for it and
 * the numbers are available.
 */
#include "domain/calc/tables_cd/add_index/add_index_drawings.h"

#include "core/table/table_select.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/table_DB/action_tables.h"

namespace velto {

void AddIndexDrawings::add(DataTable& data, const std::string&, const yaml::Node&) {
  if (!USER.calc.show_number_drawing || !TableNumDrawingsDB::availability()) return;
  DataTable numbers = TableNumDrawingsDB::get_df();
  TableNumDrawingsDB::add_column_key_with_code_rm(numbers);
  // Passes the key and the number alone, because other columns of the frame would become index
  // levels too.
  merge_with_multi_index(data, select_columns(numbers, {ColumnKey(std::string(kColumnCodeSRS)),
                                                        ColumnKey(std::string(KeyTableNumDrawingsDB::num_drawing))}));
}

}  // namespace velto
