// Column-wise evaluation: a program that reads only numbers run over every row of its table at once,
// one instruction over whole arrays instead of the whole program per row. Both branches of an `if`
// are computed and the condition takes one per row; without texts, references or errors to raise
// the numbers are those of the row-wise evaluation, operation for operation.

#include <cmath>

#include "engine/expr/expr_session.h"

namespace velto::engine {
namespace {

using rastr_expr::Operator;
using ColumnwiseNumbers = std::vector<double>;

// An `if` whose condition is taken: the branches follow until `end` (unknown until its Jump).
struct ColumnwisePendingIf {
  std::vector<std::uint8_t> taken;
  std::uint32_t else_begin = 0;
  std::uint32_t end = 0;
  bool end_known = false;
};

template <class Fn>
void columnwise_unary(ColumnwiseNumbers& a, Fn fn) {
  for (double& v : a) v = fn(v);
}

template <class Fn>
void columnwise_binary(ColumnwiseNumbers& a, const ColumnwiseNumbers& b, Fn fn) {
  for (std::size_t r = 0; r < a.size(); ++r) a[r] = fn(a[r], b[r]);
}

int columnwise_order(double a, double b) { return near_numbers(a, b) ? 0 : (a < b ? -1 : 1); }

// The binary operation of `ins` on a (left, replaced by the result) and b; false for one not done here.
bool columnwise_operate(const LinkedInstruction& ins, ColumnwiseNumbers& a, const ColumnwiseNumbers& b) {
  if (ins.op == LinkedOp::Atan2) {
    columnwise_binary(a, b, [](double x, double y) { return std::atan2(x, y); });
    return true;
  }
  if (ins.op == LinkedOp::Cmplx) {
    columnwise_binary(a, b, [](double x, double y) { return std::hypot(x, y); });
    return true;
  }
  if (ins.op != LinkedOp::Operate) return false;
  switch (ins.oper) {
    case Operator::Add: columnwise_binary(a, b, [](double x, double y) { return x + y; }); return true;
    case Operator::Sub: columnwise_binary(a, b, [](double x, double y) { return x - y; }); return true;
    case Operator::Mul: columnwise_binary(a, b, [](double x, double y) { return x * y; }); return true;
    case Operator::Div: columnwise_binary(a, b, [](double x, double y) { return x / y; }); return true;
    case Operator::Pow: columnwise_binary(a, b, [](double x, double y) { return std::pow(x, y); }); return true;
    case Operator::And:
      columnwise_binary(a, b, [](double x, double y) { return truth_of_number(x) && truth_of_number(y) ? 1.0 : 0.0; });
      return true;
    case Operator::Or:
      columnwise_binary(a, b, [](double x, double y) { return truth_of_number(x) || truth_of_number(y) ? 1.0 : 0.0; });
      return true;
    case Operator::Eq:
    case Operator::Like:
      columnwise_binary(a, b, [](double x, double y) { return near_numbers(x, y) ? 1.0 : 0.0; });
      return true;
    case Operator::Ne:
      columnwise_binary(a, b, [](double x, double y) { return near_numbers(x, y) ? 0.0 : 1.0; });
      return true;
    case Operator::Lt:
      columnwise_binary(a, b, [](double x, double y) { return columnwise_order(x, y) < 0 ? 1.0 : 0.0; });
      return true;
    case Operator::Gt:
      columnwise_binary(a, b, [](double x, double y) { return columnwise_order(x, y) > 0 ? 1.0 : 0.0; });
      return true;
    case Operator::Le:
      columnwise_binary(a, b, [](double x, double y) { return columnwise_order(x, y) <= 0 ? 1.0 : 0.0; });
      return true;
    case Operator::Ge:
      columnwise_binary(a, b, [](double x, double y) { return columnwise_order(x, y) >= 0 ? 1.0 : 0.0; });
      return true;
    default: return false;
  }
}

// The unary operation or function of `ins` on a; false for one not done here.
bool columnwise_apply(const LinkedInstruction& ins, ColumnwiseNumbers& a) {
  if (ins.op == LinkedOp::Operate) {
    if (ins.oper == Operator::Negate) {
      columnwise_unary(a, [](double x) { return -x; });
      return true;
    }
    if (ins.oper == Operator::Not) {
      columnwise_unary(a, [](double x) { return truth_of_number(x) ? 0.0 : 1.0; });
      return true;
    }
    return false;
  }
  switch (ins.op) {
    case LinkedOp::Sin: columnwise_unary(a, [](double x) { return std::sin(x); }); return true;
    case LinkedOp::Cos: columnwise_unary(a, [](double x) { return std::cos(x); }); return true;
    case LinkedOp::Tan: columnwise_unary(a, [](double x) { return std::tan(x); }); return true;
    case LinkedOp::Acos: columnwise_unary(a, [](double x) { return std::acos(x); }); return true;
    case LinkedOp::Asin: columnwise_unary(a, [](double x) { return std::asin(x); }); return true;
    case LinkedOp::Abs: columnwise_unary(a, [](double x) { return std::fabs(x); }); return true;
    case LinkedOp::Sqrt: columnwise_unary(a, [](double x) { return std::sqrt(x); }); return true;
    case LinkedOp::Num: return true;
    default: return false;
  }
}

}  // namespace

const std::vector<double>* ExprSession::numbers_of_all_rows(int program) {
  const auto p = static_cast<std::size_t>(program);
  if (columnwise_.size() <= p) columnwise_.resize(programs_.size());
  if (auto& kept = columnwise_[p]) return kept->done ? &kept->values : nullptr;
  columnwise_[p] = std::make_unique<Columnwise>();  // not done: also what a failure leaves
  ColumnwiseNumbers values;
  const Column* column = p < derived_columns_.size() ? derived_columns_[p] : nullptr;
  std::vector<std::uint64_t> inputs;
  const bool keep = column && numbers_inputs(program, inputs);
  if (keep && column->kept_numbers().inputs == inputs) {
    values = column->kept_numbers().values;
    // The formulas it reads are taken as an evaluation takes them, so the rest of the session reads
    // them as it would have.
    for (const LinkedInstruction& instruction : programs_[p]->code)
      if (instruction.op == LinkedOp::Read && instruction.source.derived >= 0) numbers_of_all_rows(instruction.source.derived);
  } else {
    if (!evaluate_columnwise(*programs_[p], values)) return nullptr;
    if (keep) column->kept_numbers() = {std::move(inputs), values};
  }
  Columnwise& kept = *columnwise_[p];
  kept.values = std::move(values);
  kept.done = true;
  if (p < derived_values_.size() && derived_values_[p]) {
    DerivedValues& memo = *derived_values_[p];
    memo.known.assign(kept.values.size(), 1);
    memo.numbers = kept.values;
  }
  return &kept.values;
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
  std::vector<ColumnwiseNumbers> stack;
  std::vector<ColumnwisePendingIf> pending;
  auto close_ifs = [&](std::size_t pc) {
    while (!pending.empty() && pending.back().end_known && pending.back().end == pc) {
      if (stack.size() < 2) return false;
      ColumnwiseNumbers otherwise = std::move(stack.back());
      stack.pop_back();
      ColumnwiseNumbers& then = stack.back();
      const auto& taken = pending.back().taken;
      for (std::size_t r = 0; r < rows; ++r)
        if (!taken[r]) then[r] = otherwise[r];
      pending.pop_back();
    }
    return true;
  };

  for (std::size_t pc = 0; pc < code.size(); ++pc) {
    if (!close_ifs(pc)) return false;
    const LinkedInstruction& ins = code[pc];
    switch (ins.op) {
      case LinkedOp::Number:
        stack.emplace_back(rows, ins.number);
        continue;
      case LinkedOp::Read: {
        const ColumnSource& source = ins.source;
        if (source.table != program.table) return false;
        if (source.derived >= 0) {
          const ColumnwiseNumbers* derived = numbers_of_all_rows(source.derived);
          if (!derived) return false;
          stack.push_back(*derived);
          continue;
        }
        const Column& c = *source.column;
        if (c.storage() == Storage::Text) return false;
        if (c.storage() == Storage::Real) {
          stack.push_back(c.reals());
        } else {
          ColumnwiseNumbers& v = stack.emplace_back(rows);
          const auto& ints = c.ints();
          for (std::size_t r = 0; r < rows; ++r) v[r] = static_cast<double>(ints[r]);
        }
        if (stack.back().size() != rows) return false;
        continue;
      }
      case LinkedOp::JumpIfFalse: {
        if (stack.empty() || ins.arg <= pc) return false;
        ColumnwisePendingIf branch;
        branch.taken.resize(rows);
        const ColumnwiseNumbers& condition = stack.back();
        for (std::size_t r = 0; r < rows; ++r) branch.taken[r] = truth_of_number(condition[r]) ? 1 : 0;
        branch.else_begin = ins.arg;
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
      if (stack.empty() || !columnwise_apply(ins, stack.back())) return false;
      continue;
    }
    if (stack.size() < 2) return false;
    ColumnwiseNumbers b = std::move(stack.back());
    stack.pop_back();
    if (!columnwise_operate(ins, stack.back(), b)) return false;
  }
  if (!close_ifs(code.size()) || !pending.empty() || stack.size() != 1) return false;
  out = std::move(stack.back());
  return true;
}

}  // namespace velto::engine
