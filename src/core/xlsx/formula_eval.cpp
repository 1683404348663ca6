/*
 * Computes a formula's value while reading it, by recursive descent over the characters and with
 * no syntax tree. Each grammar method parses its tighter operands first, combines them at once and
 * leaves the read position after what it took. References stay unread until an operator, a
 * function or the final result needs their cells, which come through FormulaCells. Failure has two
 * forms: a spreadsheet error is an ordinary value passed on by operators, while FormulaNotKnown is
 * thrown, abandons the whole formula and becomes an empty optional in evaluate_formula.
 */
#include "core/xlsx/formula_eval.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace velto::xlsx {
namespace {

// Thrown where the formula leaves what is known: the formula gets no value.
struct FormulaNotKnown {};

const FormulaError kFormulaDivisionByZero{"#DIV/0!"};
const FormulaError kFormulaWrongType{"#VALUE!"};
const FormulaError kFormulaBadNumber{"#NUM!"};

// A rectangle that a function takes as a whole.
constexpr std::uint64_t kFormulaMaxRangeCells = 1'000'000;
// Nesting of parentheses and signs, far beyond what formulas of people and programs hold.
constexpr int kFormulaMaxNesting = 200;

// An operand not read yet. The sheet is empty when the formula names none; the block includes both
// corners, and reference() orders them so that first is the upper left one.
struct FormulaReference {
  std::string sheet;
  CellRangeRef block;
  bool single() const { return block.first == block.last; }
};

using FormulaOperand = std::variant<FormulaValue, FormulaReference>;

// A number, or the error that a spreadsheet program gives in its place.
struct FormulaNumber {
  // Has meaning only while error is empty, so callers test error first.
  double value = 0.0;
  std::optional<FormulaError> error;
};

// Compares directly instead of calling std::isdigit, which must not be given the negative values
// that UTF-8 bytes have where char is signed.
bool formula_eval_is_digit(char c) { return c >= '0' && c <= '9'; }

// Sums with the cancellation rule of spreadsheet programs: a difference within the last bits of the
// operands is 0, not 1e-16.
bool formula_nearly_equal(double a, double b) {
  if (a == b) return true;
  // The factor is 2^-48, about 3.6e-15, relative to a. For 0.30000000000000004 and 0.3 the
  // difference is about 5.6e-17 and the limit about 1.1e-15, so they count as equal.
  return std::fabs(a - b) < std::fabs(a) * (1.0 / (16777216.0 * 16777216.0));
}

double formula_add(double a, double b) {
  // Only operands of opposite sign can cancel, so b is negated to compare magnitudes. 0.1+0.2-0.3
  // gives 0 here, while a tiny number added to a large one of the same sign is never turned into
  // 0.
  if (((a < 0.0 && b > 0.0) || (b < 0.0 && a > 0.0)) && formula_nearly_equal(a, -b)) return 0.0;
  return a + b;
}

// A text as a number where spreadsheet programs agree on it: an integer, with an exponent or not.
// A text without digits is no number anywhere ("#VALUE!"); others (decimals, dates, percentages)
// depend on the program and its locale.
FormulaNumber formula_text_as_number(const std::string& text) {
  // An empty text has no digits either and ends here as "#VALUE!".
  if (std::none_of(text.begin(), text.end(), formula_eval_is_digit)) return {0.0, kFormulaWrongType};
  std::size_t i = 0;
  // A leading plus is not skipped, so "+5" finds no digits at this place and is given up as not
  // known; std::from_chars would not accept the plus either.
  if (i < text.size() && text[i] == '-') ++i;
  const std::size_t digits = i;
  while (i < text.size() && formula_eval_is_digit(text[i])) ++i;
  if (i == digits) throw FormulaNotKnown{};
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponent = i;
    while (i < text.size() && formula_eval_is_digit(text[i])) ++i;
    if (i == exponent) throw FormulaNotKnown{};
  }
  // Whatever follows the integer ends here: "1.5", "12%" and "5 " all contain digits but stop
  // short of the end.
  if (i != text.size()) throw FormulaNotKnown{};
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A text such as "1e999" has the right form but does not fit a double.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) throw FormulaNotKnown{};
  return {value, std::nullopt};
}

// An empty cell counts as 0 and a truth value as 1 or 0. Errors travel in the result; only a text
// can throw.
FormulaNumber formula_as_number(const FormulaValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return {};
  if (const auto* d = std::get_if<double>(&value)) return {*d, std::nullopt};
  if (const auto* b = std::get_if<bool>(&value)) return {*b ? 1.0 : 0.0, std::nullopt};
  if (const auto* s = std::get_if<std::string>(&value)) return formula_text_as_number(*s);
  return {0.0, std::get<FormulaError>(value)};
}

// Turns overflow and NaN into "#NUM!", so that no infinite or undefined number reaches a later
// operator.
FormulaValue formula_number_result(double value) {
  if (!std::isfinite(value)) return kFormulaBadNumber;
  return value;
}

// Good for one run(), since the read position is never reset. It keeps a view of the text and a
// reference to the cells, so both must outlive it.
class FormulaEvaluator {
 public:
  FormulaEvaluator(std::string_view text, FormulaCells& cells) : text_(text), cells_(cells) {}

  FormulaValue run() {
    skip_spaces();
    if (peek() == '=') {
      ++at_;
      skip_spaces();
    }
    const FormulaOperand result = expression();
    skip_spaces();
    // Leftover text means that the grammar did not understand the formula: in "=A1 B1" reading
    // stops before B1. Without this check the value of A1 would pass for the result.
    if (at_ != text_.size()) throw FormulaNotKnown{};
    FormulaValue value = scalar(result);
    // A formula showing an empty cell shows 0.
    if (std::holds_alternative<std::monostate>(value)) return 0.0;
    return value;
  }

 private:
  // Gives '\0' past the end, so the parser can look ahead without checking bounds.
  char peek(std::size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }
  void skip_spaces() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r')) ++at_;
  }
  // Skips spaces even when the character does not match. Code that allows no space, as before "!"
  // or the parenthesis of a function, uses peek() instead.
  bool take(char c) {
    skip_spaces();
    if (peek() != c) return false;
    ++at_;
    return true;
  }

  // ---- values of operands ----

  FormulaValue cell(const std::string& sheet, CellRef ref) {
    std::optional<FormulaValue> value = cells_.value(sheet, ref);
    // No value for one cell makes the whole formula not known; an empty cell is different and
    // arrives as std::monostate.
    if (!value) throw FormulaNotKnown{};
    return std::move(*value);
  }

  // An operand where one value is needed; a rectangle there would need the implicit intersection.
  FormulaValue scalar(const FormulaOperand& operand) {
    if (const auto* value = std::get_if<FormulaValue>(&operand)) return *value;
    const auto& reference = std::get<FormulaReference>(operand);
    if (!reference.single()) throw FormulaNotKnown{};
    return cell(reference.sheet, reference.block.first);
  }

  FormulaNumber number(const FormulaOperand& operand) { return formula_as_number(scalar(operand)); }

  // Keeps an error already stored, so calling it for the left operand first lets the left error
  // win. The returned text has no meaning once error is set.
  std::string text(const FormulaOperand& operand, std::optional<FormulaError>& error) {
    const FormulaValue value = scalar(operand);
    if (std::holds_alternative<std::monostate>(value)) return {};
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* e = std::get_if<FormulaError>(&value)) {
      if (!error) error = *e;
      return {};
    }
    if (const auto* d = std::get_if<double>(&value)) {
      // Only whole numbers print alike everywhere; the truth values are named in the user's language.
      if (std::fabs(*d) < 1e15 && *d == std::trunc(*d)) return std::to_string(static_cast<std::int64_t>(*d));
    }
    throw FormulaNotKnown{};
  }

  // ---- grammar, from the loosest operator to the tightest ----

  FormulaOperand expression() {
    FormulaOperand left = concatenation();
    skip_spaces();
    if (peek() == '=' || peek() == '<' || peek() == '>') throw FormulaNotKnown{};  // comparisons
    return left;
  }

  // Both sides are sums, so "a"&1+2 adds first and gives "a3".
  FormulaOperand concatenation() {
    FormulaOperand left = sum();
    while (take('&')) {
      const FormulaOperand right = sum();
      std::optional<FormulaError> error;
      std::string joined = text(left, error);
      joined += text(right, error);
      left = error ? FormulaValue{*error} : FormulaValue{std::move(joined)};
    }
    return left;
  }

  // The loop groups from the left: 10-4-3 is (10-4)-3 = 3. Subtraction is passed on as adding the
  // negated right operand, so the cancellation rule in formula_add covers both operators.
  FormulaOperand sum() {
    FormulaOperand left = product();
    for (;;) {
      skip_spaces();
      const char op = peek();
      if (op != '+' && op != '-') return left;
      ++at_;
      const FormulaOperand right = product();
      left = arithmetic(left, right, [](double a, double b) -> FormulaValue {
        return formula_number_result(formula_add(a, b));
      }, op == '-');
    }
  }

  FormulaOperand product() {
    FormulaOperand left = power();
    for (;;) {
      skip_spaces();
      const char op = peek();
      if (op != '*' && op != '/') return left;
      ++at_;
      const FormulaOperand right = power();
      if (op == '*') {
        left = arithmetic(left, right, [](double a, double b) -> FormulaValue { return formula_number_result(a * b); });
      } else {
        left = arithmetic(left, right, [](double a, double b) -> FormulaValue {
          // Tested before dividing, since a/0 would otherwise come out infinite or NaN and be
          // reported as "#NUM!".
          if (b == 0.0) return kFormulaDivisionByZero;
          return formula_number_result(a / b);
        });
      }
    }
  }

  // Groups from the left, so 2^3^2 is (2^3)^2 = 64. Signs bind tighter than the power: -2^2 is 4,
  // and 2^-1 needs no parentheses.
  FormulaOperand power() {
    FormulaOperand left = percent();
    while (take('^')) {
      const FormulaOperand right = percent();
      left = arithmetic(left, right, [](double a, double b) -> FormulaValue {
        if (a == 0.0 && b == 0.0) throw FormulaNotKnown{};  // programs differ on 0^0
        // std::pow would give infinity here, which formula_number_result would report as "#NUM!".
        if (a == 0.0 && b < 0.0) return kFormulaDivisionByZero;
        if (a < 0.0 && b != std::trunc(b)) return kFormulaBadNumber;
        return formula_number_result(std::pow(a, b));
      });
    }
    return left;
  }

  FormulaOperand percent() {
    FormulaOperand value = unary();
    // Percent signs may repeat: 50%% is 50/100/100 = 0.005.
    while (take('%')) {
      const FormulaNumber n = number(value);
      value = n.error ? FormulaValue{*n.error} : formula_number_result(n.value / 100.0);
    }
    return value;
  }

  // Counts one level of nesting while it lives.
  struct Nested {
    explicit Nested(int& depth) : depth_(depth) {
      // When this throws, the destructor does not run and depth_ stays raised; that does no harm,
      // as the exception ends the evaluation.
      if (++depth_ > kFormulaMaxNesting) throw FormulaNotKnown{};
    }
    ~Nested() { --depth_; }
    int& depth_;
  };

  FormulaOperand unary() {
    const Nested nested(depth_);
    skip_spaces();
    if (peek() == '-' || peek() == '+') {
      const bool negate = peek() == '-';
      ++at_;
      // Calls itself to accept a run of signs, so --5 is 5. The nesting limit bounds this
      // recursion too.
      const FormulaOperand operand = unary();
      const FormulaNumber n = number(operand);
      if (n.error) return FormulaValue{*n.error};
      // Adding 0.0 turns the negative zero that negating 0 produces into a plain 0.
      return FormulaValue{negate ? -n.value + 0.0 : n.value};
    }
    return primary();
  }

  template <class Op>
  FormulaOperand arithmetic(const FormulaOperand& left, const FormulaOperand& right, Op op, bool subtract = false) {
    // Both operands are read before either error is looked at, so a right operand that is not
    // known abandons the formula even if the left one is an error. Between two errors the left one
    // wins.
    const FormulaNumber a = number(left);
    const FormulaNumber b = number(right);
    if (a.error) return FormulaValue{*a.error};
    if (b.error) return FormulaValue{*b.error};
    return op(a.value, subtract ? -b.value : b.value);
  }

  FormulaOperand primary() {
    // A parenthesis or function call costs two levels, one in unary() and one here. A number
    // inside 99 parentheses uses 99*2+2 = 200 levels and still passes.
    const Nested nested(depth_);
    skip_spaces();
    const char c = peek();
    if (c == '(') {
      ++at_;
      // The operand is returned unread, so a rectangle in parentheses still reaches a function
      // such as SUM as a reference.
      FormulaOperand inner = expression();
      if (!take(')')) throw FormulaNotKnown{};
      return inner;
    }
    if (c == '"') return FormulaValue{string_literal()};
    // Must come before word(), which also accepts digits and dots and would swallow the number as
    // a name.
    if (formula_eval_is_digit(c) || c == '.') return FormulaValue{number_literal()};
    if (c == '\'') {
      std::string sheet = quoted_sheet();
      if (peek() != '!') throw FormulaNotKnown{};
      ++at_;
      return reference(std::move(sheet), word());
    }
    std::string name = word();
    if (name.empty()) throw FormulaNotKnown{};
    // Tested before the truth values, so TRUE followed by a parenthesis is treated as a function
    // name, and function() does not know it.
    if (peek() == '(') {
      ++at_;
      return function(name);
    }
    if (peek() == '!') {
      ++at_;
      return reference(std::move(name), word());
    }
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
    if (upper == "TRUE") return FormulaValue{true};
    if (upper == "FALSE") return FormulaValue{false};
    return reference({}, std::move(name));
  }

  // Letters (any UTF-8 ones too), digits, "_", "." and "$": names of cells, functions and sheets.
  std::string word() {
    const std::size_t start = at_;
    while (at_ < text_.size()) {
      const auto ch = static_cast<unsigned char>(text_[at_]);
      // The characters left out end the word: ":", "!", "(" and the operators, so A1-B1 splits at
      // the minus. The unsigned type keeps UTF-8 bytes valid for std::isalnum.
      if (std::isalnum(ch) || ch == '_' || ch == '.' || ch == '$' || ch >= 0x80) ++at_;
      else break;
    }
    return std::string(text_.substr(start, at_ - start));
  }

  std::string quoted_sheet() {
    ++at_;  // the opening apostrophe
    std::string name;
    while (at_ < text_.size()) {
      if (text_[at_] == '\'') {
        if (peek(1) != '\'') {
          ++at_;
          return name;
        }
        // Skips the first of two apostrophes and lets the line below append the second: 'It''s'
        // gives It's.
        ++at_;
      }
      name += text_[at_++];
    }
    throw FormulaNotKnown{};
  }

  // A doubled quote stands for one, so "a""b" gives a"b. Spaces are copied as they are, since
  // nothing here skips them.
  std::string string_literal() {
    ++at_;  // the opening quote
    std::string value;
    while (at_ < text_.size()) {
      if (text_[at_] == '"') {
        if (peek(1) != '"') {
          ++at_;
          return value;
        }
        ++at_;
      }
      value += text_[at_++];
    }
    throw FormulaNotKnown{};
  }

  double number_literal() {
    const std::size_t start = at_;
    while (formula_eval_is_digit(peek())) ++at_;
    if (peek() == '.') ++at_;
    while (formula_eval_is_digit(peek())) ++at_;
    // Takes the "e" only when digits follow. Otherwise it stays unread, and the formula fails on
    // the leftover.
    if ((peek() == 'e' || peek() == 'E') &&
        (formula_eval_is_digit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && formula_eval_is_digit(peek(2))))) {
      // Passes the "e" and the sign or first digit after it.
      at_ += 2;
      while (formula_eval_is_digit(peek())) ++at_;
    }
    const std::string_view digits = text_.substr(start, at_ - start);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A lone "." also gets this far and fails here, as does a number too large for a double.
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) throw FormulaNotKnown{};
    return value;
  }

  FormulaOperand reference(std::string sheet, const std::string& first) {
    const std::optional<CellRef> from = CellRef::try_parse(first);
    if (!from) throw FormulaNotKnown{};  // a defined name, a whole row or column
    CellRef to = *from;
    if (peek() == ':') {
      ++at_;
      const std::optional<CellRef> last = CellRef::try_parse(word());
      if (!last) throw FormulaNotKnown{};
      to = *last;
    }
    // The corners may be written in any order: B3:A1 becomes A1:B3. single() and the loops in
    // numbers_of() rely on this order.
    const CellRangeRef block{{std::min(from->row, to.row), std::min(from->col, to.col)},
                             {std::max(from->row, to.row), std::max(from->col, to.col)}};
    return FormulaReference{std::move(sheet), block};
  }

  // ---- functions ----

  std::vector<FormulaOperand> arguments() {
    std::vector<FormulaOperand> list;
    // The opening parenthesis is already taken, so a closing one here means an empty list;
    // function() decides whether that is allowed.
    if (take(')')) return list;
    do {
      skip_spaces();
      if (peek() == ',' || peek() == ')') throw FormulaNotKnown{};  // an empty argument
      list.push_back(expression());
    } while (take(','));
    if (!take(')')) throw FormulaNotKnown{};
    return list;
  }

  // The numbers of the arguments as the aggregate functions take them: of a reference only the number
  // cells (texts and empty cells left out), a value given directly as a number.
  std::optional<FormulaError> numbers_of(const std::vector<FormulaOperand>& list, std::vector<double>& out) {
    // Remembered instead of thrown at once, because an error in a later cell or argument must
    // still win.
    bool truth_value = false;
    for (const FormulaOperand& argument : list) {
      if (const auto* reference = std::get_if<FormulaReference>(&argument)) {
        const CellRangeRef& block = reference->block;
        // Checked before any cell is read, with the product formed in 64 bits so that it cannot
        // wrap around. The limit holds for each argument, not for their total.
        if (std::uint64_t{block.rows()} * block.columns() > kFormulaMaxRangeCells) throw FormulaNotKnown{};
        for (std::uint32_t row = block.first.row; row <= block.last.row; ++row)
          for (std::uint32_t col = block.first.col; col <= block.last.col; ++col) {
            const FormulaValue value = cell(reference->sheet, {row, col});
            if (const auto* d = std::get_if<double>(&value)) out.push_back(*d);
            else if (const auto* e = std::get_if<FormulaError>(&value)) return *e;
            else if (std::holds_alternative<bool>(value)) truth_value = true;
          }
      } else {
        // A direct text or truth value is converted: SUM("5",TRUE) is 6, while a cell holding the
        // text "5" would add nothing.
        const FormulaNumber n = number(argument);
        if (n.error) return n.error;
        out.push_back(n.value);
      }
    }
    // Excel leaves truth values in references out, LibreOffice counts them as numbers; an error wins in both.
    if (truth_value) throw FormulaNotKnown{};
    return std::nullopt;
  }

  FormulaOperand function(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::toupper(ch); });
    // Arguments are parsed before the name is checked, so they are worked through even for a
    // function that is not known.
    const std::vector<FormulaOperand> list = arguments();
    if (name == "ABS") {
      if (list.size() != 1) throw FormulaNotKnown{};
      // Needs one value, so a rectangle makes ABS not known, unlike the aggregate functions below.
      const FormulaNumber n = number(list[0]);
      return n.error ? FormulaValue{*n.error} : FormulaValue{std::fabs(n.value)};
    }
    if (name != "SUM" && name != "MIN" && name != "MAX" && name != "AVERAGE") throw FormulaNotKnown{};
    if (list.empty()) throw FormulaNotKnown{};
    std::vector<double> numbers;
    if (const auto error = numbers_of(list, numbers)) return FormulaValue{*error};
    if (name == "MIN" || name == "MAX") {
      // The elements below may not be taken from an empty list; it arises when the referenced
      // cells hold no numbers.
      if (numbers.empty()) return FormulaValue{0.0};
      return FormulaValue{name == "MIN" ? *std::min_element(numbers.begin(), numbers.end())
                                        : *std::max_element(numbers.begin(), numbers.end())};
    }
    double total = 0.0;
    // Adding step by step applies the cancellation rule each time: SUM(0.1,0.2,-0.3) is 0.
    for (const double n : numbers) total = formula_add(total, n);
    if (name == "SUM") return formula_number_result(total);
    // Only AVERAGE gets here; SUM of no numbers has already returned 0. Without the test, 0/0
    // would be reported as "#NUM!".
    if (numbers.empty()) return FormulaValue{kFormulaDivisionByZero};
    return formula_number_result(total / static_cast<double>(numbers.size()));
  }

  std::string_view text_;
  // Index of the first character not read yet; it only moves forward.
  std::size_t at_ = 0;
  int depth_ = 0;
  FormulaCells& cells_;
};

}  // namespace

// An empty optional means not known, while a spreadsheet error is a proper result. Other
// exceptions, such as those from memory allocation, pass through to the caller.
std::optional<FormulaValue> evaluate_formula(std::string_view formula, FormulaCells& cells) {
  try {
    return FormulaEvaluator(formula, cells).run();
  } catch (const FormulaNotKnown&) {
    return std::nullopt;
  }
}

}  // namespace velto::xlsx
