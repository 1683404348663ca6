#pragma once
// The restricted expression language of conditions, evaluated after the links have been replaced:
// numbers, True, False, quoted texts, the operators not == != < <= =< > >= => | ^ & + - * / and
// parentheses. No names, calls, attributes or indexing. Whole numbers are 64-bit and checked: an
// overflow is a fault, never undefined behaviour.
//
// Precedence, loosest first: not; comparisons (chained); |; ^; &; + -; * /; unary - +.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace velto::rastr {

// A fault of the text or of its evaluation; what() is the reason in Russian.
class ConditionFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value of the language: truth value, whole number, fractional number or text.
using ConditionValue = std::variant<bool, std::int64_t, double, std::string>;

// Deepest nesting of parentheses and prefix operators the evaluator accepts.
inline constexpr int CONDITION_MAX_DEPTH = 200;

// The value of the whole expression; ConditionFault on any fault.
ConditionValue evaluate_condition_expression(std::string_view text);
// The truth of a value: a number when not zero, a text when not empty.
bool condition_truth(const ConditionValue& value);

}  // namespace velto::rastr
