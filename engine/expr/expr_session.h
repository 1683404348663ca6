#pragma once
// One evaluation pass over the workspace: expressions compiled against tables, the programs of the
// derived columns they read, and the key indexes of dotted references. A session is made for one
// operation (a selection, a column assignment, a bulk read) and dropped after it, so it never
// sees stale data. With a program cache, the programs of the first table it compiles for are taken
// from the cache and those it linked anew are kept there when it ends (program_cache.h); what it
// evaluated is never kept.
//
// Evaluation rules (stand-in rules where the language leaves them open):
// - identifiers are column names of the table (case-sensitive); keywords and functions are not;
// - `a.b` follows the reference of column a (property 8, "table.column") and reads b there;
//   a key with no row reads as 0 or "";
// - `&`, `|`, `!` act on truth values: a number is true when non-zero, a text when not empty;
// - numbers compare with a relative tolerance of 1e-9; a text and a number are never equal, and
//   ordering them is an error; `~` is a substring test for texts and equality for numbers;
// - `+` with a text operand joins the text forms; other arithmetic on a text needs a number text;
// - sum, max, min over no rows give 0; val over no rows is an error;
// - #dp, #dq, #plb, #ple, #qlb, #qle, #ib, #iq read dp, dq, pl_ip, pl_iq, ql_ip, ql_iq, ib, ie;
// - cmplx(re, im) gives the modulus.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/rastr_expr/program.h"
#include "engine/expr/eval_slot.h"
#include "engine/expr/linked_program.h"
#include "engine/expr/program_cache.h"
#include "engine/store/key_index.h"
#include "engine/store/table_store.h"

namespace velto::engine {

class ExprSession {
 public:
  explicit ExprSession(const TableStore& store, ProgramCache* cache = nullptr);
  ExprSession(const ExprSession&) = delete;
  ExprSession& operator=(const ExprSession&) = delete;
  ~ExprSession();

  // Compiles a formula or selection text for rows of `table` (once per session and text); raises
  // RastrEngineError naming the table, the text and the position.
  int compile(const Table& table, std::string_view text);
  // A program that reads the column (its formula when it has one).
  int compile_column(const Table& table, const Column& column);

  Slot run(int program, std::size_t row);
  // The same without a copy: valid until the next evaluation.
  const Slot& result(int program, std::size_t row);
  bool test(int program, std::size_t row);
  double number(int program, std::size_t row);

  // Rows of `table` chosen by a selection text: "" (or "1") is every row, a leading "&" is ignored,
  // a text beginning with "=" is a compact key list.
  std::vector<std::uint32_t> select(const Table& table, std::string_view selection);

  // The numbers of a program at every row of its table, evaluated column-wise once per session;
  // null when the program reads or makes a text or follows a reference (evaluate it row by row).
  const std::vector<double>* numbers_of_all_rows(int program);
  // The same in place for a derived column's program whose numbers are done; null otherwise.
  const std::vector<double>* done_numbers(std::size_t program) const {
    return program < columnwise_.size() && columnwise_[program] && columnwise_[program]->done
               ? &columnwise_[program]->numbers()
               : nullptr;
  }
  bool has_numbers_of_all_rows(int program) const { return done_numbers(static_cast<std::size_t>(program)) != nullptr; }

  // A column's values at rows as the column stores them (formulas evaluated).
  ColumnValues column_values(const Table& table, const Column& column, const std::vector<std::uint32_t>& rows);

  // "sum", "max", "min" or "val" of a column over rows (any case).
  Value aggregate(std::string_view fun, const Table& table, const Column& column,
                  const std::vector<std::uint32_t>& rows);

 private:
  // Evaluates a program at a row with the value stack from `base` up; the result is left at `base`.
  void eval(int program, std::size_t row, std::size_t base);
  // Puts the value of a column at a row into the stack slot `at`.
  void read_into(const ColumnSource& source, std::size_t row, std::size_t at);
  bool evaluate_columnwise(const LinkedProgram& program, std::vector<double>& out);
  // Evaluates a program at a row into slot `at`, a derived column's value only once per row.
  void eval_once(int program, std::size_t row, std::size_t at);
  ColumnSource source_of(const Table& table, const Column& column);
  // Links a text without looking it up (a derived column's formula is its column's program).
  int link_text(const Table& table, std::string_view text);
  int add_program(std::unique_ptr<LinkedProgram> program);
  // Takes the cached programs of the first table the session compiles for.
  void prime(const Table& table);
  // The programs linked anew that only read their own table, from the first on, into the cache.
  void keep_programs();
  bool keepable(std::size_t program) const;
  // The texts of a text formula at rows, from the column's kept texts where what it reads has not
  // changed since; false (nothing read) when the formula follows a reference, reads another formula or
  // folds an aggregate of another table.
  bool kept_formula_texts(const Table& table, const Column& column, int program,
                          const std::vector<std::uint32_t>& rows, std::vector<std::string>& out);
  int derived_program(const Table& table, const Column& column);
  // What the numbers of a derived column's program depend on (kept_numbers' inputs); false when it
  // follows a reference, reads another table or folds an aggregate.
  bool numbers_inputs(int program, std::vector<std::uint64_t>& inputs) const;
  const KeyIndex& key_index(const Table& table, int column);
  void link(const rastr_expr::Program& program, std::uint32_t begin, std::uint32_t end, const Table& table,
            LinkedProgram& out);
  Slot aggregate_call(const rastr_expr::Program& program, std::uint32_t call, const LinkedProgram& out);
  std::vector<std::uint32_t> select_compact(const Table& table, std::string_view text);
  [[noreturn]] void fail(const LinkedProgram& program, std::uint32_t pos, const std::string& detail) const;

  const TableStore& store_;
  ProgramCache* cache_;
  const Table* cache_table_ = nullptr;  // the table whose programs come from and go to the cache
  std::vector<std::uint64_t> cache_layout_;
  std::shared_ptr<const ProgramSet> primed_;
  std::vector<const LinkedProgram*> programs_;  // the primed ones, then those linked in the session
  std::vector<std::shared_ptr<const LinkedProgram>> linked_;  // linked in the session
  std::map<std::pair<std::uint64_t, std::string>, int> compiled_;       // (table id, text) -> program
  std::map<std::pair<std::uint64_t, std::uint64_t>, int> derived_;  // (table id, column id) -> program
  std::map<std::pair<std::uint64_t, std::uint64_t>, int> plain_;    // (table id, column id) -> program
  std::map<std::pair<std::uint64_t, int>, std::unique_ptr<KeyIndex>> indexes_;
  // Values of the derived columns computed so far, by program (made on first use for the programs of
  // derived_columns_): the data does not change during a session, so a formula read by several
  // others is evaluated once a row.
  // The values are kept from the evaluation after kDerivedRunsBeforeKeeping on: a session that reads
  // a few cells does not pay for a table-long store.
  static constexpr std::uint32_t kDerivedRunsBeforeKeeping = 64;
  // Only numbers are kept: a text formula (a key) is seldom read twice.
  struct DerivedValues {
    std::uint32_t runs = 0;
    std::vector<std::uint8_t> known;
    std::vector<double> numbers;
  };
  std::vector<std::unique_ptr<DerivedValues>> derived_values_;
  std::vector<const Column*> derived_columns_;  // by program: the column a derived program computes
  struct Columnwise {
    bool done = false;  // false: tried, not possible
    std::vector<double> values;
    const std::vector<double>* kept = nullptr;  // the derived column's kept numbers, in place of values
    const std::vector<double>& numbers() const { return kept ? *kept : values; }
  };
  std::vector<std::unique_ptr<Columnwise>> columnwise_;  // by program; null until tried
  // Buffers of column-wise evaluations, for reuse: the cache's when there is one.
  std::vector<std::vector<double>> own_spare_numbers_;
  std::vector<std::vector<double>>& spare_numbers_;
  std::vector<Slot> stack_;  // shared by nested evaluations of derived columns
  std::string key_buffer_;
};

// The value of a slot as the column stores it; raises naming the table and column when it does not fit.
Value slot_to_column_value(const Slot& slot, const Table& table, const Column& column);
// The same by the column's storage.
std::int64_t slot_to_int(const Slot& slot, const Table& table, const Column& column);
double slot_to_real(const Slot& slot, const Table& table, const Column& column);
std::string slot_to_text(const Slot& slot);

}  // namespace velto::engine
