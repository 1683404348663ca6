
/*
 * Cuts a trimmed text into tokens in one pass from left to right. tokenize peeks at the next code
 * point, has the shared Cursor moved past the whole token, and then emits the slice between the
 * remembered start byte and the cursor. Tokens are views, so the tokenized text must outlive them.
 * Slices are measured in bytes but positions in code points, and errors leave through fail_at.
 */
#include <fmt/format.h>

#include "core/rastr_expr/syntax_error.h"
#include "core/rastr_expr/token.h"
#include "core/text/char_class.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"

namespace velto::rastr_expr {
namespace {

constexpr char32_t kLeftQuote = 0x201C;
constexpr char32_t kRightQuote = 0x201D;
// Lies above U+10FFFF, the last Unicode code point, so it cannot be mistaken for a character.
constexpr char32_t kEnd = 0xFFFFFFFF;

bool is_letter(char32_t c) { return c != kEnd && text::is_letter(c); }
bool is_ident_char(char32_t c) {
  return c == '_' || (c != kEnd && (text::is_letter(c) || text::is_digit(c)));
}
// ASCII digits only; identifiers take whatever text::is_digit accepts.
bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

// Walks a UTF-8 text by code points, counting them for positions.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool at_end() const { return byte_ >= text_.size(); }
  std::size_t byte() const { return byte_; }
  std::uint32_t pos() const { return pos_; }
  // Decodes again from the current byte without moving the cursor: peek(1) is the character after
  // the next one, or kEnd if the text stops before it.
  char32_t peek(int ahead = 0) const {
    std::size_t b = byte_;
    char32_t c = kEnd;
    for (int k = 0; k <= ahead; ++k) {
      if (b >= text_.size()) return kEnd;
      c = text::next_code_point(text_, b);
    }
    return c;
  }
  // Has no end check of its own, so callers must know that a character is left. For "я" byte_
  // moves by 2 and pos_ by 1.
  char32_t advance() {
    ++pos_;
    return text::next_code_point(text_, byte_);
  }
  std::string_view slice(std::size_t from_byte) const { return text_.substr(from_byte, byte_ - from_byte); }

 private:
  std::string_view text_;
  std::size_t byte_ = 0;
  std::uint32_t pos_ = 0;
};

std::string char_text(std::string_view raw) {
  std::size_t pos = 0;
  std::string out;
  text::append_utf8(out, text::next_code_point(raw, pos));  // a malformed byte shows as U+FFFD
  return out;
}

// Accepts "12", "12.", "12.5", ".5" and "1e-3". A second dot ends the number, so "1.2.3" becomes
// "1.2" and ".3".
void read_number(Cursor& cur) {
  if (cur.peek() == '.') {
    cur.advance();
    while (is_digit(cur.peek())) cur.advance();
  } else {
    while (is_digit(cur.peek())) cur.advance();
    if (cur.peek() == '.') {
      cur.advance();
      while (is_digit(cur.peek())) cur.advance();
    }
  }
  if (cur.peek() == 'e' || cur.peek() == 'E') {
    cur.advance();
    if (cur.peek() == '+' || cur.peek() == '-') cur.advance();
    // An "e" right after a number always starts an exponent: "2e+" fails at index 3, where the
    // digit is due, instead of splitting into a number and a name.
    if (!is_digit(cur.peek())) fail_at("В экспоненте числа ожидается цифра", cur.pos());
    while (is_digit(cur.peek())) cur.advance();
  }
}

void read_string(Cursor& cur) {
  const std::uint32_t start = cur.pos();
  const char32_t open = cur.advance();
  // Either curly quote may open a string, but only the right one closes it.
  const char32_t close = open == '"' ? char32_t('"') : kRightQuote;
  while (!cur.at_end()) {
    const char32_t c = cur.advance();
    if (c == close) return;
    // Skips the character after a backslash so that \" does not end the string. The token keeps
    // its quotes and backslashes as written.
    if (open == '"' && c == '\\' && !cur.at_end()) cur.advance();
  }
  // Points at the opening quote, as the cursor has already run to the end of the text.
  fail_at("Строковая константа не закрыта кавычкой", start);
}

}  // namespace

std::string_view trim_expression(std::string_view text) { return text::strip(text); }

std::vector<SelectionToken> tokenize(std::string_view trimmed) {
  std::vector<SelectionToken> tokens;
  Cursor cur(trimmed);
  auto emit = [&](TokenKind kind, std::size_t from_byte, std::uint32_t pos) {
    tokens.push_back({kind, cur.slice(from_byte), pos});
  };
  while (!cur.at_end()) {
    const char32_t c = cur.peek();
    if (text::is_space(c)) {
      cur.advance();
      continue;
    }
    const std::size_t from = cur.byte();
    const std::uint32_t pos = cur.pos();
    // A dot counts as part of a number only when a digit follows, so "a.b" yields a Dot while
    // "a.5" yields "a" and ".5".
    if (is_digit(c) || (c == '.' && is_digit(cur.peek(1)))) {
      read_number(cur);
      emit(TokenKind::Number, from, pos);
    } else if (c == '"' || c == kLeftQuote || c == kRightQuote) {
      read_string(cur);
      emit(TokenKind::String, from, pos);
    } else if (c == '#') {
      cur.advance();
      if (!is_letter(cur.peek())) fail_at("После «#» ожидается имя специальной функции", pos);
      while (is_ident_char(cur.peek())) cur.advance();
      emit(TokenKind::SpecialFunction, from, pos);
    } else if (is_letter(c) || c == '_') {
      while (is_ident_char(cur.peek())) cur.advance();
      emit(TokenKind::Ident, from, pos);
    } else if ((c == '>' || c == '<' || c == '!') && cur.peek(1) == '=') {
      // Pairs are taken before single characters; otherwise ">=" would come out as ">" and "=".
      cur.advance();
      cur.advance();
      emit(TokenKind::Op, from, pos);
    } else {
      TokenKind kind;
      switch (c) {
        case '+': case '-': case '*': case '/': case '^': case '>': case '<':
        case '=': case '~': case '&': case '|': case '!':
          kind = TokenKind::Op;
          break;
        case '(': kind = TokenKind::LParen; break;
        case ')': kind = TokenKind::RParen; break;
        case ':': kind = TokenKind::Colon; break;
        case ',': kind = TokenKind::Comma; break;
        case '.': kind = TokenKind::Dot; break;
        default: {
          // Moves past the character so that the slice holds it for the message; pos still marks
          // its start.
          cur.advance();
          fail_at(fmt::format("Недопустимый символ «{}»", char_text(cur.slice(from))), pos);
        }
      }
      cur.advance();
      emit(kind, from, pos);
    }
  }
  tokens.push_back({TokenKind::Eof, std::string_view(trimmed.data() + trimmed.size(), 0), cur.pos()});
  return tokens;
}

}  // namespace velto::rastr_expr
