#pragma once
// An expression linked to the columns of one table: the postfix code of the grammar module with
// every name resolved, ready for the stack machine.

#include "core/rastr_expr/operator.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/store/table.h"

namespace velto::engine {

class KeyIndex;

// Where a value comes from: a stored column, or a derived one through its own program.
struct ColumnSource {
  const Table* table = nullptr;
  const Column* column = nullptr;
  int derived = -1;  // program index in the session when the column has a formula
};

enum class LinkedOp : std::uint8_t {
  Number,
  Text,
  Read,      // source
  Follow,    // pops a key, finds the row of `index` and reads `source` there (0 or "" when missing)
  Operate,   // oper
  JumpIfFalse,  // arg: target
  Jump,         // arg: target
  Sin,
  Cos,
  Tan,
  Acos,
  Asin,
  Atan2,
  Abs,
  Sqrt,
  Str,
  Num,
  Cmplx,
};

struct LinkedInstruction {
  LinkedOp op;
  std::uint32_t pos = 0;  // 0-based character index in the source text
  std::uint32_t arg = 0;
  rastr_expr::Operator oper = rastr_expr::Operator::Negate;
  double number = 0;
  std::string text;
  ColumnSource source;
  const KeyIndex* index = nullptr;
};

struct LinkedProgram {
  const Table* table = nullptr;
  std::string source;  // the text, for messages
  std::vector<LinkedInstruction> code;
  // An aggregate over another table's rows was evaluated at linking and stands in the code as a constant.
  bool folded_aggregates = false;
};

}  // namespace velto::engine
