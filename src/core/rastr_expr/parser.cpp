// Recursive descent over the token list, loosest binding first:
//   expression  := if-expr
//   if-expr     := "if" "(" expression ")" expression ":" expression | or-expr
//   or-expr     := and-expr { "|" and-expr }
//   and-expr    := comparison { "&" comparison }
//   comparison  := addition { ("<" | "=" | ">" | "~" | "!=" | "<=" | ">=") addition }
//   addition    := product { ("+" | "-") product }
//   product     := power { ("*" | "/") power }
//   power       := unary [ "^" power ]
//   unary       := ("+" | "-" | "!") unary | reference
//   reference   := primary { "." identifier }      (only after a column reference)
//   primary     := number | string | "(" expression ")" | special ["(" ")"] | if-expr
//                | identifier "(" [expression { "," expression }] ")" | identifier
// Every level answers whether what it read is a bare column reference.

#include <charconv>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "core/rastr_expr/grammar.h"
#include "core/rastr_expr/program.h"
#include "core/rastr_expr/syntax_error.h"
#include "core/rastr_expr/token.h"
#include "core/text/case.h"

namespace velto::rastr_expr {
namespace {

// The value of a number token; none when it is out of the range of a double.
std::optional<double> number_value(std::string_view text) {
  // Works on a copy, since a point may have to be removed.
  std::string digits(text);
  // "5." and "5.e3" are numbers; from_chars wants digits after the point.
  for (std::size_t i = 0; i < digits.size(); ++i)
    if (digits[i] == '.' && (i + 1 == digits.size() || digits[i + 1] < '0' || digits[i + 1] > '9')) {
      // Dropping the point keeps the value: "5." becomes "5" and "5.e3" becomes "5e3".
      digits.erase(i, 1);
      break;
    }
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A value such as 1e999 is reported as an error here, and so is any text left unread.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// Takes the token with its quotes. A typographic quote is three bytes in UTF-8, hence the 3 and 6
// below; no escapes are applied inside such quotes.
std::string string_value(std::string_view written) {
  if (written.front() != '"') return std::string(written.substr(3, written.size() - 6));  // typographic quotes
  std::string out;
  out.reserve(written.size());
  for (std::size_t i = 1; i + 1 < written.size(); ++i) {
    // The backslash is dropped and the next character taken literally, so \n gives the letter n.
    // The bound keeps the closing quote from being taken as escaped.
    if (written[i] == '\\' && i + 2 < written.size()) ++i;
    out += written[i];
  }
  return out;
}

// Counts 2 and 3 would read "2 или 3" in the error message.
std::string join_counts(std::span<const int> counts) {
  std::string out;
  for (int c : counts) out += (out.empty() ? "" : " или ") + std::to_string(c);
  return out;
}

// Walks the tokens once; each grammar method leaves index_ on the first token it did not consume.
// Operators are emitted after their operands, so 1 + 2 * 3 becomes 1, 2, 3, Mul, Add. With a null
// out_ the same checks run but nothing is emitted.
class Parser {
 public:
  Parser(const std::vector<SelectionToken>& tokens, Program* out) : tokens_(tokens), out_(out) {}

  // The whole text must be one expression, so a token left over before Eof is an error. A comma
  // here is taken for a decimal comma, as in "1,5".
  void parse_all() {
    expression();
    const SelectionToken& t = cur();
    switch (t.kind) {
      case TokenKind::Eof:
        return;
      case TokenKind::RParen:
        fail_at("Лишняя закрывающая скобка «)»", t.pos);
      case TokenKind::Comma:
        fail_at("Дробная часть числа отделяется точкой, не запятой", t.pos);
      default:
        fail_at(fmt::format("Ожидался оператор, найдено «{}»", t.value), t.pos);
    }
  }

 private:
  const SelectionToken& cur() const { return tokens_[index_]; }
  // On the last token this is the current token again.
  const SelectionToken& ahead() const { return tokens_[index_ + 1 < tokens_.size() ? index_ + 1 : index_]; }
  bool is_op(std::string_view op) const { return cur().kind == TokenKind::Op && cur().value == op; }
  bool is_if() const { return cur().kind == TokenKind::Ident && text::ascii_lower(cur().value) == "if"; }
  void next() {
    // Stays on the last token, so cur() remains valid however often this is called.
    if (index_ + 1 < tokens_.size()) ++index_;
  }

  // One more level of nesting, opened by the token at `pos`.
  class Nest {
   public:
    // Brackets, arguments, signs, right sides of "^" and the parts of an if each take a level,
    // which bounds the recursion. Chains of left-associative operators run in a loop and take
    // none.
    Nest(Parser& p, std::uint32_t pos) : p_(p) {
      if (++p_.depth_ > kMaxNesting)
        fail_at(fmt::format("Слишком глубокая вложенность выражения (более {} уровней)", kMaxNesting), pos);
    }
    ~Nest() { --p_.depth_; }

   private:
    Parser& p_;
  };

  // Returns the index of the new instruction so that its argument can be filled in later; 0 when
  // no code is built.
  std::uint32_t emit(OpCode op, std::uint32_t pos, std::string text = {}, double number = 0) {
    if (!out_) return 0;
    Instruction ins{op, pos};
    ins.text = std::move(text);
    ins.number = number;
    out_->code.push_back(std::move(ins));
    return static_cast<std::uint32_t>(out_->code.size() - 1);
  }
  void emit_operator(Operator oper, std::uint32_t pos) {
    if (!out_) return;
    Instruction ins{OpCode::Operate, pos};
    ins.oper = oper;
    out_->code.push_back(std::move(ins));
  }
  // The index the next instruction will get, used as a jump target or as the start of an argument.
  std::uint32_t here() const { return out_ ? static_cast<std::uint32_t>(out_->code.size()) : 0; }
  // Jumps go forward, so they are emitted before their target is known and completed here.
  void patch(std::uint32_t at, std::uint32_t target) {
    if (out_) out_->code[at].arg = target;
  }

  bool nested_expression(std::uint32_t opener_pos) {
    Nest nest(*this, opener_pos);
    return expression();
  }

  bool expression() {
    // The last branch of an if is a full expression and takes all that follows: in "if(a) b : c +
    // 1" the sum belongs to that branch.
    if (is_if()) {
      if_expression();
      return false;
    }
    return or_expression();
  }

  // Layout: condition, JumpIfFalse, first branch, Jump, second branch. With one instruction for
  // each part these are 0 to 4; JumpIfFalse gets target 4 and Jump gets 5, which may be one past
  // the end of the code.
  void if_expression() {
    const std::uint32_t if_pos = cur().pos;
    next();
    if (cur().kind != TokenKind::LParen) fail_at("После if ожидается «(»", cur().pos);
    next();
    nested_expression(if_pos);
    if (cur().kind != TokenKind::RParen) fail_at("Условие if должно закрываться «)»", cur().pos);
    next();
    const std::uint32_t jump_false = emit(OpCode::JumpIfFalse, if_pos);
    nested_expression(if_pos);
    const std::uint32_t jump_end = emit(OpCode::Jump, if_pos);
    if (cur().kind != TokenKind::Colon) fail_at("В if ожидается разделитель вариантов «:»", cur().pos);
    next();
    // Must come after the Jump is emitted, so that a false condition lands on the second branch
    // and not on the Jump.
    patch(jump_false, here());
    nested_expression(if_pos);
    patch(jump_end, here());
  }

  // One level of left-associative binary operators: operands of the next level joined by the
  // operators `code_of` knows.
  template <class CodeOf>
  bool binary_level(bool (Parser::*operand)(), CodeOf code_of) {
    bool ref = (this->*operand)();
    while (cur().kind == TokenKind::Op) {
      // An operator of a looser level ends the loop and is left for the caller to read.
      const std::optional<Operator> code = code_of(cur().value);
      if (!code) break;
      const std::uint32_t pos = cur().pos;
      next();
      (this->*operand)();
      // Emitting inside the loop groups to the left: 1 - 2 - 3 becomes 1, 2, Sub, 3, Sub.
      emit_operator(*code, pos);
      ref = false;
    }
    return ref;
  }

  bool or_expression() {
    return binary_level(&Parser::and_expression,
                        [](std::string_view op) { return op == "|" ? std::optional(Operator::Or) : std::nullopt; });
  }

  bool and_expression() {
    return binary_level(&Parser::comparison,
                        [](std::string_view op) { return op == "&" ? std::optional(Operator::And) : std::nullopt; });
  }

  static std::optional<Operator> comparison_code(std::string_view op) {
    if (!is_comparison_operator(op)) return std::nullopt;
    if (op == "=") return Operator::Eq;
    if (op == "!=") return Operator::Ne;
    if (op == "<") return Operator::Lt;
    if (op == ">") return Operator::Gt;
    if (op == "<=") return Operator::Le;
    if (op == ">=") return Operator::Ge;
    // Only "~" gets here. An operator added to the table without its own line above would also
    // compile to Like.
    return Operator::Like;
  }

  // Comparisons chain like other binary operators: a < b < c compares the result of a < b with c.
  bool comparison() { return binary_level(&Parser::addition, comparison_code); }

  bool addition() {
    return binary_level(&Parser::product, [](std::string_view op) -> std::optional<Operator> {
      if (op == "+") return Operator::Add;
      if (op == "-") return Operator::Sub;
      return std::nullopt;
    });
  }

  bool product() {
    return binary_level(&Parser::power, [](std::string_view op) -> std::optional<Operator> {
      if (op == "*") return Operator::Mul;
      if (op == "/") return Operator::Div;
      return std::nullopt;
    });
  }

  // The right side calls power again, so 2^3^2 becomes 2, 3, 2, Pow, Pow, that is 2^(3^2). The
  // left side is a unary, so a sign binds tighter: -2^2 is (-2)^2.
  bool power() {
    bool ref = unary();
    if (is_op("^")) {
      const std::uint32_t pos = cur().pos;
      next();
      Nest nest(*this, pos);
      power();
      emit_operator(Operator::Pow, pos);
      ref = false;
    }
    return ref;
  }

  bool unary() {
    if (is_op("+") || is_op("-") || is_op("!")) {
      const SelectionToken op = cur();
      next();
      Nest nest(*this, op.pos);
      // The operand is read first, fields included, so -a.b negates the field. A plus adds no
      // instruction.
      unary();
      if (op.value == "-") emit_operator(Operator::Negate, op.pos);
      if (op.value == "!") emit_operator(Operator::Not, op.pos);
      return false;
    }
    return reference();
  }

  // a.b.c becomes Column a, Field b, Field c. A bracketed (a).b is refused, since primary answers
  // false for brackets.
  bool reference() {
    const bool ref = primary();
    while (cur().kind == TokenKind::Dot) {
      if (!ref) fail_at("Оператор «.» можно применять только к идентификатору", cur().pos);
      next();
      if (cur().kind != TokenKind::Ident) fail_at("После «.» ожидается имя столбца", cur().pos);
      emit(OpCode::Field, cur().pos, std::string(cur().value));
      next();
    }
    return ref;
  }

  bool primary() {
    const SelectionToken t = cur();
    switch (t.kind) {
      case TokenKind::Number: {
        const auto value = number_value(t.value);
        if (!value) fail_at(fmt::format("Число «{}» вне допустимого диапазона", t.value), t.pos);
        emit(OpCode::PushNumber, t.pos, {}, *value);
        next();
        return false;
      }
      case TokenKind::String:
        emit(OpCode::PushString, t.pos, string_value(t.value));
        next();
        return false;
      case TokenKind::LParen:
        next();
        nested_expression(t.pos);
        if (cur().kind != TokenKind::RParen) fail_at("Не закрыта скобка «(»", cur().pos);
        next();
        return false;
      case TokenKind::SpecialFunction:
        special_function(t);
        return false;
      case TokenKind::Ident:
        // Reached when an if stands as an operand, as in "1 + if(a) 2 : 3 + 4", where the second
        // branch is 3 + 4.
        if (is_if()) {
          Nest nest(*this, t.pos);
          if_expression();
          return false;
        }
        // Only a following "(" makes a name a call, so a column may share a function's name.
        if (ahead().kind == TokenKind::LParen) {
          call(t);
          return false;
        }
        emit(OpCode::Column, t.pos, std::string(t.value));
        next();
        return true;
      default:
        fail_at("Ожидалось значение, идентификатор или функция", t.pos);
    }
  }

  // "#dp" and "#dp()" give the same instruction; anything between the brackets is an error.
  void special_function(const SelectionToken& t) {
    if (!is_special_function(t.value)) fail_at(fmt::format("Неизвестная специальная функция «{}»", t.value), t.pos);
    next();
    if (cur().kind == TokenKind::LParen) {
      next();
      if (cur().kind != TokenKind::RParen)
        fail_at(fmt::format("Специальная функция «{}» не принимает параметры", t.value), t.pos);
      next();
    }
    emit(OpCode::Special, t.pos, text::ascii_lower(t.value));
  }

  // The arguments' code comes before the Call, and call_args keeps where each one starts. For
  // max(a, b, c) at the start of a program the starts are 0, 1, 2 and the Call is instruction 3.
  void call(const SelectionToken& name) {
    next();
    const SelectionToken open = cur();
    const FunctionInfo* info = find_function(name.value);
    if (!info) fail_at(fmt::format("Неизвестная функция «{}»", name.value), open.pos);
    next();
    std::vector<std::uint32_t> starts;
    if (cur().kind != TokenKind::RParen) {
      for (;;) {
        // Also pushed when no code is built, because the number of entries is the argument count.
        starts.push_back(here());
        nested_expression(open.pos);
        if (cur().kind == TokenKind::Comma) {
          // After a comma another argument must follow, so "sin(1,)" fails in primary.
          next();
          continue;
        }
        if (cur().kind == TokenKind::RParen) break;
        fail_at(fmt::format("Функция «{}» должна закрываться «)»", name.value), cur().pos);
      }
    }
    const SelectionToken close = cur();
    const int count = static_cast<int>(starts.size());
    bool allowed = false;
    // Empty brackets arrive here with count 0, which no function in the table allows.
    for (int c : info->arg_counts) allowed = allowed || c == count;
    if (!allowed)
      fail_at(fmt::format("Функция «{}» принимает {} арг., получено {}", name.value, join_counts(info->arg_counts),
                          count),
              close.pos);
    next();
    const std::uint32_t at = emit(OpCode::Call, name.pos, std::string(info->name));
    // Without a program, at is only a placeholder 0 and must not be used as an index.
    if (out_) {
      out_->code[at].arg = static_cast<std::uint32_t>(count);
      out_->code[at].args_begin = static_cast<std::uint32_t>(out_->call_args.size());
      // Starts are added only after all arguments are parsed. Calls nested in them have already
      // stored theirs, so the entries of one call stay side by side from args_begin.
      out_->call_args.insert(out_->call_args.end(), starts.begin(), starts.end());
    }
  }

  // Held by reference: the token vector must outlive the parser.
  const std::vector<SelectionToken>& tokens_;
  Program* out_;
  std::size_t index_ = 0;
  int depth_ = 0;
};

}  // namespace

// An error leaves by exception, so a half-built program is never returned.
Program compile_expression(std::string_view trimmed) {
  const std::vector<SelectionToken> tokens = tokenize(trimmed);
  Program program;
  Parser(tokens, &program).parse_all();
  return program;
}

// Runs the same parser, so it accepts exactly the texts compile_expression does.
void check_expression(std::string_view trimmed) {
  const std::vector<SelectionToken> tokens = tokenize(trimmed);
  Parser(tokens, nullptr).parse_all();
}

}  // namespace velto::rastr_expr
