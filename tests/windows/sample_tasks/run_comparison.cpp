/*
 * Compares two run folders file by file and gathers the differences as texts with a total count.
 * Files found in one folder only are reported; of the shared ones, databases are compared table by
 * table and workbooks cell by cell, while other kinds count by their presence alone. Database rows
 * are first sorted into an order that does not depend on which child wrote first. Numbers and
 * texts are then matched with allowances for rounding, the run folder's name and each system's
 * wording. A RunComparer holds the result and gives it away at the end, so it serves one run.
 */
#include "run_comparison.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <set>

#include "core/sqlite/sql_identifier.h"
#include "core/sqlite/sqlite_connection.h"
#include "core/text/path_text.h"
#include "core/value/value.h"
#include "core/xlsx/cell_ref.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"

namespace velto::test {
namespace {

namespace stdfs = std::filesystem;

// Database columns that differ between two runs of one task by nature: "Время" of Calc_Messages (when
// a message came) and "Папка" of Models (the folder of the models, another for each run).
const std::set<std::string>& run_comparison_skipped_columns() {
  static const std::set<std::string> columns = {"Время", "Папка"};
  return columns;
}

bool skipped(const std::string& column) { return run_comparison_skipped_columns().contains(column); }

bool is_number_value(const Value& value) { return is_int(value) || is_double(value); }

std::string shown(const Value& value) { return is_empty(value) ? std::string("NULL") : as_text(value); }

// Every file of a run folder by its path inside it.
std::set<std::string> run_files(const stdfs::path& folder) {
  // Relative paths give the same file the same key in both runs. Directories are left out, so an
  // empty one found in one run only makes no difference.
  std::set<std::string> files;
  for (const auto& entry : stdfs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.insert(text::path_text(entry.path().lexically_relative(folder)));
  return files;
}

// A table held whole in memory: rows[r][c] belongs to columns[c].
struct TableRows {
  std::vector<std::string> columns;
  std::vector<std::vector<Value>> rows;
};

// The rowid order matters to put_in_model_order, which keeps it among rows with equal keys. The
// name is quoted into the statement because SQL takes no bound parameter for a table.
TableRows read_table(sql::Connection& connection, const std::string& table) {
  TableRows read;
  sql::Statement statement = connection.prepare("SELECT * FROM " + sql::quote_identifier(table) + " ORDER BY rowid");
  for (int c = 0; c < statement.column_count(); ++c) read.columns.push_back(statement.column_name(c));
  while (statement.step()) {
    std::vector<Value> row;
    for (int c = 0; c < statement.column_count(); ++c) row.push_back(statement.column_value(c));
    read.rows.push_back(std::move(row));
  }
  return read;
}

std::vector<std::string> table_names(sql::Connection& connection) {
  std::vector<std::string> names;
  sql::Statement statement = connection.prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
  while (statement.step()) names.push_back(as_text(statement.column_value(0)));
  return names;
}

// The children of a run write their models' rows as they finish, in an order of their own: the rows
// are put in the order of their model (rm_id), then of their texts and whole numbers, keeping the
// order of their writing where these are the same. Reals stay out of the order: their last bits may differ.
void put_in_model_order(TableRows& table) {
  // rm_id leads the key wherever it stands in the table; without such a column the others alone
  // decide, in table order.
  std::vector<std::size_t> key_columns;
  const auto rm_id = std::find(table.columns.begin(), table.columns.end(), "rm_id");
  if (rm_id != table.columns.end()) key_columns.push_back(static_cast<std::size_t>(rm_id - table.columns.begin()));
  for (std::size_t c = 0; c < table.columns.size(); ++c)
    if (!skipped(table.columns[c]) && table.columns[c] != "rm_id") key_columns.push_back(c);
  // A real becomes a null, so it weighs nothing while the other values keep their places in the
  // key. Rows (2, "a", 0.5), (1, "b", 0.7), (1, "b", 0.3) with rm_id first come out as (1, "b",
  // 0.7), (1, "b", 0.3), (2, "a", 0.5).
  const auto key = [&](const std::vector<Value>& row) {
    std::vector<Value> values;
    for (const std::size_t c : key_columns) values.push_back(is_double(row[c]) ? Value() : row[c]);
    return values;
  };
  // The sort must be stable: the two rows of rm_id 1 in the example above have equal keys and keep
  // the order of their writing.
  std::stable_sort(table.rows.begin(), table.rows.end(),
                   [&](const std::vector<Value>& a, const std::vector<Value>& b) { return key(a) < key(b); });
}

// Gives nothing for a cell without a number, which sends cells_match on to comparing kinds and
// texts.
std::optional<double> cell_number(const xlsx::CellValue& value) {
  if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
  if (const auto* real = std::get_if<double>(&value)) return *real;
  return std::nullopt;
}

class RunComparer {
 public:
  RunComparer(const stdfs::path& left, const stdfs::path& right, std::size_t limit)
      : left_(left), right_(right), left_name_(text::path_text(left.filename())),
        right_name_(text::path_text(right.filename())), limit_(limit) {}

  RunDifferences run() {
    const auto left_files = run_files(left_), right_files = run_files(right_);
    for (const auto& file : left_files) {
      if (!right_files.contains(file)) {
        add(file + ": only in the first run");
        continue;
      }
      const stdfs::path a = left_ / text::to_path(file), b = right_ / text::to_path(file);
      // Matched exactly, case included: a file ending in ".DB" is checked for presence only.
      const std::string extension = text::path_text(a.extension());
      if (extension == ".db") compare_databases(file, a, b);
      else if (extension == ".xlsx") compare_workbooks(file, a, b);
    }
    for (const auto& file : right_files)
      if (!left_files.contains(file)) add(file + ": only in the second run");
    return std::move(found_);
  }

 private:
  // The limit cuts the texts, not the count: with a limit of 50 and 60 differences, 50 are shown
  // and count is 60, from which a caller can tell that 10 were left out.
  void add(std::string text) {
    if (found_.shown.size() < limit_) found_.shown.push_back(std::move(text));
    ++found_.count;
  }

  // A path into the run folder (a workbook names the folder of the drawings) is compared from the run
  // folder's name on, in either system's spelling.
  static std::string inside_run(const std::string& text, const std::string& run_name) {
    // With the run names "run1" and "run2", "Z:\work\run1\pics\a.svg" and "/work/run2/pics/a.svg"
    // both become "<run folder>/pics/a.svg". What stands before the name is dropped; a text
    // without the name stays as it is, backslashes included.
    const auto at = text.find(run_name);
    if (at == std::string::npos) return text;
    std::string rest = text.substr(at + run_name.size());
    std::replace(rest.begin(), rest.end(), '\\', '/');
    return "<run folder>" + rest;
  }

  // Messages each system words its own way on purpose: the absence of Excel, say.
  static std::string in_either_system(const std::string& text) {
    // Only a text equal to one of these as a whole is replaced; a longer message containing one is
    // compared as it stands.
    static const std::string kWithoutExcel[] = {
        "Сводные таблицы Excel доступны только на Windows: построена статическая сводная.",
        "Excel не установлен: построена статическая сводная."};
    for (const auto& wording : kWithoutExcel)
      if (text == wording) return "<no Excel: a static pivot>";
    return text;
  }

  // The allowances are alternatives and are not combined. Each side is cut at its own run's name,
  // as the two folders may be named differently.
  bool texts_match(const std::string& left, const std::string& right) const {
    return left == right || inside_run(left, left_name_) == inside_run(right, right_name_) ||
           in_either_system(left) == in_either_system(right);
  }

  // Numbers are compared by size whatever their kind, so 3 matches 3.0; mixed pairs such as a null
  // against a text fall through to plain equality.
  bool values_match(const Value& left, const Value& right) const {
    if (is_number_value(left) && is_number_value(right)) return numbers_match(as_double(left), as_double(right));
    if (is_text(left) && is_text(right)) return texts_match(std::get<std::string>(left), std::get<std::string>(right));
    return left == right;
  }

  bool cells_match(const xlsx::CellValue& left, const xlsx::CellValue& right) const {
    const auto l = cell_number(left), r = cell_number(right);
    if (l && r) return numbers_match(*l, *r);
    // Must follow the number check: a whole 3 and a real 3.0 are of different kinds and yet match.
    // From here on the kinds must agree, so a text "3" does not match the number 3.
    if (left.index() != right.index()) return false;
    return texts_match(xlsx::to_display_text(left), xlsx::to_display_text(right));
  }

  // Takes the rows by value because it sorts them. Rows are paired by position, so other columns
  // or another row count end the comparison with one line for the table; a single missing row
  // would otherwise shift all those after it.
  void compare_tables(const std::string& where, TableRows left, TableRows right) {
    if (left.columns != right.columns) {
      add(where + ": other columns");
      return;
    }
    if (left.rows.size() != right.rows.size()) {
      add(where + ": " + std::to_string(left.rows.size()) + " rows against " + std::to_string(right.rows.size()));
      return;
    }
    put_in_model_order(left);
    put_in_model_order(right);
    // The reported row number counts from 1 in the sorted order, so it is not the rowid in the
    // database.
    for (std::size_t r = 0; r < left.rows.size(); ++r)
      for (std::size_t c = 0; c < left.columns.size(); ++c)
        if (!skipped(left.columns[c]) && !values_match(left.rows[r][c], right.rows[r][c]))
          add(where + " row " + std::to_string(r + 1) + " column " + left.columns[c] + ": " + shown(left.rows[r][c]) +
              " against " + shown(right.rows[r][c]));
  }

  void compare_databases(const std::string& file, const stdfs::path& left, const stdfs::path& right) {
    using OpenMode = sql::Connection::OpenMode;
    // Read-only, so that comparing two runs leaves their databases unchanged.
    sql::Connection left_db(left, std::chrono::seconds(5), OpenMode::ReadOnly);
    sql::Connection right_db(right, std::chrono::seconds(5), OpenMode::ReadOnly);
    const auto right_tables = table_names(right_db);
    // Starts with each table of the right database and loses those the left one has too. With A, B
    // on the left and B, C on the right, A is reported, B compared, and C remains for the last
    // loop.
    std::set<std::string> only_right(right_tables.begin(), right_tables.end());
    for (const auto& table : table_names(left_db)) {
      if (!only_right.erase(table)) add(file + ": the table " + table + " only in the first run");
      else compare_tables(file + " " + table, read_table(left_db, table), read_table(right_db, table));
    }
    for (const auto& table : only_right) add(file + ": the table " + table + " only in the second run");
  }

  void compare_workbooks(const std::string& file, const stdfs::path& left, const stdfs::path& right) {
    auto left_book = xlsx::Workbook::open(left), right_book = xlsx::Workbook::open(right);
    if (left_book.sheet_names() != right_book.sheet_names()) {
      add(file + ": other sheets");
      return;
    }
    for (const auto& name : left_book.sheet_names()) {
      const xlsx::Worksheet& l = left_book.sheet(name);
      const xlsx::Worksheet& r = right_book.sheet(name);
      // The larger extent of the two sheets: with 10 rows against 12, rows 11 and 12 are looked at
      // as well, and values there show up as differences.
      const std::uint32_t rows = std::max(l.max_row(), r.max_row()), cols = std::max(l.max_col(), r.max_col());
      for (std::uint32_t row = 1; row <= rows; ++row)
        for (std::uint32_t col = 1; col <= cols; ++col) {
          const xlsx::CellValue a = l.value(row, col), b = r.value(row, col);
          if (!cells_match(a, b))
            add(file + " [" + name + "!" + xlsx::CellRef{row, col}.to_string() + "]: «" + xlsx::to_display_text(a) +
                "» against «" + xlsx::to_display_text(b) + "»");
        }
    }
  }

  stdfs::path left_, right_;
  // The last part of each folder's path, which inside_run looks for in the texts.
  std::string left_name_, right_name_;
  std::size_t limit_;
  RunDifferences found_;
};

}  // namespace

bool numbers_match(double left, double right) {
  // Also settles two equal infinities, whose difference is not a number and would fail both limits
  // below.
  if (left == right) return true;
  if (std::isnan(left) || std::isnan(right)) return std::isnan(left) && std::isnan(right);
  const double gap = std::fabs(left - right);
  return gap <= 1e-9 || gap <= 1e-9 * std::max(std::fabs(left), std::fabs(right));
}

// Catches nothing: a folder that cannot be listed ends the comparison with an exception for the
// caller.
RunDifferences compare_run_folders(const stdfs::path& left, const stdfs::path& right, std::size_t limit) {
  return RunComparer(left, right, limit).run();
}

}  // namespace velto::test
