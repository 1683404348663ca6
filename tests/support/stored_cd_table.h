#pragma once
// Stored tables of controlled elements as the child processes leave them in the work database:
// the four index columns first, then one column per element; header rows "-", "-", "-", parameter.

#include <string>
#include <vector>

#include "core/table/data_table.h"
#include "core/value/value.h"
#include "infrastructure/table_DB/table_db.h"

namespace velto::test {

// One row of a stored table: type, situation name, number, parameter, then the element values.
struct CdRow {
  std::string type;
  std::string name;
  std::string number;
  std::string parameter;
  Row values;
};

inline CdRow cd_header(std::string parameter, Row values) { return {"-", "-", "-", std::move(parameter), std::move(values)}; }

inline void store_cd_table(const std::string& name, const std::vector<std::string>& elements, const std::vector<CdRow>& rows) {
  std::vector<ColumnKey> keys{"Тип СРС", "Наименование СРС", "Номер СРС", "Наименование параметров"};
  for (const std::string& element : elements) keys.emplace_back(element);
  Rows cells;
  cells.reserve(rows.size());
  for (const CdRow& row : rows) {
    Row cell{Value(row.type), Value(row.name), Value(row.number), Value(row.parameter)};
    cell.insert(cell.end(), row.values.begin(), row.values.end());
    cells.push_back(std::move(cell));
  }
  TableDB(name).save_df(DataTable::from_rows(keys, cells));
}

}  // namespace velto::test
