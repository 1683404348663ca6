/*
 * Computes the value of a condition text in two passes. tokenize cuts the whole text into tokens
 * closed by an End token, then Parser walks them by recursive descent and calculates as it goes,
 * without building a tree. Each grammar level calls the next tighter one, from not_expr through
 * comparison, binary and unary to primary, which returns to not_expr inside parentheses. As the
 * first pass ends before the second starts, an unreadable character is reported ahead of any fault
 * of calculation. Faults in either pass leave as ConditionFault, and nothing is kept between
 * calls.
 */
#include "infrastructure/rastr/rastr_model_formulas/condition_expression.h"

#include <charconv>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "core/text/number_text.h"

namespace velto::rastr {
namespace {

// Literal stands for True and False. The word not is an Op, like the sign operators, and End marks
// the end of the list.
enum class Kind { Number, Literal, Text, Op, LParen, RParen, End };

struct Token {
  Kind kind = Kind::End;
  std::string text;  // the operator or the text as written
  // Carries meaning for Number, Literal and Text only; the other kinds hold false as a filler.
  ConditionValue value = false;
  std::size_t pos = 0;  // 1-based byte position, for messages
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Bytes from 0x80 up count as letters, so a Cyrillic word in UTF-8 is gathered whole and quoted
// whole in the message. The parameter must stay unsigned: as a signed char such bytes are negative
// and would fail the test.
bool word_start(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80; }
bool word_char(unsigned char c) { return word_start(c) || is_digit(static_cast<char>(c)); }

// Being noreturn, it may end a branch of a function that returns a value.
[[noreturn]] void fault(const std::string& reason) { throw ConditionFault(reason); }

// Expects digits without a sign, as the scanner leaves the sign to unary. So 9223372036854775808
// is a fault even after a minus, because the number is read before the minus is applied.
ConditionValue parse_number(std::string_view digits, bool fractional, std::size_t pos) {
  if (!fractional) {
    std::int64_t whole = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), whole);
    if (ec == std::errc() && end == digits.data() + digits.size()) return whole;
    fault(fmt::format("Слишком большое целое число {} (позиция {})", digits, pos));
  }
  double number = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (end != digits.data() + digits.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
    fault(fmt::format("Неверное число {} (позиция {})", digits, pos));
  return number;
}

std::vector<Token> tokenize(std::string_view s) {
  // The first match wins, so the two-character operators must come before the one-character ones;
  // otherwise "<=" would be read as "<" and the "=" left over would be a fault. A single "=" is
  // not an operator.
  static constexpr std::string_view kOps[] = {"==", "!=", "<=", "=<", ">=", "=>", "<", ">",
                                              "|",  "^",  "&",  "+",  "-",  "*",  "/"};
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    const std::size_t pos = i + 1;
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    if (c == '(' || c == ')') {
      out.push_back({c == '(' ? Kind::LParen : Kind::RParen, std::string(1, c), false, pos});
      ++i;
      continue;
    }
    if (c == '\'' || c == '"') {
      // There are no escapes: a text runs to the next quote of the same sort, and the other sort
      // may stand inside it.
      const std::size_t close = s.find(c, i + 1);
      if (close == std::string_view::npos) fault(fmt::format("Не закрыта кавычка {} (позиция {})", c, pos));
      // The token text keeps its quotes for messages, while the value is what stands between them
      // and may be empty.
      out.push_back({Kind::Text, std::string(s.substr(i, close - i + 1)),
                     std::string(s.substr(i + 1, close - i - 1)), pos});
      i = close + 1;
      continue;
    }
    // A leading dot starts a number only before a digit: ".5" is read, a lone "." is an invalid
    // character.
    if (is_digit(c) || (c == '.' && i + 1 < s.size() && is_digit(s[i + 1]))) {
      std::size_t j = i;
      bool fractional = false;
      while (j < s.size() && is_digit(s[j])) ++j;
      // A dot is enough to make the number fractional, even with no digits after it: "5" is whole,
      // "5." is fractional.
      if (j < s.size() && s[j] == '.') {
        fractional = true;
        ++j;
        while (j < s.size() && is_digit(s[j])) ++j;
      }
      if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        std::size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        // The exponent is taken only if a digit follows. In "2e3" j moves past it; in "2e+" j
        // stays at the e and the check below rejects the number.
        if (k < s.size() && is_digit(s[k])) {
          fractional = true;
          while (k < s.size() && is_digit(s[k])) ++k;
          j = k;
        }
      }
      // A letter right after the digits is a fault, so "12abc" is not split into a number and a
      // word.
      if (j < s.size() && word_char(static_cast<unsigned char>(s[j])))
        fault(fmt::format("Неверное число {} (позиция {})", s.substr(i, j - i + 1), pos));
      std::string_view digits = s.substr(i, j - i);
      std::string owned(digits);
      // Only the copy to be parsed gets the zero, ".5" becoming "0.5"; messages show the number as
      // written.
      if (owned.front() == '.') owned.insert(owned.begin(), '0');
      out.push_back({Kind::Number, std::string(digits), parse_number(owned, fractional, pos), pos});
      i = j;
      continue;
    }
    if (word_start(static_cast<unsigned char>(c))) {
      std::size_t j = i;
      while (j < s.size() && word_char(static_cast<unsigned char>(s[j]))) ++j;
      const std::string word(s.substr(i, j - i));
      // The comparison is exact in case: "true" or "NOT" falls through to the fault.
      if (word == "True" || word == "False")
        out.push_back({Kind::Literal, word, word == "True", pos});
      else if (word == "not")
        out.push_back({Kind::Op, word, false, pos});
      else
        fault(fmt::format("Недопустимое слово «{}» (позиция {}): допускаются только числа, True, False, "
                          "тексты в кавычках и операторы",
                          word, pos));
      i = j;
      continue;
    }
    bool matched = false;
    for (const std::string_view op : kOps) {
      if (s.substr(i, op.size()) == op) {
        out.push_back({Kind::Op, std::string(op), false, pos});
        i += op.size();
        matched = true;
        break;
      }
    }
    if (!matched) {
      std::size_t end = i + 1;
      while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
      fault(fmt::format("Недопустимый символ «{}» (позиция {})", s.substr(i, end - i), pos));
    }
  }
  // Its position is one past the last byte, so messages can point at the end. The parser relies on
  // this token being there, since peek does no bounds check.
  out.push_back({Kind::End, "", false, s.size() + 1});
  return out;
}

bool is_text_result(const ConditionValue& v) { return std::holds_alternative<std::string>(v); }
bool is_fraction(const ConditionValue& v) { return std::holds_alternative<double>(v); }
// Truth values and whole numbers as a whole number (True 1, False 0).
std::int64_t whole(const ConditionValue& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  return std::get<std::int64_t>(v);
}
// Must not be given a text, as whole would throw std::bad_variant_access; callers test for texts
// first. Whole numbers beyond 2^53 may be rounded.
double fraction(const ConditionValue& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  return static_cast<double>(whole(v));
}

std::string kind_name(const ConditionValue& v) {
  // The cases follow the order of the alternatives in ConditionValue; reordering that variant
  // means changing this switch and condition_truth.
  switch (v.index()) {
    case 0: return "логическое";
    case 1: return "целое";
    case 2: return "дробное";
    default: return "текст";
  }
}

[[noreturn]] void operand_fault(const std::string& op, const ConditionValue& a, const ConditionValue& b) {
  fault(fmt::format("Оператор «{}» не применим к значениям типов {} и {}", op, kind_name(a), kind_name(b)));
}

ConditionValue arithmetic(const std::string& op, const ConditionValue& a, const ConditionValue& b) {
  if (is_text_result(a) || is_text_result(b)) operand_fault(op, a, b);
  // Division is always fractional, even for whole operands: 7 / 2 is 3.5 and 4 / 2 is 2.0. False
  // as a divisor counts as zero.
  if (op == "/") {
    const double divisor = fraction(b);
    if (divisor == 0) fault("Деление на ноль");
    return fraction(a) / divisor;
  }
  // One fractional operand makes the result fractional, and the overflow check below does not
  // apply. Any operator other than "+" and "-" is taken as "*" here, so callers must pass
  // arithmetic operators only.
  if (is_fraction(a) || is_fraction(b)) {
    const double x = fraction(a);
    const double y = fraction(b);
    return op == "+" ? x + y : op == "-" ? x - y : x * y;
  }
  const std::int64_t x = whole(a);
  const std::int64_t y = whole(b);
  std::int64_t r = 0;
  // Truth values count as 1 and 0, so True + True is 2. The builtins report overflow instead of
  // letting the signed calculation overflow.
  const bool overflow = op == "+"   ? __builtin_add_overflow(x, y, &r)
                        : op == "-" ? __builtin_sub_overflow(x, y, &r)
                                    : __builtin_mul_overflow(x, y, &r);
  if (overflow) fault(fmt::format("Переполнение целого числа в операции «{}»", op));
  return r;
}

ConditionValue bitwise(const std::string& op, const ConditionValue& a, const ConditionValue& b) {
  const auto* x = std::get_if<bool>(&a);
  const auto* y = std::get_if<bool>(&b);
  // Two truth values give a truth value. Mixed with a whole number they are calculated bit by bit:
  // True & 2 is 1 & 2, that is 0, although both operands are true on their own.
  if (x && y) return op == "&" ? (*x && *y) : op == "|" ? (*x || *y) : (*x != *y);
  if (is_text_result(a) || is_text_result(b) || is_fraction(a) || is_fraction(b)) operand_fault(op, a, b);
  const std::int64_t p = whole(a);
  const std::int64_t q = whole(b);
  return op == "&" ? (p & q) : op == "|" ? (p | q) : (p ^ q);
}

bool compare(const std::string& op, const ConditionValue& a, const ConditionValue& b) {
  const bool equality = op == "==" || op == "!=";
  int order = 0;  // -1, 0, 1; 2 for unordered (text against number, NaN)
  if (is_text_result(a) || is_text_result(b)) {
    if (!(is_text_result(a) && is_text_result(b))) {
      // A text never equals a number, so '5' == 5 is False and '5' != 5 is True; asking which is
      // greater is a fault.
      if (equality) return op == "!=";
      operand_fault(op, a, b);
    }
    // Texts are ordered byte by byte, not by numeric value: '10' is less than '9'.
    const int c = std::get<std::string>(a).compare(std::get<std::string>(b));
    order = c < 0 ? -1 : c > 0 ? 1 : 0;
  } else if (!is_fraction(a) && !is_fraction(b)) {
    const std::int64_t x = whole(a);
    const std::int64_t y = whole(b);
    order = x < y ? -1 : x > y ? 1 : 0;
  } else {
    const double x = fraction(a);
    const double y = fraction(b);
    order = x < y ? -1 : x > y ? 1 : x == y ? 0 : 2;
  }
  if (op == "==") return order == 0;
  if (op == "!=") return order != 0;
  // Reached with NaN: it is unequal to everything, and each ordering comparison with it is false.
  if (order == 2) return false;
  if (op == "<") return order < 0;
  if (op == ">") return order > 0;
  if (op == "<=" || op == "=<") return order <= 0;
  return order >= 0;  // ">=" "=>"
}

class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  ConditionValue parse() {
    if (peek().kind == Kind::End) fault("Пустое выражение");
    ConditionValue value = not_expr();
    // A complete expression must use up all tokens; in "1 2" the 2 is left over and reported.
    if (peek().kind != Kind::End) unexpected();
    return value;
  }

 private:
  const Token& peek() const { return tokens_[at_]; }
  bool is_op(std::string_view op) const { return peek().kind == Kind::Op && peek().text == op; }
  // Called only when the current token is not End, which keeps at_ within the list.
  Token take() { return tokens_[at_++]; }

  [[noreturn]] void unexpected() const {
    if (peek().kind == Kind::End) fault(fmt::format("Неожиданный конец выражения (позиция {})", peek().pos));
    fault(fmt::format("Неожиданный элемент «{}» (позиция {})", peek().text, peek().pos));
  }

  // Counts the nesting for the lifetime of the object, so that deep input ends in a fault and not
  // in stack exhaustion. A pair of parentheses costs two, one in not_expr and one in unary, and
  // the outermost expression also costs two: 99 nested pairs reach 200 and pass, 100 fail. If the
  // constructor throws, the destructor does not run, but the parser is abandoned then anyway.
  struct Depth {
    explicit Depth(int& d) : d_(d) {
      if (++d_ > CONDITION_MAX_DEPTH) fault("Слишком глубокая вложенность выражения");
    }
    ~Depth() { --d_; }
    int& d_;
  };

  ConditionValue not_expr() {
    Depth guard(depth_);
    if (is_op("not")) {
      take();
      // Applies to the whole comparison after it: not 1 == 2 is not (1 == 2), so True. It is
      // accepted at the start of an expression, after another not or after "(", so 1 == not 2 is a
      // fault.
      return !condition_truth(not_expr());
    }
    return comparison();
  }

  static bool is_comparison(const Token& t) {
    return t.kind == Kind::Op && (t.text == "==" || t.text == "!=" || t.text == "<" || t.text == "<=" ||
                                  t.text == "=<" || t.text == ">" || t.text == ">=" || t.text == "=>");
  }

  ConditionValue comparison() {
    // "&" and "|" bind tighter than comparisons: 1 == 1 & 2 == 2 is read as 1 == (1 & 2) == 2 and
    // gives False, so comparisons joined by "&" need parentheses.
    ConditionValue left = binary(0);
    if (!is_comparison(peek())) return left;
    bool result = true;
    while (is_comparison(peek())) {
      const std::string op = take().text;
      ConditionValue right = binary(0);
      // A chain compares neighbours: 1 < 2 < 3 tests 1 < 2 and 2 < 3. After a false link the
      // remaining comparisons are skipped, but their operands are still calculated, so a division
      // by zero there remains a fault.
      if (result) result = compare(op, left, right);
      left = std::move(right);
    }
    return result;
  }

  // Levels from loosest: "|", "^", "&", "+ -", "* /".
  ConditionValue binary(int level) {
    if (level == 5) return unary();
    ConditionValue left = binary(level + 1);
    // The loop groups from the left: 10 - 4 - 3 is (10 - 4) - 3, that is 3.
    while (peek().kind == Kind::Op && in_level(level, peek().text)) {
      const std::string op = take().text;
      ConditionValue right = binary(level + 1);
      left = level <= 2 ? bitwise(op, left, right) : arithmetic(op, left, right);
    }
    return left;
  }

  static bool in_level(int level, const std::string& op) {
    switch (level) {
      case 0: return op == "|";
      case 1: return op == "^";
      case 2: return op == "&";
      case 3: return op == "+" || op == "-";
      default: return op == "*" || op == "/";
    }
  }

  ConditionValue unary() {
    Depth guard(depth_);
    if (is_op("-") || is_op("+")) {
      const std::string op = take().text;
      ConditionValue v = unary();
      if (is_text_result(v)) fault(fmt::format("Унарный «{}» не применим к тексту", op));
      // A sign turns a truth value into a whole number: +True is 1 and -True is -1.
      if (op == "+") return is_fraction(v) ? v : ConditionValue{whole(v)};
      if (is_fraction(v)) return -std::get<double>(v);
      const std::int64_t w = whole(v);
      std::int64_t r = 0;
      // Only the smallest 64-bit number fails here, as in -(-9223372036854775807 - 1).
      if (__builtin_sub_overflow(std::int64_t{0}, w, &r)) fault("Переполнение целого числа в операции «-»");
      return r;
    }
    return primary();
  }

  ConditionValue primary() {
    const Token& t = peek();
    switch (t.kind) {
      case Kind::Number:
      case Kind::Literal:
      case Kind::Text: return take().value;
      case Kind::LParen: {
        take();
        if (peek().kind == Kind::RParen) unexpected();
        // Starts again at the loosest level, so not and comparisons are allowed inside
        // parentheses.
        ConditionValue v = not_expr();
        if (peek().kind != Kind::RParen) {
          if (peek().kind == Kind::End) fault("Не закрыта скобка «(»");
          unexpected();
        }
        take();
        return v;
      }
      default: unexpected();
    }
  }

  std::vector<Token> tokens_;
  std::size_t at_ = 0;
  int depth_ = 0;
};

}  // namespace

// A text is judged by its length alone, so '0' and 'False' are true.
bool condition_truth(const ConditionValue& value) {
  switch (value.index()) {
    case 0: return std::get<bool>(value);
    case 1: return std::get<std::int64_t>(value) != 0;
    case 2: return std::get<double>(value) != 0;
    default: return !std::get<std::string>(value).empty();
  }
}

ConditionValue evaluate_condition_expression(std::string_view text) { return Parser(tokenize(text)).parse(); }

}  // namespace velto::rastr
