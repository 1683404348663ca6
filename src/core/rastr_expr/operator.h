#pragma once
// The operators of the expression language, one enumeration for the grammar's postfix code and for
// the programs the engine links from it.

#include <cstdint>

namespace velto::rastr_expr {

enum class Operator : std::uint8_t {
  Negate,
  Not,
  Add,
  Sub,
  Mul,
  Div,
  Pow,
  Eq,
  Ne,
  Lt,
  Gt,
  Le,
  Ge,
  Like,
  And,
  Or,
};

constexpr bool is_unary(Operator op) { return op == Operator::Negate || op == Operator::Not; }

}  // namespace velto::rastr_expr
