/*
 * Holds the fixed tables of functions, special functions and comparison operators, and answers
 * lookups in them. Function and special names are lowered before a linear search, so the tables
 * themselves must stay in lower case. Results are views of, or pointers into, static data and stay
 * valid for the whole run.
 */
#include "core/rastr_expr/grammar.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/text/case.h"

namespace velto::rastr_expr {
namespace {

constexpr std::array<int, 1> kOne{1};
constexpr std::array<int, 1> kTwo{2};
constexpr std::array<int, 1> kThree{3};

// The counts are spans over the arrays above, so those must have static storage. "if" is absent
// because the parser treats it as a keyword.
constexpr std::array<FunctionInfo, 15> kFunctions{{
    {"sin", FunctionGroup::Math, kOne},
    {"cos", FunctionGroup::Math, kOne},
    {"tan", FunctionGroup::Math, kOne},
    {"acos", FunctionGroup::Math, kOne},
    {"asin", FunctionGroup::Math, kOne},
    {"atan2", FunctionGroup::Math, kTwo},
    {"abs", FunctionGroup::Math, kOne},
    {"sqrt", FunctionGroup::Math, kOne},
    {"str", FunctionGroup::Conversion, kOne},
    {"num", FunctionGroup::Conversion, kOne},
    {"cmplx", FunctionGroup::Conversion, kTwo},
    {"sum", FunctionGroup::Aggregate, kThree},
    {"max", FunctionGroup::Aggregate, kThree},
    {"min", FunctionGroup::Aggregate, kThree},
    {"val", FunctionGroup::Aggregate, kThree},
}};

constexpr std::array<std::string_view, 8> kSpecial{"#dp", "#dq", "#ib", "#iq", "#plb", "#ple", "#qlb", "#qle"};
constexpr std::array<std::string_view, 7> kComparison{"<", "=", ">", "~", "!=", "<=", ">="};

}  // namespace

std::span<const FunctionInfo> function_table() { return kFunctions; }

const FunctionInfo* find_function(std::string_view name) {
  const std::string lower = text::ascii_lower(name);
  for (const auto& f : kFunctions)
    if (f.name == lower) return &f;
  return nullptr;
}

std::span<const std::string_view> special_functions() { return kSpecial; }

// The name must include its "#": "#DP" matches, "DP" does not.
bool is_special_function(std::string_view name_with_hash) {
  const std::string lower = text::ascii_lower(name_with_hash);
  return std::find(kSpecial.begin(), kSpecial.end(), lower) != kSpecial.end();
}

std::span<const std::string_view> comparison_operators() { return kComparison; }

bool is_comparison_operator(std::string_view op) {
  return std::find(kComparison.begin(), kComparison.end(), op) != kComparison.end();
}

}  // namespace velto::rastr_expr
