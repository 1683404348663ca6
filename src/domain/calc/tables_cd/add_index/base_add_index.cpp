/*
 * Joins extra columns to the row labels of a table and leaves its cells alone.
 * merge_with_multi_index turns the labels into a plain table, finds the columns shared with the
 * frame, collapses repeated keys there, joins, fills the gaps and builds new labels from the
 * result. Labels belong to data rows by position, so the join has to keep both the number and the
 * order of rows.
 */
#include "domain/calc/tables_cd/add_index/base_add_index.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/table/row_labels.h"
#include "core/table/table_join.h"
#include "core/table/table_labels.h"
#include "core/table/table_select.h"
#include "core/text/strings.h"
#include "core/value/value_repr.h"
#include "vocabulary/constants/calc_constants.h"

namespace velto {
namespace {

const auto& base_add_index_logger() {
  static const auto log = velto::log::get("velto.domain.tables_cd.add_index");
  return log;
}

// The identity of a key record: values of different kinds stay apart (1 and 1.0 are two keys).
std::string base_add_index_identity(const DataTable& frame, std::size_t row, const std::vector<std::size_t>& keys) {
  std::string identity;
  // The separator after each part keeps neighbouring values from running together, so that "a",
  // "bc" and "ab", "c" do not give the same identity.
  for (const std::size_t column : keys) {
    identity += text::repr(frame.at(row, column));
    identity += '\x1f';
  }
  return identity;
}

// Readable form of a key for the warning, such as "(name=value, name=value)".
std::string base_add_index_record(const DataTable& frame, std::size_t row, const std::vector<std::size_t>& keys) {
  std::vector<std::string> parts;
  for (const std::size_t column : keys) parts.push_back(frame.key(column).name() + "=" + text::repr(frame.at(row, column)));
  return "(" + text::join(parts, ", ") + ")";
}

// One row per key in order of first appearance; the other columns hold the distinct non-missing
// values of the key's rows: none missing, one as it is, several as their texts joined by ", ".
DataTable base_add_index_collapse(const DataTable& frame, const std::vector<ColumnKey>& keys) {
  std::vector<std::size_t> key_positions;
  for (const ColumnKey& key : keys) key_positions.push_back(frame.position(key));
  std::vector<std::vector<std::size_t>> groups;
  // Maps a key's identity to its index in groups, while groups itself keeps the order of first
  // appearance.
  std::unordered_map<std::string, std::size_t> group_of;
  for (std::size_t r = 0; r < frame.row_count(); ++r) {
    // The size before insertion is the index the new group will get; for a known key emplace
    // changes nothing and returns the earlier index.
    const auto [found, added] = group_of.emplace(base_add_index_identity(frame, r, key_positions), groups.size());
    if (added) groups.emplace_back();
    groups[found->second].push_back(r);
  }
  // As many groups as rows means no key repeats, so the frame goes back as it is and without a
  // warning.
  if (groups.size() == frame.row_count()) return frame;

  std::vector<std::string> key_names;
  for (const ColumnKey& key : keys) key_names.push_back(key.name());
  std::vector<std::string> samples;
  // At most ten repeated keys are quoted, to keep the message short.
  for (const auto& group : groups)
    if (group.size() > 1 && samples.size() < 10) samples.push_back(base_add_index_record(frame, group[0], key_positions));
  VLOG_WARN(base_add_index_logger(),
            "Повторяющиеся ключи [{}] в присоединяемой таблице ({} строк на {} ключей), например: {}. Строки "
            "объединяются в одну строку на ключ",
            text::join(key_names, ", "), frame.row_count(), groups.size(), text::join(samples, "; "));

  Rows rows;
  for (const auto& group : groups) {
    // Cells start out empty and stay so when the group has no value for the column.
    Row row(frame.column_count());
    for (std::size_t c = 0; c < frame.column_count(); ++c) {
      if (std::find(key_positions.begin(), key_positions.end(), c) != key_positions.end()) {
        row[c] = frame.at(group[0], c);
        continue;
      }
      // Values 5, 5 and 7 give the text "5, 7", whereas 5, 5 and a missing one give the number 5
      // unchanged. Comparing by repr follows the same notion of sameness as the keys.
      std::vector<Value> distinct;
      for (const std::size_t r : group) {
        const Value value = frame.at(r, c);
        if (is_empty(value)) continue;
        const bool seen = std::any_of(distinct.begin(), distinct.end(), [&](const Value& v) {
          return text::repr(v) == text::repr(value);
        });
        if (!seen) distinct.push_back(value);
      }
      if (distinct.size() == 1) {
        row[c] = distinct[0];
      } else if (distinct.size() > 1) {
        std::vector<std::string> texts;
        for (const Value& value : distinct) texts.push_back(as_text(value));
        row[c] = Value{text::join(texts, ", ")};
      }
    }
    rows.push_back(std::move(row));
  }
  return DataTable::from_rows(frame.keys(), rows);
}

// A column that holds a text, or nothing at all, shows "-" where it is missing.
void base_add_index_fill_texts(DataTable& table, std::size_t column) {
  bool numbers_only = false;
  for (std::size_t r = 0; r < table.row_count(); ++r) {
    const Value value = table.at(r, column);
    if (is_empty(value)) continue;
    // One text is enough to treat the column as text, even after numbers have been met.
    if (!is_number(value)) return table.fill_nulls(column, Value{std::string("-")});
    numbers_only = true;
  }
  // Reached without a text: a column with numbers keeps its gaps, and one with no values at all is
  // filled.
  if (!numbers_only) table.fill_nulls(column, Value{std::string("-")});
}

}  // namespace

void BaseAddIndex::merge_with_multi_index(DataTable& data, const DataTable& frame) {
  // Built from the labels alone, so the data columns can neither serve as keys nor clash with the
  // joined names.
  const DataTable index = labels_to_columns(DataTable(data.labels()));
  std::vector<ColumnKey> keys;
  for (const ColumnKey& key : index.keys())
    if (frame.contains(key)) keys.push_back(key);
  if (keys.empty()) {
    VLOG_DEBUG(base_add_index_logger(), "Нет общих колонок для присоединения к индексу таблицы");
    return;
  }
  std::vector<std::string> key_names;
  for (const ColumnKey& key : keys) key_names.push_back(key.name());

  // Collapsing comes first because a key repeated in the frame would multiply the label rows it
  // meets.
  DataTable joined = left_join(index, base_add_index_collapse(frame, keys), keys);
  // Checked before the labels are replaced, so data is still untouched when the error is thrown.
  if (joined.row_count() != index.row_count())
    throw ValueError("Ошибка присоединения колонок к индексу по ключам [" + text::join(key_names, ", ") +
                     "]: строк было " + std::to_string(index.row_count()) + ", стало " +
                     std::to_string(joined.row_count()) +
                     ". Ключу соответствует несколько строк, проверьте дубликаты в исходной таблице");
  // Starts after the label columns, so gaps in the table's own labels are not filled.
  for (std::size_t c = index.column_count(); c < joined.column_count(); ++c) base_add_index_fill_texts(joined, c);

  // "Наименование параметров" stays the last level.
  const ColumnKey parameters{std::string(SET_NAME_PARAMETERS)};
  std::vector<Column> levels;
  std::vector<std::string> names;
  for (std::size_t c = 0; c < joined.column_count(); ++c) {
    // Held back here and appended after the loop, behind the joined columns.
    if (joined.key(c) == parameters) continue;
    levels.push_back(joined.column(c));
    names.push_back(joined.key(c).name());
  }
  if (const auto position = joined.find(parameters)) {
    levels.push_back(joined.column(*position));
    names.push_back(std::string(SET_NAME_PARAMETERS));
  }
  data.set_labels(RowLabels::from_levels(std::move(levels), std::move(names)));
}

}  // namespace velto
