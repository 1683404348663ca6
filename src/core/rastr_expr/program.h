#pragma once
// A parsed expression in postfix order, ready for a stack machine: operands come before their
// operator, `if` becomes jumps. Postfix code keeps evaluation iterative however long a chain of
// operators is.

#include "core/rastr_expr/operator.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velto::rastr_expr {

enum class OpCode : std::uint8_t {
  PushNumber,   // number
  PushString,   // text (quotes removed, escapes applied)
  Column,       // text: identifier as written
  Field,        // text: the field after "." applied to the reference on the stack
  Special,      // text: "#dp" ... in lower case
  Call,         // text: function name in lower case; arg = argument count; args_begin into call_args
  Operate,      // oper: the operator, applied to the operands on the stack
  JumpIfFalse,  // arg = target instruction; pops the condition
  Jump,         // arg = target instruction
};

struct Instruction {
  OpCode op;
  std::uint32_t pos = 0;  // 0-based character index of the token it came from
  std::uint32_t arg = 0;
  std::uint32_t args_begin = 0;
  Operator oper = Operator::Negate;
  double number = 0;
  std::string text;
};

struct Program {
  std::vector<Instruction> code;
  // For each call, the index of the first instruction of each argument, in order.
  std::vector<std::uint32_t> call_args;
};

// Nesting deeper than this is a syntax error.
inline constexpr int kMaxNesting = 200;

// Parses a trimmed, non-empty text; throws SelectionSyntaxError with the first error.
Program compile_expression(std::string_view trimmed);
// The same check without building code.
void check_expression(std::string_view trimmed);

}  // namespace velto::rastr_expr
