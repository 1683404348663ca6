#pragma once
// Search of model elements by name: the named nodes of a model, narrowed by filters, and the node
// whose name is most like a given text.

#include <optional>
#include <string>
#include <vector>

#include "core/table/data_table.h"

namespace velto::rastr {

class RastrModel;

class BaseFindInRM {};

class FindNode : public BaseFindInRM {
 public:
  static constexpr const char* node_fields = "ny,dname,dname_short,name,uhom,na,npa";
  static constexpr const char* FIELD_NAME = "dname";

  // The nodes of a node selection (empty: all nodes; none: the node table's current selection),
  // each named by its first non-blank name of dname, dname_short, name (trimmed); unnamed nodes are
  // dropped.
  FindNode(RastrModel& rm, const std::optional<std::string>& selection = std::string());

  // ny, dname, uhom, na, npa of the named nodes in table order; callers may add columns.
  DataTable base_df_node;
  // A working copy narrowed by filter_row; absent until init_copy.
  std::optional<DataTable> df_node;

  void init_copy() { df_node = base_df_node; }
  // Keeps the rows of df_node whose field equals the value, or lies among the values.
  void filter_row(const std::string& field_name, const Value& value);
  void filter_row(const std::string& field_name, const std::vector<Value>& values);
  // The row of df_node whose dname is most like the text, with its "score" (0 to 100); nothing when
  // df_node is empty or absent, or no name scores 70.
  std::optional<DataTable> find_for_name(const std::string& value) const;
};

}  // namespace velto::rastr
