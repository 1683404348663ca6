#pragma once
// Vocabulary of the selection and formula language: functions with their argument counts,
// special functions and comparison operators. Names are matched without regard to case.

#include <optional>
#include <span>
#include <string_view>

#include "core/text/case.h"

namespace velto::rastr_expr {

enum class FunctionGroup { Math, Conversion, Aggregate };

struct FunctionInfo {
  std::string_view name;  // lower case
  FunctionGroup group;
  std::span<const int> arg_counts;  // allowed counts, ascending
};

// FUNCTION_ARG_COUNTS: every function of the three groups.
std::span<const FunctionInfo> function_table();
// The function of that name in any case, or null.
const FunctionInfo* find_function(std::string_view name);

// SPECIAL_FUNCTIONS, written with "#", lower case.
std::span<const std::string_view> special_functions();
bool is_special_function(std::string_view name_with_hash);

// COMPARISON_OPERATORS.
std::span<const std::string_view> comparison_operators();
bool is_comparison_operator(std::string_view op);

// Function and keyword names are ASCII.
using text::ascii_lower;

}  // namespace velto::rastr_expr
