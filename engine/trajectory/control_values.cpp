/*
 * Fills the two tables of controlled values from the model. Forming the description turns sections
 * and in-service trajectory nodes into rows holding a table, a field and a key, and recording
 * later resolves those rows against the current model to read one number each. The two halves meet
 * only through the text of the key, "field=number", which the describing code writes and the key
 * lookup parses. The description therefore has to exist before a record can hold anything, while
 * clearing empties the records and leaves the description alone.
 */
#include "engine/trajectory/control_values.h"

#include "core/log/log.h"
#include "engine/api/rastr_engine_error.h"
#include "core/text/number_parse.h"
#include "engine/calc/column_access.h"
#include "engine/trajectory/absent_keys.h"
#include "engine/workspace/workspace.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <unordered_map>

namespace velto::engine {

namespace {

const auto& control_values_logger() {
  static const auto log = velto::log::get("velto.engine.trajectory");
  return log;
}

// Turns a missing table into an error that tells the user which file to create, so callers can use
// the reference without a check.
Table& control_table(Workspace& ws, const char* name) {
  Table* t = ws.store().find_table(name);
  if (!t)
    throw RastrEngineError(fmt::format("Не найдена таблица {} (создайте файл контролируемых величин .kpr)", name));
  return *t;
}

Value whole(std::int64_t v) { return Value{v}; }

// The first row a key selects. A key "field=number" (as the description writes them) is looked up in
// an index of the table's field built once per call; any other key goes through the selection.
class KeyRows {
 public:
  explicit KeyRows(Workspace& ws) : ws_(ws) {}

  // Splits the key at its first "=": "ny=12" gives field ny and number 12, answered from the
  // index. A key with no field before "=", a number that does not parse or a field the table lacks
  // falls through to the selection. Both ways answer nullopt when no row matches.
  std::optional<std::size_t> first(const Table& table, const std::string& key) {
    const auto equals = key.find('=');
    if (equals != std::string::npos && equals > 0) {
      const std::string field = key.substr(0, equals);
      if (const auto number = velto::text::try_parse_int(key.substr(equals + 1)); number && table.find_column(field)) {
        // The optional tells an index not built yet from one built over a column without usable
        // keys, which stays empty and is not built again.
        auto& index = indexes_[table.name() + "." + field];
        if (!index) {
          index.emplace();
          calc::read_column_by(table, field.c_str(), 0, [&](std::size_t i, double v) {
            // A fractional cell is left out because the cast would make 5.5 answer to key 5.
            // emplace ignores a key already present, so the first row wins among duplicates, as
            // with selected.front() below.
            if (v == std::floor(v)) index->emplace(static_cast<std::int64_t>(v), i);
          });
        }
        const auto at = index->find(*number);
        if (at == index->end()) return std::nullopt;
        return at->second;
      }
    }
    const auto selected = ws_.select_rows(table, key);
    if (selected.empty()) return std::nullopt;
    return selected.front();
  }

 private:
  Workspace& ws_;
  // Keyed by "table.field". The row numbers hold only while the indexed tables keep their rows, so
  // an instance must not outlive a change to them.
  std::unordered_map<std::string, std::optional<std::unordered_map<std::int64_t, std::size_t>>> indexes_;
};

// Every row of the columns, whatever the table's selection.
Rows all_rows(const Table& table, std::initializer_list<const char*> columns) {
  // Columns are resolved once, before the row loop. A missing one gives an empty Value in its
  // place, so callers can rely on the position of each column in the row.
  std::vector<int> index;
  for (const char* c : columns) index.push_back(table.find(c));
  Rows rows(table.rows());
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (const int c : index) rows[r].push_back(c < 0 ? Value{} : table.get(c, r));
  return rows;
}

// name and number of each row of a table, for the description.
void describe(const Table& table, const char* key, const char* field, const std::string& kind, Rows& rows) {
  const auto keys = table.numbers(key);
  const Column* names = table.find_column("name");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto number = static_cast<std::int64_t>(keys[i]);
    std::string name = names && names->storage() == Storage::Text ? names->texts()[i] : std::string();
    // An unnamed section 3 becomes "Сечение 3", and the field is then added in brackets: "Сечение
    // 3 (psech)".
    if (name.empty()) name = fmt::format("{} {}", kind, number);
    // Num continues from the rows already collected, so numbers stay unique when several sources
    // fill the same list. The order of the cells must match the column list given to
    // read_safe_array.
    rows.push_back({whole(static_cast<std::int64_t>(rows.size()) + 1), Value(name + " (" + field + ")"),
                    Value(table.name()), Value(std::string(field)), Value(fmt::format("{}={}", key, number))});
  }
}

}  // namespace

// Sections come first, then nodes, under one running Num. Either source table may be missing and
// is then skipped, but without ots_val the call raises before anything is collected.
void form_control_description(Workspace& ws) {
  Table& description = control_table(ws, "ots_val");
  Rows rows;
  if (const Table* sections = ws.store().find_table("sechen")) describe(*sections, "ns", "psech", "Сечение", rows);
  if (const Table* trajectory = ws.store().find_table("ut_node")) {
    const Table& node = ws.table("node");
    std::vector<double> in_service(trajectory->rows());
    // sta is an out-of-service mark: 0 means the row takes part.
    calc::read_column_by(*trajectory, "sta", 0, [&](std::size_t i, double v) { in_service[i] = v == 0; });
    const auto ny = trajectory->numbers("ny");
    std::unordered_map<std::int64_t, std::size_t> node_row;
    calc::read_column_by(node, "ny", 0, [&](std::size_t i, double v) { node_row.emplace(static_cast<std::int64_t>(v), i); });
    const Column* names = node.find_column("name");
    AbsentKeys absent;
    for (std::size_t i = 0; i < ny.size(); ++i) {
      if (!in_service[i]) continue;
      const auto number = static_cast<std::int64_t>(ny[i]);
      const auto at = node_row.find(number);
      // A trajectory row of a node the model lacks has no voltage to control.
      if (at == node_row.end()) {
        absent.add(number);
        continue;
      }
      std::string name = names && names->storage() == Storage::Text ? names->texts()[at->second] : std::string();
      if (name.empty()) name = fmt::format("Узел {}", number);
      // The key is written in the form KeyRows::first answers from its index, so recording many
      // nodes scans column ny once rather than once per node.
      rows.push_back({whole(static_cast<std::int64_t>(rows.size()) + 1), Value(name + " (vras)"), Value("node"),
                      Value("vras"), Value(fmt::format("ny={}", number))});
    }
    if (!absent.empty())
      VLOG_WARN(control_values_logger(), "Контролируемые величины: {} не описаны", absent.text("узлов траектории"));
  }
  ws.read_safe_array(description, LoadMode::Load, "Num,name,table,field,key", rows);
  VLOG_DEBUG(control_values_logger(), "Контролируемые величины: описано {}", rows.size());
}

// With no rows left, the next record is numbered 1 again.
void clear_control_values(Workspace& ws) { control_table(ws, "ots_znach").resize(0); }

void add_control_values(Workspace& ws, long position, const std::string& name) {
  Table& description = control_table(ws, "ots_val");
  Table& values = control_table(ws, "ots_znach");
  const auto described = all_rows(description, {"Num", "table", "field", "key"});
  // The recorded values grow by a record a step: only their numbers are read here, and the rows are
  // copied only when a record goes in before others.
  std::int64_t record = 1;
  // The next record number is the largest Num plus one, not a row count: two quantities recorded
  // three times make six rows with Num up to 3, and the next record is 4. An empty table gives 1.
  calc::read_column_by(values, "Num", 0,
                       [&](std::size_t, double v) { record = std::max(record, static_cast<std::int64_t>(v) + 1); });
  KeyRows key_rows(ws);
  Rows added;
  for (const auto& quantity : described) {
    const std::string table_name = velto::as_text(quantity[1]);
    const std::string field = velto::as_text(quantity[2]);
    const std::string key = velto::as_text(quantity[3]);
    double value = 0;
    const Table* table = ws.store().find_table(table_name);
    if (table && table->find_column(field)) {
      // The value stays 0 when the key finds no row or the field is missing, so each record still
      // has one row per described quantity.
      if (const auto row = key_rows.first(*table, key)) value = ws.read_numbers(*table, field)[*row];
      else VLOG_DEBUG(control_values_logger(), "Контролируемая величина {}.{} [{}]: строка не найдена", table_name, field, key);
    } else {
      VLOG_WARN(control_values_logger(), "Контролируемая величина {}.{}: нет такого поля", table_name, field);
    }
    added.push_back({whole(record), Value(name), quantity[0], Value(value)});
  }
  const std::string columns = "Num,name,kv,value";
  // With six rows, position 6 appends and position 5 goes in before the last row. The sign is
  // tested first because the cast would turn a negative position into a huge one.
  if (position < 0 || static_cast<std::size_t>(position) >= values.rows()) {
    ws.read_safe_array(values, LoadMode::Join, columns, added);
    return;
  }
  Rows rows = all_rows(values, {"Num", "name", "kv", "value"});
  // The new rows keep the highest record number even when they go in at the front, so Num need not
  // ascend down the table.
  rows.insert(rows.begin() + position, added.begin(), added.end());
  ws.read_safe_array(values, LoadMode::Load, columns, rows);
}

}  // namespace velto::engine
