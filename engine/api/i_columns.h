#pragma once
// The column collection of one table, in index order.

#include <memory>
#include <string>

#include "engine/api/i_column.h"

namespace velto::engine {

class IColumns {
 public:
  virtual ~IColumns() = default;

  virtual int count() const = 0;
  virtual std::shared_ptr<IColumn> item(const std::string& name) const = 0;
  virtual std::shared_ptr<IColumn> item(int index) const = 0;
  // Index of the column, -1 when there is none.
  virtual int find(const std::string& name) const = 0;
  // Creates a column; raises when it cannot.
  virtual std::shared_ptr<IColumn> add(const std::string& name, ColumnType type) = 0;
};

}  // namespace velto::engine
