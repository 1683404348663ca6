#pragma once
// The schema catalogue: the one source of truth for the tables and columns of the eight templates
// (one per file kind). The template files shipped with the program are generated from it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/store/column_def.h"
#include "engine/store/table_store.h"

namespace velto::engine {

struct TableSpec {
  std::string name;
  std::string description;
  std::string key;
  std::vector<ColumnDef> columns;
};

struct TemplateSpec {
  std::string kind;  // file extension without the dot, lower case
  std::string name;  // declared template name, also the file name
  std::vector<TableSpec> tables;
};

// The eight templates in the order rg2, rst, sch, trn, anc, grf, ut2, kpr.
const std::vector<TemplateSpec>& template_catalog();
// The template of a file kind (lower case, no dot), or null.
const TemplateSpec* find_template_spec(std::string_view kind);

// Appends the table, owned by the template, to a store.
Table& add_table_from_spec(TableStore& store, const TableSpec& spec, const std::string& template_name);
// The bytes of the template file generated from the catalogue.
std::string template_file_bytes(const TemplateSpec& spec);

}  // namespace velto::engine
