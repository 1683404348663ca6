// Column-wise evaluation: a program that reads only numbers run over every row of its table at once,
// one instruction over whole arrays instead of the whole program per row. Both branches of an `if`
// are computed and the condition takes one per row; without texts, references or errors to raise
// the numbers are those of the row-wise evaluation, operation for operation.

#include <cmath>

#include "engine/expr/expr_session.h"

namespace velto::engine {
namespace {

using rastr_expr::Operator;

// One value of the column-wise stack: a number for every row, either made by the evaluation (owned)
// or a column's own values read in place, or one number for all rows (a constant).
struct ColumnwiseOperand {
  const double* data = nullptr;  // one number per row; null for a constant
  double constant = 0;
  std::vector<double> owned;  // data points here when the operand made its values

  ColumnwiseOperand() = default;
  ColumnwiseOperand(ColumnwiseOperand&&) noexcept = default;
  ColumnwiseOperand& operator=(ColumnwiseOperand&&) noexcept = default;
  ColumnwiseOperand(const ColumnwiseOperand&) = delete;
  ColumnwiseOperand& operator=(const ColumnwiseOperand&) = delete;

  static ColumnwiseOperand of_constant(double v) {
    ColumnwiseOperand o;
    o.constant = v;
    return o;
  }
  static ColumnwiseOperand of_view(const double* values) {
    ColumnwiseOperand o;
    o.data = values;
    return o;
  }
  static ColumnwiseOperand of_owned(std::vector<double> values) {
    ColumnwiseOperand o;
    o.owned = std::move(values);
    o.data = o.owned.data();
    return o;
  }
  bool is_constant() const { return data == nullptr; }
  bool is_owned() const { return data != nullptr && data == owned.data(); }
};

// Buffers of one row count, reused: every operation writes into a buffer apart from its operands,
// so that its loop can run in vector registers.
class ColumnwiseBuffers {
 public:
  ColumnwiseBuffers(std::vector<std::vector<double>>& spare, std::size_t rows) : spare_(spare), rows_(rows) {}

  std::vector<double> take() {
    std::vector<double> v;
    if (!spare_.empty()) {
      v = std::move(spare_.back());
      spare_.pop_back();
    }
    v.resize(rows_);
    return v;
  }
  void give_back(std::vector<double>& v) {
    if (v.capacity() != 0) spare_.push_back(std::move(v));
  }
  void give_back(ColumnwiseOperand& o) {
    if (o.is_owned()) give_back(o.owned);
    o.data = nullptr;
  }

 private:
  std::vector<std::vector<double>>& spare_;
  std::size_t rows_;
};

// An `if` whose condition is taken: the branches follow until `end` (unknown until its Jump).
struct ColumnwisePendingIf {
  std::vector<double> taken;  // 1 where the condition holds, else 0
  std::uint32_t else_begin = 0;
  std::uint32_t end = 0;
  bool end_known = false;
};

// The loops over rows, in blocks of a fixed length that the compiler turns into vector code; a
// constant operand (XConstant, YConstant) is the same number at every row.
constexpr std::size_t kColumnwiseBlock = 8;

template <bool XConstant, bool YConstant, class Fn>
void columnwise_rows(double* __restrict out, const double* __restrict x, double x_constant, const double* __restrict y,
                     double y_constant, std::size_t rows, Fn fn) {
  std::size_t r = 0;
  for (; r + kColumnwiseBlock <= rows; r += kColumnwiseBlock)
    for (std::size_t k = 0; k < kColumnwiseBlock; ++k)
      out[r + k] = fn(XConstant ? x_constant : x[r + k], YConstant ? y_constant : y[r + k]);
  for (; r < rows; ++r) out[r] = fn(XConstant ? x_constant : x[r], YConstant ? y_constant : y[r]);
}

// fn row by row into `out`: a and b are operands that are not both constants.
template <class Fn>
void columnwise_rows_of(std::vector<double>& out, const ColumnwiseOperand& a, const ColumnwiseOperand& b, Fn fn) {
  const std::size_t rows = out.size();
  if (a.is_constant())
    columnwise_rows<true, false>(out.data(), nullptr, a.constant, b.data, 0.0, rows, fn);
  else if (b.is_constant())
    columnwise_rows<false, true>(out.data(), a.data, 0.0, nullptr, b.constant, rows, fn);
  else
    columnwise_rows<false, false>(out.data(), a.data, 0.0, b.data, 0.0, rows, fn);
}

// The rows of `then` where `taken` is not 0, else those of `otherwise`.
inline void columnwise_choose(double* __restrict out, const double* __restrict taken, const double* __restrict then,
                              const double* __restrict otherwise, std::size_t rows) {
  std::size_t r = 0;
  for (; r + kColumnwiseBlock <= rows; r += kColumnwiseBlock)
    for (std::size_t k = 0; k < kColumnwiseBlock; ++k) out[r + k] = taken[r + k] != 0 ? then[r + k] : otherwise[r + k];
  for (; r < rows; ++r) out[r] = taken[r] != 0 ? then[r] : otherwise[r];
}

template <class Fn>
void columnwise_unary(ColumnwiseOperand& a, ColumnwiseBuffers& buffers, Fn fn) {
  if (a.is_constant()) {
    a.constant = fn(a.constant);
    return;
  }
  std::vector<double> out = buffers.take();
  columnwise_rows<false, true>(out.data(), a.data, 0.0, nullptr, 0.0, out.size(), [&](double x, double) { return fn(x); });
  buffers.give_back(a);
  a = ColumnwiseOperand::of_owned(std::move(out));
}

// a = fn(a, b) row by row; b is used up.
template <class Fn>
void columnwise_binary(ColumnwiseOperand& a, ColumnwiseOperand& b, ColumnwiseBuffers& buffers, Fn fn) {
  if (a.is_constant() && b.is_constant()) {
    a.constant = fn(a.constant, b.constant);
    return;
  }
  std::vector<double> out = buffers.take();
  columnwise_rows_of(out, a, b, fn);
  buffers.give_back(a);
  buffers.give_back(b);
  a = ColumnwiseOperand::of_owned(std::move(out));
}

// near_numbers, truth_of_number and the order of two numbers without branches, so that a loop over
// whole columns runs in vector registers; the results are theirs for every pair, NaN and infinities
// included (the scale takes the largest of 1, |a|, |b| as std::max does: a NaN is passed over).
inline bool columnwise_near(double a, double b) {
  const double fa = std::fabs(a);
  const double fb = std::fabs(b);
  double scale = 1.0;
  scale = scale < fa ? fa : scale;
  scale = scale < fb ? fb : scale;
  return static_cast<bool>(static_cast<int>(a == b) | static_cast<int>(std::fabs(a - b) <= 1e-9 * scale));
}
inline bool columnwise_truth(double v) { return static_cast<bool>(static_cast<int>(v != 0) & static_cast<int>(v == v)); }
inline double columnwise_flag(bool v) { return v ? 1.0 : 0.0; }
inline bool columnwise_less(double a, double b) {
  return static_cast<bool>(static_cast<int>(!columnwise_near(a, b)) & static_cast<int>(a < b));
}
inline bool columnwise_greater(double a, double b) {
  return static_cast<bool>(static_cast<int>(!columnwise_near(a, b)) & static_cast<int>(!(a < b)));
}

// The binary operation of `ins` on a (left, replaced by the result) and b; false for one not done here.
bool columnwise_operate(const LinkedInstruction& ins, ColumnwiseOperand& a, ColumnwiseOperand& b,
                        ColumnwiseBuffers& buffers) {
  const auto apply = [&](auto fn) {
    columnwise_binary(a, b, buffers, fn);
    return true;
  };
  if (ins.op == LinkedOp::Atan2) return apply([](double x, double y) { return std::atan2(x, y); });
  if (ins.op == LinkedOp::Cmplx) return apply([](double x, double y) { return std::hypot(x, y); });
  if (ins.op != LinkedOp::Operate) return false;
  switch (ins.oper) {
    case Operator::Add: return apply([](double x, double y) { return x + y; });
    case Operator::Sub: return apply([](double x, double y) { return x - y; });
    case Operator::Mul: return apply([](double x, double y) { return x * y; });
    case Operator::Div: return apply([](double x, double y) { return x / y; });
    case Operator::Pow: return apply([](double x, double y) { return std::pow(x, y); });
    case Operator::And:
      return apply([](double x, double y) {
        return columnwise_flag(static_cast<bool>(static_cast<int>(columnwise_truth(x)) & static_cast<int>(columnwise_truth(y))));
      });
    case Operator::Or:
      return apply([](double x, double y) {
        return columnwise_flag(static_cast<bool>(static_cast<int>(columnwise_truth(x)) | static_cast<int>(columnwise_truth(y))));
      });
    case Operator::Eq:
    case Operator::Like: return apply([](double x, double y) { return columnwise_flag(columnwise_near(x, y)); });
    case Operator::Ne: return apply([](double x, double y) { return columnwise_flag(!columnwise_near(x, y)); });
    case Operator::Lt: return apply([](double x, double y) { return columnwise_flag(columnwise_less(x, y)); });
    case Operator::Gt: return apply([](double x, double y) { return columnwise_flag(columnwise_greater(x, y)); });
    case Operator::Le: return apply([](double x, double y) { return columnwise_flag(!columnwise_greater(x, y)); });
    case Operator::Ge: return apply([](double x, double y) { return columnwise_flag(!columnwise_less(x, y)); });
    default: return false;
  }
}

// The unary operation or function of `ins` on a; false for one not done here.
bool columnwise_apply(const LinkedInstruction& ins, ColumnwiseOperand& a, ColumnwiseBuffers& buffers) {
  const auto apply = [&](auto fn) {
    columnwise_unary(a, buffers, fn);
    return true;
  };
  if (ins.op == LinkedOp::Operate) {
    if (ins.oper == Operator::Negate) return apply([](double x) { return -x; });
    if (ins.oper == Operator::Not) return apply([](double x) { return columnwise_flag(!columnwise_truth(x)); });
    return false;
  }
  switch (ins.op) {
    case LinkedOp::Sin: return apply([](double x) { return std::sin(x); });
    case LinkedOp::Cos: return apply([](double x) { return std::cos(x); });
    case LinkedOp::Tan: return apply([](double x) { return std::tan(x); });
    case LinkedOp::Acos: return apply([](double x) { return std::acos(x); });
    case LinkedOp::Asin: return apply([](double x) { return std::asin(x); });
    case LinkedOp::Abs: return apply([](double x) { return std::fabs(x); });
    case LinkedOp::Sqrt: return apply([](double x) { return std::sqrt(x); });
    case LinkedOp::Num: return true;
    default: return false;
  }
}

// A stored integer column's numbers as reals, kept in the column while its stamp holds: the flags the
// selections test (all_control, sta) change seldom between regimes. Null when its size is not `rows`.
const std::vector<double>* integer_column_numbers(const Column& column, std::size_t rows) {
  const auto& ints = column.ints();
  if (ints.size() != rows) return nullptr;
  Column::KeptNumbers& kept = column.kept_numbers();
  if (kept.inputs.size() != 2 || kept.inputs[0] != rows || kept.inputs[1] != column.stamp()) {
    kept.inputs = {rows, column.stamp()};
    kept.values.resize(rows);
    for (std::size_t r = 0; r < rows; ++r) kept.values[r] = static_cast<double>(ints[r]);
  }
  return &kept.values;
}

}  // namespace

const std::vector<double>* ExprSession::numbers_of_all_rows(int program) {
  const auto p = static_cast<std::size_t>(program);
  if (columnwise_.size() <= p) columnwise_.resize(programs_.size());
  if (auto& kept = columnwise_[p]) return kept->done ? &kept->numbers() : nullptr;
  columnwise_[p] = std::make_unique<Columnwise>();  // not done: also what a failure leaves
  const Column* column = p < derived_columns_.size() ? derived_columns_[p] : nullptr;
  std::vector<std::uint64_t> inputs;
  const bool keep = column && numbers_inputs(program, inputs);
  // A derived column's numbers are read in place from the column while its inputs hold: only this
  // program of the session writes them.
  if (keep && column->kept_numbers().inputs == inputs) {
    // The formulas it reads are taken as an evaluation takes them, so the rest of the session reads
    // them as it would have.
    for (const LinkedInstruction& instruction : programs_[p]->code)
      if (instruction.op == LinkedOp::Read && instruction.source.derived >= 0) numbers_of_all_rows(instruction.source.derived);
  } else {
    std::vector<double> values;
    if (!evaluate_columnwise(*programs_[p], values)) return nullptr;
    if (!keep) {
      Columnwise& own = *columnwise_[p];
      own.values = std::move(values);
      own.done = true;
      return &own.values;
    }
    column->kept_numbers() = {std::move(inputs), std::move(values)};
  }
  Columnwise& kept = *columnwise_[p];
  kept.kept = &column->kept_numbers().values;
  kept.done = true;
  return kept.kept;
}

bool ExprSession::numbers_inputs(int program, std::vector<std::uint64_t>& inputs) const {
  const auto p = static_cast<std::size_t>(program);
  const LinkedProgram& linked = *programs_[p];
  if (linked.folded_aggregates || p >= derived_columns_.size() || !derived_columns_[p]) return false;
  inputs.push_back(linked.table->rows());
  inputs.push_back(derived_columns_[p]->stamp());
  for (const LinkedInstruction& instruction : linked.code) {
    if (instruction.op == LinkedOp::Follow) return false;
    if (instruction.op != LinkedOp::Read) continue;
    const ColumnSource& source = instruction.source;
    if (source.table != linked.table) return false;
    if (source.derived >= 0) {
      if (!numbers_inputs(source.derived, inputs)) return false;
    } else {
      inputs.push_back(source.column->stamp());
    }
  }
  return true;
}

bool ExprSession::evaluate_columnwise(const LinkedProgram& program, std::vector<double>& out) {
  const std::size_t rows = program.table->rows();
  const auto& code = program.code;
  ColumnwiseBuffers buffers(spare_numbers_, rows);
  std::vector<ColumnwiseOperand> stack;
  std::vector<ColumnwisePendingIf> pending;
  auto close_ifs = [&](std::size_t pc) {
    while (!pending.empty() && pending.back().end_known && pending.back().end == pc) {
      if (stack.size() < 2) return false;
      ColumnwiseOperand otherwise = std::move(stack.back());
      stack.pop_back();
      ColumnwiseOperand& then = stack.back();
      std::vector<double>& taken = pending.back().taken;
      std::vector<double> chosen = buffers.take();
      ColumnwiseOperand condition = ColumnwiseOperand::of_view(taken.data());
      if (then.is_constant() && otherwise.is_constant()) {
        const double t = then.constant;
        const double o = otherwise.constant;
        columnwise_rows<false, true>(chosen.data(), taken.data(), 0.0, nullptr, 0.0, rows,
                                     [t, o](double c, double) { return c != 0 ? t : o; });
      } else if (then.is_constant()) {
        const double t = then.constant;
        columnwise_rows_of(chosen, condition, otherwise, [t](double c, double o) { return c != 0 ? t : o; });
      } else if (otherwise.is_constant()) {
        const double o = otherwise.constant;
        columnwise_rows_of(chosen, condition, then, [o](double c, double t) { return c != 0 ? t : o; });
      } else {
        columnwise_choose(chosen.data(), taken.data(), then.data, otherwise.data, rows);
      }
      buffers.give_back(otherwise);
      buffers.give_back(then);
      buffers.give_back(taken);
      then = ColumnwiseOperand::of_owned(std::move(chosen));
      pending.pop_back();
    }
    return true;
  };

  for (std::size_t pc = 0; pc < code.size(); ++pc) {
    if (!close_ifs(pc)) return false;
    const LinkedInstruction& ins = code[pc];
    switch (ins.op) {
      case LinkedOp::Number:
        stack.push_back(ColumnwiseOperand::of_constant(ins.number));
        continue;
      case LinkedOp::Read: {
        const ColumnSource& source = ins.source;
        if (source.table != program.table) return false;
        if (source.derived >= 0) {
          const std::vector<double>* derived = numbers_of_all_rows(source.derived);
          if (!derived || derived->size() != rows) return false;
          stack.push_back(ColumnwiseOperand::of_view(derived->data()));
          continue;
        }
        const Column& c = *source.column;
        if (c.storage() == Storage::Text) return false;
        if (c.storage() == Storage::Real) {
          const std::vector<double>& reals = c.reals();
          if (reals.size() != rows) return false;
          stack.push_back(ColumnwiseOperand::of_view(reals.data()));
        } else {
          const std::vector<double>* numbers = integer_column_numbers(c, rows);
          if (!numbers) return false;
          stack.push_back(ColumnwiseOperand::of_view(numbers->data()));
        }
        continue;
      }
      case LinkedOp::JumpIfFalse: {
        if (stack.empty() || ins.arg <= pc) return false;
        ColumnwisePendingIf branch;
        ColumnwiseOperand& condition = stack.back();
        if (condition.is_constant()) {
          branch.taken.assign(rows, truth_of_number(condition.constant) ? 1.0 : 0.0);
        } else {
          branch.taken = buffers.take();
          columnwise_rows<false, true>(branch.taken.data(), condition.data, 0.0, nullptr, 0.0, rows,
                                       [](double c, double) { return columnwise_flag(columnwise_truth(c)); });
        }
        branch.else_begin = ins.arg;
        buffers.give_back(condition);
        stack.pop_back();
        pending.push_back(std::move(branch));
        continue;
      }
      case LinkedOp::Jump:
        // The end of the taken branch of the innermost open `if`.
        if (pending.empty() || pending.back().end_known || pending.back().else_begin != pc + 1 || ins.arg <= pc)
          return false;
        pending.back().end = ins.arg;
        pending.back().end_known = true;
        continue;
      default:
        break;
    }
    const bool unary = (ins.op == LinkedOp::Operate && rastr_expr::is_unary(ins.oper)) ||
                       (ins.op >= LinkedOp::Sin && ins.op <= LinkedOp::Num && ins.op != LinkedOp::Atan2);
    if (unary) {
      if (stack.empty() || !columnwise_apply(ins, stack.back(), buffers)) return false;
      continue;
    }
    if (stack.size() < 2) return false;
    ColumnwiseOperand b = std::move(stack.back());
    stack.pop_back();
    if (!columnwise_operate(ins, stack.back(), b, buffers)) return false;
  }
  if (!close_ifs(code.size()) || !pending.empty() || stack.size() != 1) return false;
  ColumnwiseOperand& result = stack.back();
  if (result.is_owned())
    out = std::move(result.owned);
  else if (result.is_constant())
    out.assign(rows, result.constant);
  else
    out.assign(result.data, result.data + rows);
  return true;
}

}  // namespace velto::engine
