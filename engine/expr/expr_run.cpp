// The stack machine: postfix code over one row.

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/api/rastr_engine_error.h"
#include "engine/expr/expr_session.h"
#include "engine/store/cell_convert.h"

namespace velto::engine {
namespace {

using rastr_expr::Operator;

// Equality and the order comparisons share this test, so two numbers it calls near are equal for
// <= and >=, and neither less nor greater for < and >.
bool near(double a, double b) { return near_numbers(a, b); }

std::string text_form(const Slot& s) { return s.is_text ? s.text : number_text(s.num); }

// The old text stays in the slot so that its buffer can be reused. Check is_text before reading
// text, as it may be left over from an earlier value.
void set_number(Slot& s, double v) {
  s.is_text = false;
  s.num = v;
}

}  // namespace

// Puts the program's value for the row into stack_[at]. Programs of formula columns are first
// looked up in the numbers of the whole column, then in a per-row memo; other programs are simply
// evaluated.
void ExprSession::eval_once(int program, std::size_t row, std::size_t at) {
  const auto p = static_cast<std::size_t>(program);
  const bool derived = p < derived_columns_.size() && derived_columns_[p];
  if (!derived) {
    eval(program, row, at);
    return;
  }
  if (const std::vector<double>* all = done_numbers(p)) {
    // A value that comes from memory bypasses eval, so room for the slot has to be made here. The
    // new size is above at for any at: slot 16 gives 48.
    if (at >= stack_.size()) stack_.resize(at * 2 + 16);
    set_number(stack_[at], (*all)[row]);
    return;
  }
  if (derived_values_.size() <= p) derived_values_.resize(p + 1);
  if (!derived_values_[p]) derived_values_[p] = std::make_unique<DerivedValues>();
  // Evaluation below may link in further formula columns and make derived_values_ grow. This
  // pointer stays good because each memo is allocated on its own.
  DerivedValues* memo = derived_values_[p].get();
  // The memo's arrays are allocated only when the number of runs exceeds the limit, so a formula
  // read for a few rows costs no memory per row. Up to then known is empty, and the check below
  // sends every row to plain evaluation.
  if (memo->known.empty() && ++memo->runs > kDerivedRunsBeforeKeeping) {
    const std::size_t rows = programs_[p]->table->rows();
    memo->known.assign(rows, 0);
    memo->numbers.resize(rows);
  }
  if (row >= memo->known.size()) {
    eval(program, row, at);
    return;
  }
  if (memo->known[row]) {
    if (at >= stack_.size()) stack_.resize(at * 2 + 16);
    set_number(stack_[at], memo->numbers[row]);
    return;
  }
  eval(program, row, at);
  // The reference is taken after eval, which may have moved the stack. The memo holds numbers
  // only, so a text result is left out and computed again next time.
  const Slot& s = stack_[at];
  if (s.is_text) return;
  memo->numbers[row] = s.num;
  memo->known[row] = 1;
}

// Writes one column value to stack_[at]; the row belongs to the source's own table. A formula
// column runs its program in the same slot. Integers become doubles, so those beyond 2^53 may lose
// their last digits.
void ExprSession::read_into(const ColumnSource& source, std::size_t row, std::size_t at) {
  if (source.derived >= 0) {
    eval_once(source.derived, row, at);
    return;
  }
  if (at >= stack_.size()) stack_.resize(at * 2 + 16);
  Slot& s = stack_[at];
  const Column& c = *source.column;
  switch (c.storage()) {
    case Storage::Int: set_number(s, static_cast<double>(c.ints()[row])); return;
    case Storage::Real: set_number(s, c.reals()[row]); return;
    case Storage::Text:
      s.is_text = true;
      s.text.assign(c.texts()[row]);
      return;
  }
}

Slot ExprSession::run(int program, std::size_t row) {
  eval_once(program, row, 0);
  return stack_[0];
}

// Returns a reference into the stack, valid only until the next evaluation. Use run for a copy
// that lasts.
const Slot& ExprSession::result(int program, std::size_t row) {
  eval_once(program, row, 0);
  return stack_[0];
}

bool ExprSession::test(int program, std::size_t row) {
  eval_once(program, row, 0);
  return truth(stack_[0]);
}

// Text that is no number counts as 0 here, whereas arithmetic inside an expression fails on it.
double ExprSession::number(int program, std::size_t row) {
  eval_once(program, row, 0);
  return stack_[0].is_text ? parse_number_text(stack_[0].text).value_or(0.0) : stack_[0].num;
}

// Runs the code with its operands from slot base up and leaves the result in stack_[base]; slots
// below base belong to outer evaluations and are not touched. For 2 + 3 * 4 from base 0 the slots
// go 2, 3, 4, then 2, 12, then 14, and sp ends at 1.
void ExprSession::eval(int program_index, std::size_t row, std::size_t base) {
  const LinkedProgram& program = *programs_[static_cast<std::size_t>(program_index)];
  const auto& code = program.code;
  std::size_t sp = base;  // next free slot; indices, not references: nested reads may grow the stack

  // Text is accepted in arithmetic as long as it parses as a number; otherwise the whole
  // evaluation fails at this instruction's position.
  auto number_of = [&](const Slot& s, std::uint32_t pos) -> double {
    if (!s.is_text) return s.num;
    const auto parsed = parse_number_text(s.text);
    if (!parsed) fail(program, pos, fmt::format("текст «{}» в арифметическом выражении", s.text));
    return *parsed;
  };
  auto push = [&]() -> Slot& {
    if (sp >= stack_.size()) stack_.resize(sp * 2 + 16);
    return stack_[sp++];
  };

  for (std::size_t pc = 0; pc < code.size(); ++pc) {
    const LinkedInstruction& ins = code[pc];
    switch (ins.op) {
      case LinkedOp::Number:
        set_number(push(), ins.number);
        continue;
      case LinkedOp::Text: {
        Slot& s = push();
        s.is_text = true;
        s.text.assign(ins.text);
        continue;
      }
      case LinkedOp::Read:
        // The value goes to the free slot at sp, and read_into makes room for it. A formula column
        // evaluates from that same slot, above the operands already waiting.
        read_into(ins.source, row, sp);
        ++sp;
        continue;
      // The top slot holds the key and is overwritten by the field of the row found. The key is
      // copied to the buffer and looked up before that, so a nested read may reuse both the slot
      // and the buffer.
      case LinkedOp::Follow: {
        const Slot& key_slot = stack_[sp - 1];
        key_buffer_.clear();
        if (key_slot.is_text)
          append_key_text(key_buffer_, key_slot.text);
        else
          append_key_number(key_buffer_, key_slot.num);
        if (const auto target_row = ins.index->find(key_buffer_)) {
          read_into(ins.source, *target_row, sp - 1);
        } else {
          // A key without a matching row is no error: the field reads as empty text or 0,
          // depending on how its column is stored.
          Slot& s = stack_[sp - 1];
          if (ins.source.column->storage() == Storage::Text) {
            s.is_text = true;
            s.text.clear();
          } else {
            set_number(s, 0);
          }
        }
        continue;
      }
      case LinkedOp::JumpIfFalse:
        --sp;
        // The loop adds 1 to pc after each step, hence the target less one: with arg 7, pc becomes
        // 6 and instruction 7 runs next.
        if (!truth(stack_[sp])) pc = ins.arg - 1;
        continue;
      case LinkedOp::Jump:
        pc = ins.arg - 1;
        continue;
      default:
        break;
    }

    const bool operate = ins.op == LinkedOp::Operate;
    // The range test depends on the order of LinkedOp: one-operand functions lie between Sin and
    // Num, Atan2 is excluded by name, and Cmplx has to stay outside. A new function in the range
    // also needs a case below, or its operand would pass through unchanged.
    if ((operate && rastr_expr::is_unary(ins.oper)) ||
        (ins.op >= LinkedOp::Sin && ins.op <= LinkedOp::Num && ins.op != LinkedOp::Atan2)) {
      Slot& a = stack_[sp - 1];
      if (operate) {
        // Any unary operator other than Negate is run as logical not.
        if (ins.oper == Operator::Negate)
          set_number(a, -number_of(a, ins.pos));
        else
          set_number(a, truth(a) ? 0 : 1);
        continue;
      }
      // Arguments outside a function's domain raise no error: the square root of -1 gives NaN,
      // which travels on through the expression.
      switch (ins.op) {
        case LinkedOp::Sin: set_number(a, std::sin(number_of(a, ins.pos))); break;
        case LinkedOp::Cos: set_number(a, std::cos(number_of(a, ins.pos))); break;
        case LinkedOp::Tan: set_number(a, std::tan(number_of(a, ins.pos))); break;
        case LinkedOp::Acos: set_number(a, std::acos(number_of(a, ins.pos))); break;
        case LinkedOp::Asin: set_number(a, std::asin(number_of(a, ins.pos))); break;
        case LinkedOp::Abs: set_number(a, std::fabs(number_of(a, ins.pos))); break;
        case LinkedOp::Sqrt: set_number(a, std::sqrt(number_of(a, ins.pos))); break;
        case LinkedOp::Num: set_number(a, number_of(a, ins.pos)); break;
        case LinkedOp::Str:
          if (!a.is_text) {
            a.text = number_text(a.num);
            a.is_text = true;
          }
          break;
        default: break;
      }
      continue;
    }

    // Binary operators and functions: a is below b; the result replaces a.
    --sp;
    // Nothing is pushed until this step ends, so both references stay valid even though b lies
    // just above the top.
    Slot& a = stack_[sp - 1];
    const Slot& b = stack_[sp];
    if (ins.op == LinkedOp::Atan2) {
      set_number(a, std::atan2(number_of(a, ins.pos), number_of(b, ins.pos)));
      continue;
    }
    if (ins.op == LinkedOp::Cmplx) {
      // The result is the magnitude of the pair: 3 and 4 give 5.
      set_number(a, std::hypot(number_of(a, ins.pos), number_of(b, ins.pos)));
      continue;
    }
    if (!operate) fail(program, ins.pos, "внутренняя ошибка вычислителя");
    const bool mixed = a.is_text != b.is_text;
    const bool texts = a.is_text && b.is_text;
    switch (ins.oper) {
      case Operator::Add:
        // One text operand is enough to turn addition into joining. The joined string is built
        // apart, because a.text may itself be one of the two parts.
        if (a.is_text || b.is_text) {
          std::string joined = text_form(a) + text_form(b);
          a.is_text = true;
          a.text = std::move(joined);
        } else {
          a.num += b.num;
        }
        break;
      case Operator::Sub: set_number(a, number_of(a, ins.pos) - number_of(b, ins.pos)); break;
      case Operator::Mul: set_number(a, number_of(a, ins.pos) * number_of(b, ins.pos)); break;
      // Division by zero does not fail; it gives an infinity or NaN, as usual for doubles.
      case Operator::Div: set_number(a, number_of(a, ins.pos) / number_of(b, ins.pos)); break;
      case Operator::Pow: set_number(a, std::pow(number_of(a, ins.pos), number_of(b, ins.pos))); break;
      // Both sides have been evaluated by now, so an error in the right one shows even if the left
      // one decides the result.
      case Operator::And: set_number(a, truth(a) && truth(b) ? 1 : 0); break;
      case Operator::Or: set_number(a, truth(a) || truth(b) ? 1 : 0); break;
      // A text and a number are never equal, even if the text spells that number; for such a pair
      // Eq gives 0 and Ne gives 1.
      case Operator::Eq: set_number(a, !mixed && (texts ? a.text == b.text : near(a.num, b.num)) ? 1 : 0); break;
      case Operator::Ne: set_number(a, !mixed && (texts ? a.text == b.text : near(a.num, b.num)) ? 0 : 1); break;
      case Operator::Like:
        // For texts this asks whether a contains b, so an empty b matches any text. For numbers it
        // is the same as Eq.
        set_number(a, !mixed && (texts ? a.text.find(b.text) != std::string::npos : near(a.num, b.num)) ? 1 : 0);
        break;
      case Operator::Lt:
      case Operator::Gt:
      case Operator::Le:
      case Operator::Ge: {
        if (mixed) fail(program, ins.pos, "текст нельзя сравнивать с числом");
        // Reduces both kinds to a sign, which the four operators then read: 2 against 3 gives -1,
        // so < and <= hold. Texts are ordered by character codes, not by the alphabet of a
        // language.
        const int order = texts ? a.text.compare(b.text) : (near(a.num, b.num) ? 0 : (a.num < b.num ? -1 : 1));
        const bool result = ins.oper == Operator::Lt   ? order < 0
                            : ins.oper == Operator::Gt ? order > 0
                            : ins.oper == Operator::Le ? order <= 0
                                                       : order >= 0;
        set_number(a, result ? 1 : 0);
        break;
      }
      default:
        fail(program, ins.pos, "внутренняя ошибка вычислителя");
    }
  }
  // Well-formed code leaves exactly one value above base. An empty program ends up here too, as it
  // leaves none.
  if (sp != base + 1) fail(program, 0, "внутренняя ошибка вычислителя");
}

namespace {

[[noreturn]] void fail_number_slot(const std::string& text, const Table& table, const Column& column) {
  throw RastrEngineError(
      fmt::format("Значение «{}» не подходит полю {} таблицы {}: ожидается число", text, column.name(), table.name()));
}

// The values at rows, in their order.
template <class T>
std::vector<T> values_at(const std::vector<T>& all, const std::vector<std::uint32_t>& rows) {
  // The row numbers are not checked, so each must lie within the column. A row listed twice gives
  // its value twice.
  std::vector<T> out(rows.size());
  for (std::size_t k = 0; k < rows.size(); ++k) out[k] = all[rows[k]];
  return out;
}

std::int64_t number_to_int(double v, const Table& table, const Column& column) {
  // The limit lies just below 2^63, about 9.22e18, so the rounded value fits into 64 bits. NaN and
  // infinities are refused as well. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  if (!std::isfinite(v) || std::fabs(v) > 9.2e18) fail_number_slot(number_text(v), table, column);
  return static_cast<std::int64_t>(std::llround(v));
}

}  // namespace

std::int64_t slot_to_int(const Slot& slot, const Table& table, const Column& column) {
  double v = slot.num;
  if (slot.is_text) {
    const auto parsed = parse_number_text(slot.text);
    if (!parsed) fail_number_slot(slot.text, table, column);
    v = *parsed;
  }
  return number_to_int(v, table, column);
}

// Unlike slot_to_int, this lets NaN and infinities through; only text that does not parse is
// refused.
double slot_to_real(const Slot& slot, const Table& table, const Column& column) {
  if (!slot.is_text) return slot.num;
  if (const auto parsed = parse_number_text(slot.text)) return *parsed;
  fail_number_slot(slot.text, table, column);
}

std::string slot_to_text(const Slot& slot) { return slot.is_text ? slot.text : number_text(slot.num); }

Value slot_to_column_value(const Slot& slot, const Table& table, const Column& column) {
  switch (column.storage()) {
    case Storage::Text: return slot_to_text(slot);
    case Storage::Real: return slot_to_real(slot, table, column);
    case Storage::Int: return slot_to_int(slot, table, column);
  }
  return {};
}

// Serves a text formula from texts kept with the column, filling in missing rows on demand. It
// returns false before touching out if the formula uses anything but stored columns of this table,
// and the caller then evaluates the rows itself.
bool ExprSession::kept_formula_texts(const Table& table, const Column& column, int program,
                                     const std::vector<std::uint32_t>& rows, std::vector<std::string>& out) {
  const LinkedProgram& linked = *programs_[static_cast<std::size_t>(program)];
  if (linked.folded_aggregates) return false;
  // The row count and the stamps of the column and of each column read form a fingerprint. If it
  // differs from the stored one, all kept texts are dropped.
  std::vector<std::uint64_t> inputs{table.rows(), column.stamp()};
  for (const LinkedInstruction& instruction : linked.code) {
    if (instruction.op == LinkedOp::Follow) return false;
    if (instruction.op != LinkedOp::Read) continue;
    const ColumnSource& source = instruction.source;
    // For a formula column, only its own stamp would enter the list, not those of the columns
    // beneath it, so such a source is refused.
    if (source.derived >= 0 || source.table != &table) return false;
    inputs.push_back(source.column->stamp());
  }
  Column::KeptTexts& kept = column.kept_texts();
  if (kept.inputs != inputs) {
    kept.inputs = std::move(inputs);
    kept.texts.assign(table.rows(), std::string());
    kept.known.assign(table.rows(), 0);
  }
  for (const std::uint32_t r : rows) {
    if (!kept.known[r]) {
      // The text is copied out at once, because the next call of result overwrites the slot.
      const Slot& s = result(program, r);
      kept.texts[r] = s.is_text ? s.text : number_text(s.num);
      kept.known[r] = 1;
    }
    out.push_back(kept.texts[r]);
  }
  return true;
}

ColumnValues ExprSession::column_values(const Table& table, const Column& column,
                                        const std::vector<std::uint32_t>& rows) {
  ColumnValues out;
  out.type = column.type();
  // A program of -1 marks a stored column, whose values are copied directly. For formulas, the
  // rule below starts at a quarter of the rows: of 100 rows, 25 are enough to compute the whole
  // column, 24 are not.
  const int program = column.is_formula() ? compile_column(table, column) : -1;
  // The whole column is worth computing for a good part of the rows, or when it is already there.
  const bool columnwise = program >= 0 && (rows.size() * 4 >= table.rows() || has_numbers_of_all_rows(program));
  switch (column.storage()) {
    case Storage::Int: {
      if (program < 0) {
        out.ints = values_at(column.ints(), rows);
        break;
      }
      out.ints.reserve(rows.size());
      // numbers_of_all_rows may return null even when the whole column is wanted; the rows are
      // then evaluated one by one.
      if (const std::vector<double>* all = columnwise ? numbers_of_all_rows(program) : nullptr) {
        for (const std::uint32_t r : rows) out.ints.push_back(number_to_int((*all)[r], table, column));
        break;
      }
      for (const std::uint32_t r : rows) out.ints.push_back(slot_to_int(result(program, r), table, column));
      break;
    }
    case Storage::Real: {
      if (program < 0) {
        out.reals = values_at(column.reals(), rows);
        break;
      }
      if (const std::vector<double>* all = columnwise ? numbers_of_all_rows(program) : nullptr) {
        out.reals = values_at(*all, rows);
        break;
      }
      out.reals.reserve(rows.size());
      for (const std::uint32_t r : rows) out.reals.push_back(slot_to_real(result(program, r), table, column));
      break;
    }
    case Storage::Text: {
      out.texts.reserve(rows.size());
      if (program >= 0 && kept_formula_texts(table, column, program, rows, out.texts)) break;
      const auto& stored = column.texts();
      for (const std::uint32_t r : rows) {
        if (program < 0) {
          out.texts.push_back(stored[r]);
          continue;
        }
        const Slot& s = result(program, r);
        out.texts.push_back(s.is_text ? s.text : number_text(s.num));
      }
      break;
    }
  }
  return out;
}

}  // namespace velto::engine
