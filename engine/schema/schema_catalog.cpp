/*
 * Assembles the template catalogue from the table functions and turns its entries into live tables
 * or template files. The catalogue is built once, on first use, and lookups return pointers into
 * it. Generating a file fills a temporary store with the tables of one template and serialises
 * that store.
 */
#include "engine/schema/schema_catalog.h"

#include "engine/files/standin_document.h"
#include "engine/schema/catalog_tables.h"

namespace velto::engine {
namespace {

using namespace schema;

// Takes the second list by value so that its specifications can be moved out; their order is kept.
void append(std::vector<TableSpec>& to, std::vector<TableSpec> more) {
  for (auto& t : more) to.push_back(std::move(t));
}

std::vector<TemplateSpec> build_catalog() {
  std::vector<TemplateSpec> out;

  TemplateSpec rg2{"rg2", "режим.rg2", {}};
  rg2.tables = {node_table(false), vetv_table(false), generator_table(false), load_table(),
                area_table(),      area2_table(),     darea_table(),          ngroup_table()};
  append(rg2.tables, curve_tables());
  append(rg2.tables, device_tables());
  append(rg2.tables, setting_tables());
  append(rg2.tables, automation_tables());
  out.push_back(std::move(rg2));

  TemplateSpec rst{"rst", "динамика.rst", {}};
  // The same three topology functions as for rg2, here with the short-circuit fields switched on.
  rst.tables = {node_table(true), vetv_table(true), generator_table(true), area_table(),
                area2_table(),    darea_table(),    ngroup_table(),        nonsym_table()};
  append(rst.tables, setting_tables());
  out.push_back(std::move(rst));

  out.push_back({"sch", "сечения.sch", section_tables()});
  out.push_back({"trn", "трансформаторы.trn", transformer_tables()});
  out.push_back({"anc", "анцапфы.anc", tap_tables()});
  out.push_back({"grf", "графика.grf", graphics_tables()});
  out.push_back({"ut2", "траектория утяжеления.ut2", trajectory_tables()});
  out.push_back({"kpr", "контр-е величины.kpr", control_value_tables()});
  return out;
}

}  // namespace

const std::vector<TemplateSpec>& template_catalog() {
  // A function-local static is initialised on the first call, also when several threads arrive
  // together, and lasts until the program ends, so pointers from find_template_spec stay valid.
  static const std::vector<TemplateSpec> catalog = build_catalog();
  return catalog;
}

// The comparison is exact: "rst" is found, while "RST" or ".rst" gives null.
const TemplateSpec* find_template_spec(std::string_view kind) {
  for (const auto& t : template_catalog())
    if (t.kind == kind) return &t;
  return nullptr;
}

Table& add_table_from_spec(TableStore& store, const TableSpec& spec, const std::string& template_name) {
  Table& table = store.add(spec.name);
  table.set_description(spec.description);
  table.set_key(spec.key);
  table.set_template_name(template_name);
  for (const auto& column : spec.columns) store.add_column(table, column);
  return table;
}

std::string template_file_bytes(const TemplateSpec& spec) {
  TableStore store;
  std::vector<TableOut> out;
  for (const auto& t : spec.tables) {
    // The pointer taken from this reference is held while further tables are added, so the store
    // must keep a table's address stable as it grows.
    Table& table = add_table_from_spec(store, t, spec.name);
    TableOut o{&table, {}};
    // Selects each column by index, in the order of the specification.
    for (int c = 0; c < table.column_count(); ++c) o.columns.push_back(c);
    out.push_back(std::move(o));
  }
  // The output list points into the local store, so the bytes have to be produced before this
  // function returns.
  return write_standin(kTemplateKind, spec.name, out, true);
}

}  // namespace velto::engine
