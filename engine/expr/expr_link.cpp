// Linking: names of the postfix code become column sources, dotted names become reference
// lookups, aggregate calls are evaluated once (they do not depend on the current row).

#include <algorithm>

#include <fmt/format.h>

#include "core/rastr_expr/grammar.h"
#include "core/rastr_expr/syntax_error.h"
#include "core/rastr_expr/token.h"
#include "engine/api/rastr_engine_error.h"
#include "engine/expr/expr_session.h"

namespace velto::engine {
namespace {

using rastr_expr::OpCode;

// Any name that matches no line above the last ends up as "ie", without an error. A further
// special name therefore needs its own line here, or it would silently read that column.
std::string_view special_column(std::string_view special) {
  if (special == "#dp") return "dp";
  if (special == "#dq") return "dq";
  if (special == "#plb") return "pl_ip";
  if (special == "#ple") return "pl_iq";
  if (special == "#qlb") return "ql_ip";
  if (special == "#qle") return "ql_iq";
  if (special == "#ib") return "ib";
  return "ie";  // #iq
}

// Names are not checked here: whatever is left after the tests becomes Cmplx, which the stack
// machine runs as a two-operand function. Aggregate calls do not get this far, because link has
// already replaced them with constants.
LinkedOp function_op(std::string_view name) {
  if (name == "sin") return LinkedOp::Sin;
  if (name == "cos") return LinkedOp::Cos;
  if (name == "tan") return LinkedOp::Tan;
  if (name == "acos") return LinkedOp::Acos;
  if (name == "asin") return LinkedOp::Asin;
  if (name == "atan2") return LinkedOp::Atan2;
  if (name == "abs") return LinkedOp::Abs;
  if (name == "sqrt") return LinkedOp::Sqrt;
  if (name == "str") return LinkedOp::Str;
  if (name == "num") return LinkedOp::Num;
  return LinkedOp::Cmplx;
}

// A call whose name find_function does not know counts as no aggregate, so link passes it on to
// function_op.
bool is_aggregate(const rastr_expr::Instruction& ins) {
  if (ins.op != OpCode::Call) return false;
  const auto* f = rastr_expr::find_function(ins.text);
  return f && f->group == rastr_expr::FunctionGroup::Aggregate;
}

}  // namespace

// The store and the cache are kept for the whole life of the session and are used again in its
// destructor, so both must outlive it. Without a cache the spare buffers come from the session's
// own pool.
ExprSession::ExprSession(const TableStore& store, ProgramCache* cache)
    : store_(store), cache_(cache), spare_numbers_(cache ? cache->spare_numbers() : own_spare_numbers_) {}

// What was linked is offered to the cache first, then the number buffers are returned to the pool
// until it is full. The whole body sits in a try block because an exception leaving a destructor
// would end the process.
ExprSession::~ExprSession() {
  try {
    keep_programs();
    // The numbers evaluated are dropped; their buffers serve the next session.
    for (auto& columnwise : columnwise_) {
      if (spare_numbers_.size() >= ProgramCache::kMaxSpareNumbers) break;
      if (columnwise && columnwise->values.capacity() != 0) spare_numbers_.push_back(std::move(columnwise->values));
    }
    if (spare_numbers_.size() > ProgramCache::kMaxSpareNumbers) spare_numbers_.resize(ProgramCache::kMaxSpareNumbers);
  } catch (...) {  // NOLINT(bugprone-empty-catch): a cache left as it was only costs a new link
  }
}

// Positions count from 0 inside the code and from 1 in the message, so pos 0 is shown as 1. The
// program's table and source are read here, hence both must be set before linking starts.
void ExprSession::fail(const LinkedProgram& program, std::uint32_t pos, const std::string& detail) const {
  throw RastrEngineError(fmt::format("Ошибка в выражении «{}» (таблица {}): {} (позиция {})", program.source,
                                     program.table->name(), detail, pos + 1));
}

// Ties the session to the first table it compiles for and loads that table's cached programs;
// later calls return at once. It has to run before any program is added: the maps of the cached
// set store program numbers, and these are right only if the cached programs take the numbers from
// 0 up.
void ExprSession::prime(const Table& table) {
  if (!cache_ || cache_table_ || !programs_.empty()) return;
  cache_table_ = &table;
  primed_ = cache_->find(table);
  if (!primed_) {
    // With nothing cached, the layout is noted before any linking, so that keep_programs can tell
    // whether the table still has it at the end.
    cache_layout_ = table.layout();
    return;
  }
  cache_layout_ = primed_->layout;
  // These are bare pointers; the programs themselves belong to the set held in primed_.
  programs_.reserve(primed_->programs.size());
  for (const auto& program : primed_->programs) programs_.push_back(program.get());
  derived_columns_ = primed_->derived_columns;
}

// The number returned is an index into programs_, while linked_ holds just the programs this
// session made. With 3 primed programs, the first one added is number 3 and sits at linked_[0];
// keep_programs counts on that offset.
int ExprSession::add_program(std::unique_ptr<LinkedProgram> program) {
  linked_.push_back(std::move(program));
  programs_.push_back(linked_.back().get());
  return static_cast<int>(programs_.size() - 1);
}

// Looks in the cached set, then among the texts this session has compiled, and links only when
// both miss. The key is the trimmed text, so texts that differ only in what trimming removes share
// one program.
int ExprSession::compile(const Table& table, std::string_view text) {
  prime(table);
  const std::string_view trimmed = rastr_expr::trim_expression(text);
  if (primed_ && &table == cache_table_)
    if (const auto it = primed_->by_text.find(trimmed); it != primed_->by_text.end()) return it->second;
  auto key = std::make_pair(table.id(), std::string(trimmed));
  if (const auto it = compiled_.find(key); it != compiled_.end()) return it->second;
  // The entry is made after linking, so a text that fails leaves nothing behind and reports its
  // error again on the next call.
  const int program = link_text(table, trimmed);
  compiled_.emplace(std::move(key), program);
  return program;
}

// Always links anew; finding an existing program is up to the callers. Syntax errors are turned
// into RastrEngineError here, with the expression and the table named in the message.
int ExprSession::link_text(const Table& table, std::string_view text) {
  auto linked = std::make_unique<LinkedProgram>();
  linked->table = &table;
  linked->source = std::string(rastr_expr::trim_expression(text));
  rastr_expr::Program parsed;
  try {
    parsed = rastr_expr::compile_expression(linked->source);
  } catch (const rastr_expr::SelectionSyntaxError& e) {
    throw RastrEngineError(
        fmt::format("Ошибка в выражении «{}» (таблица {}): {}", linked->source, table.name(), e.message()));
  }
  // The program gets its number only after link returns, and by then every formula column it reads
  // has been linked and numbered. A program therefore has a higher number than those it depends
  // on, which lets keep_programs keep a leading run without losing a dependency.
  link(parsed, 0, static_cast<std::uint32_t>(parsed.code.size()), table, *linked);
  return add_program(std::move(linked));
}

// A formula column shares the program derived_program makes for it. A stored column gets a program
// of a single Read, so callers can evaluate both kinds in the same way.
int ExprSession::compile_column(const Table& table, const Column& column) {
  prime(table);
  if (column.is_formula()) return derived_program(table, column);
  if (primed_ && &table == cache_table_)
    if (const auto it = primed_->plain_by_column.find(column.id()); it != primed_->plain_by_column.end())
      return it->second;
  const auto key = std::make_pair(table.id(), column.id());
  if (const auto it = plain_.find(key); it != plain_.end()) return it->second;
  auto linked = std::make_unique<LinkedProgram>();
  linked->table = &table;
  linked->source = column.name();
  LinkedInstruction read{LinkedOp::Read};
  read.source = source_of(table, column);
  linked->code.push_back(std::move(read));
  const int program = add_program(std::move(linked));
  plain_.emplace(key, program);
  return program;
}

// Links a column's formula once per session and detects cycles on the way. The entry is -1 while
// linking is under way, so meeting it again means the formula reaches itself. With a = b + 1 and b
// = a * 2, linking a marks a, reading b marks b, and reading a again finds -1 and throws.
int ExprSession::derived_program(const Table& table, const Column& column) {
  prime(table);
  if (primed_ && &table == cache_table_)
    if (const auto it = primed_->derived_by_column.find(column.id()); it != primed_->derived_by_column.end())
      return it->second;
  const auto key = std::make_pair(table.id(), column.id());
  if (const auto it = derived_.find(key); it != derived_.end()) {
    if (it->second < 0)
      throw RastrEngineError(
          fmt::format("Циклическая ссылка в формуле поля {} таблицы {}: «{}»", column.name(), table.name(),
                      column.def().formula));
    return it->second;
  }
  derived_[key] = -1;
  try {
    const int program = link_text(table, column.def().formula);
    derived_[key] = program;
    // The list is indexed by program number, and gaps are null, meaning "not a formula column". If
    // it has 2 entries and the program is number 4, it grows to 5 and entries 2 and 3 stay null.
    if (derived_columns_.size() <= static_cast<std::size_t>(program)) derived_columns_.resize(program + 1, nullptr);
    derived_columns_[static_cast<std::size_t>(program)] = &column;
    return program;
  } catch (...) {
    // The mark must go when linking fails, or the next call would report a cycle instead of the
    // real error.
    derived_.erase(key);
    throw;
  }
}

// Tells whether a program can outlive the session. A folded aggregate holds a value taken from the
// data at link time, and a Follow points to a key index that this session owns. Formula columns it
// reads are not looked into: they have lower numbers, so keep_programs has already tested them.
bool ExprSession::keepable(std::size_t program) const {
  const LinkedProgram& linked = *programs_[program];
  if (linked.table != cache_table_ || linked.folded_aggregates) return false;
  for (const LinkedInstruction& instruction : linked.code) {
    if (instruction.op == LinkedOp::Follow) return false;
    if (instruction.op == LinkedOp::Read && instruction.source.table != cache_table_) return false;
  }
  return true;
}

void ExprSession::keep_programs() {
  if (!cache_table_) return;
  const std::size_t primed = primed_ ? primed_->programs.size() : 0;
  const std::uint64_t table_id = cache_table_->id();
  // Every program kept is found by its text or its column: the condition of a folded aggregate is
  // not, and a program after it may read it.
  std::vector<char> named(programs_.size(), 0);
  const auto name = [&](const auto& by_key) {
    for (const auto& [key, program] : by_key)
      if (key.first == table_id && program >= 0) named[static_cast<std::size_t>(program)] = 1;
  };
  name(compiled_);
  name(derived_);
  name(plain_);
  // Only an unbroken run after the primed programs is kept, since program numbers must stay the
  // same in the cached set. With 3 primed programs, if 3 and 4 pass, 5 has a Follow and 6 passes,
  // end is 5 and program 6 is dropped as well.
  std::size_t end = primed;
  while (end < programs_.size() && named[end] && keepable(end)) ++end;
  if (end == primed || end > ProgramCache::kMaxPrograms) return;
  // The programs hold pointers to the table and its columns, so they are handed on only if the
  // store still gives this very table for the id and its layout is the one seen in prime.
  const Table* table = store_.by_id(table_id);
  if (table != cache_table_ || !table->has_layout(cache_layout_)) return;

  // The primed set is copied and the copy extended, so anyone else holding the old set sees no
  // change.
  auto set = primed_ ? std::make_shared<ProgramSet>(*primed_) : std::make_shared<ProgramSet>();
  set->table_id = table_id;
  set->layout = cache_layout_;
  for (std::size_t p = primed; p < end; ++p) set->programs.push_back(linked_[p - primed]);
  set->derived_columns.assign(derived_columns_.begin(),
                              derived_columns_.begin() + static_cast<std::ptrdiff_t>(std::min(end, derived_columns_.size())));
  for (const auto& [key, program] : compiled_)
    if (key.first == table_id && static_cast<std::size_t>(program) < end) set->by_text.emplace(key.second, program);
  for (const auto& [key, program] : derived_)
    if (key.first == table_id && program >= 0 && static_cast<std::size_t>(program) < end)
      set->derived_by_column.emplace(key.second, program);
  for (const auto& [key, program] : plain_)
    if (key.first == table_id && static_cast<std::size_t>(program) < end) set->plain_by_column.emplace(key.second, program);
  cache_->keep(store_, std::move(set));
}

ColumnSource ExprSession::source_of(const Table& table, const Column& column) {
  ColumnSource s{&table, &column};
  if (column.is_formula()) s.derived = derived_program(table, column);
  return s;
}

// One index per table and key column, built on first use. Follow instructions keep its address,
// which stays valid while the map grows because the index is held through a pointer.
const KeyIndex& ExprSession::key_index(const Table& table, int column) {
  auto& slot = indexes_[{table.id(), column}];
  if (!slot) slot = std::make_unique<KeyIndex>(table, std::vector<int>{column});
  return *slot;
}

// Translates the instructions from begin up to, but not including, end into out. The range starts
// above 0 when it is the condition inside an aggregate call, so the local tables are indexed by i
// - begin. Jump targets become indexes into out.code, which both callers pass in empty.
void ExprSession::link(const rastr_expr::Program& program, std::uint32_t begin, std::uint32_t end,
                       const Table& table, LinkedProgram& out) {
  const std::size_t span = end - begin;
  // An aggregate call takes its arguments whole: the code from its first argument to the call.
  std::vector<std::uint32_t> aggregate_call_at(span, 0);
  // For the place where an aggregate's first argument starts, this notes the index just past the
  // call; 0 means that none starts there. If several calls start at one place, the largest end
  // wins, so the outermost call is taken whole.
  for (std::uint32_t k = begin; k < end; ++k) {
    const auto& ins = program.code[k];
    if (!is_aggregate(ins)) continue;
    const std::uint32_t first = program.call_args[ins.args_begin];
    if (first >= begin) aggregate_call_at[first - begin] = std::max(aggregate_call_at[first - begin], k + 1);
  }

  // The extra entry at the end serves jumps to just past the last instruction.
  std::vector<std::uint32_t> new_index(span + 1, 0);
  std::vector<std::pair<std::size_t, std::uint32_t>> jumps;  // (linked index, old target)
  const Column* last_read = nullptr;                         // the column a "." applies to

  for (std::uint32_t i = begin; i < end; ++i) {
    new_index[i - begin] = static_cast<std::uint32_t>(out.code.size());
    const auto& ins = program.code[i];
    if (const std::uint32_t call_end = aggregate_call_at[i - begin]; call_end) {
      // All old indexes inside the call lead to the one constant that replaces it. If old
      // instructions 1 to 3 fold into one, old 4 becomes new 2, and a jump to 4 is patched to 2.
      for (std::uint32_t j = i; j < call_end; ++j) new_index[j - begin] = static_cast<std::uint32_t>(out.code.size());
      const Slot value = aggregate_call(program, call_end - 1, out);
      out.folded_aggregates = true;
      LinkedInstruction constant{value.is_text ? LinkedOp::Text : LinkedOp::Number, ins.pos};
      constant.number = value.num;
      constant.text = value.text;
      out.code.push_back(std::move(constant));
      last_read = nullptr;
      // The loop's own increment then moves on to the first instruction after the call.
      i = call_end - 1;
      continue;
    }
    LinkedInstruction linked{LinkedOp::Number, ins.pos};
    switch (ins.op) {
      case OpCode::PushNumber:
        linked.number = ins.number;
        last_read = nullptr;
        break;
      case OpCode::PushString:
        linked.op = LinkedOp::Text;
        linked.text = ins.text;
        last_read = nullptr;
        break;
      case OpCode::Column:
      case OpCode::Special: {
        const std::string_view name = ins.op == OpCode::Column ? std::string_view(ins.text) : special_column(ins.text);
        const Column* column = table.find_column(name);
        if (!column) fail(out, ins.pos, fmt::format("поле «{}» не найдено", name));
        linked.op = LinkedOp::Read;
        linked.source = source_of(table, *column);
        last_read = column;
        break;
      }
      // The value under the dot is already on the stack and serves as the key. The reference of
      // the column last read names the target table and its key column. Making the field the new
      // last_read allows chains such as a.b.c, where c is looked up through the reference of b.
      // After any computed value last_read is null, so a dot there is an error.
      case OpCode::Field: {
        ColumnRef ref;
        if (!last_read || !parse_column_ref(last_read->def().ref, ref))
          fail(out, ins.pos, fmt::format("поле «{}» не ссылается на другую таблицу", last_read ? last_read->name() : ""));
        const Table* target = store_.find_table(ref.table);
        if (!target) fail(out, ins.pos, fmt::format("таблица «{}» не найдена", ref.table));
        const int key_column = target->find(ref.column);
        if (key_column < 0) fail(out, ins.pos, fmt::format("поле «{}» не найдено в таблице {}", ref.column, ref.table));
        const Column* field = target->find_column(ins.text);
        if (!field) fail(out, ins.pos, fmt::format("поле «{}» не найдено в таблице {}", ins.text, ref.table));
        linked.op = LinkedOp::Follow;
        linked.index = &key_index(*target, key_column);
        linked.source = source_of(*target, *field);
        last_read = field;
        break;
      }
      case OpCode::Call:
        linked.op = function_op(ins.text);
        last_read = nullptr;
        break;
      case OpCode::JumpIfFalse:
      case OpCode::Jump:
        linked.op = ins.op == OpCode::Jump ? LinkedOp::Jump : LinkedOp::JumpIfFalse;
        // The instruction is appended after the switch, so the current size of out.code is its own
        // index. The target is patched after the loop, because a forward target has no new index
        // yet.
        jumps.emplace_back(out.code.size(), ins.arg);
        last_read = nullptr;
        break;
      case OpCode::Operate:
        linked.op = LinkedOp::Operate;
        linked.oper = ins.oper;
        last_read = nullptr;
        break;
    }
    out.code.push_back(std::move(linked));
  }
  new_index[span] = static_cast<std::uint32_t>(out.code.size());
  for (const auto& [at, target] : jumps) out.code[at].arg = new_index[target - begin];
}

// Computes the aggregate while linking. The arguments start at a0, a1 and a2, and the third runs
// up to the call itself; three arguments are taken for granted here. The first two are read as
// names from the unlinked code, not evaluated.
Slot ExprSession::aggregate_call(const rastr_expr::Program& program, std::uint32_t call, const LinkedProgram& out) {
  const auto& ins = program.code[call];
  const std::uint32_t a0 = program.call_args[ins.args_begin];
  const std::uint32_t a1 = program.call_args[ins.args_begin + 1];
  const std::uint32_t a2 = program.call_args[ins.args_begin + 2];
  // A name must be exactly one instruction, a bare word or a string. With a0 = 4 and a1 = 5 it
  // passes; with a1 = 7 the argument is an expression and is refused.
  auto name_of = [&](std::uint32_t from, std::uint32_t to, const char* what) {
    const auto& first = program.code[from];
    if (to != from + 1 || (first.op != OpCode::Column && first.op != OpCode::PushString))
      fail(out, first.pos, fmt::format("в функции «{}» ожидается {}", ins.text, what));
    return first.text;
  };
  const std::string table_name = name_of(a0, a1, "имя таблицы");
  const std::string column_name = name_of(a1, a2, "имя поля");
  const Table* target = store_.find_table(table_name);
  if (!target) fail(out, program.code[a0].pos, fmt::format("таблица «{}» не найдена", table_name));
  const Column* column = target->find_column(column_name);
  if (!column) fail(out, program.code[a1].pos, fmt::format("поле «{}» не найдено в таблице {}", column_name, table_name));

  std::vector<std::uint32_t> rows;
  // A condition that is just one string literal is handed to select as a selection text of its
  // own. Anything else is linked against the target table and tested on each of its rows.
  if (call == a2 + 1 && program.code[a2].op == OpCode::PushString) {
    rows = select(*target, program.code[a2].text);
  } else {
    auto condition = std::make_unique<LinkedProgram>();
    condition->table = target;
    // Instruction positions still refer to the whole expression, so the condition carries the
    // whole source and its error messages point to the right place.
    condition->source = out.source;
    link(program, a2, call, *target, *condition);
    const int p = add_program(std::move(condition));
    for (std::uint32_t r = 0; r < target->rows(); ++r)
      if (test(p, r)) rows.push_back(r);
  }
  // Errors from aggregate gain the expression and position here. Those from select and test are
  // raised outside this block and pass through unchanged.
  try {
    const Value v = aggregate(ins.text, *target, *column, rows);
    if (const auto* s = std::get_if<std::string>(&v)) return Slot::string(*s);
    return Slot::number(velto::as_double(v));
  } catch (const RastrEngineError& e) {
    fail(out, ins.pos, e.what());
  }
}

}  // namespace velto::engine
