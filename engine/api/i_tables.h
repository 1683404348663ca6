#pragma once
// The table collection of a workspace, in workspace order.

#include <memory>
#include <string>

#include "engine/api/i_table.h"

namespace velto::engine {

class ITables {
 public:
  virtual ~ITables() = default;

  virtual int count() const = 0;
  virtual std::shared_ptr<ITable> item(const std::string& name) const = 0;
  virtual std::shared_ptr<ITable> item(int index) const = 0;
  // Index of the table, -1 when there is none.
  virtual int find(const std::string& name) const = 0;
  // Creates an empty table and returns it.
  virtual std::shared_ptr<ITable> add(const std::string& name) = 0;
};

}  // namespace velto::engine
