#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <fmt/format.h>

#include "core/rastr_expr/syntax_error.h"
#include "core/rastr_expr/token.h"

namespace velto::rastr_expr {
namespace {

constexpr UChar32 kLeftQuote = 0x201C;
constexpr UChar32 kRightQuote = 0x201D;

bool is_space(UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); }
bool is_letter(UChar32 c) { return c >= 0 && u_isalpha(c); }
bool is_ident_char(UChar32 c) { return c == '_' || (c >= 0 && (u_isalpha(c) || u_isdigit(c))); }
bool is_digit(UChar32 c) { return c >= '0' && c <= '9'; }

// Walks a UTF-8 text by code points, counting them for positions.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool at_end() const { return byte_ >= text_.size(); }
  std::size_t byte() const { return byte_; }
  std::uint32_t pos() const { return pos_; }
  UChar32 peek(int ahead = 0) const {
    std::size_t b = byte_;
    UChar32 c = U_SENTINEL;
    for (int k = 0; k <= ahead; ++k) {
      if (b >= text_.size()) return U_SENTINEL - 1;  // distinct from a bad byte
      c = next_at(b);
    }
    return c;
  }
  UChar32 advance() {
    const UChar32 c = next_at(byte_);
    ++pos_;
    return c;
  }
  std::string_view slice(std::size_t from_byte) const { return text_.substr(from_byte, byte_ - from_byte); }

 private:
  UChar32 next_at(std::size_t& b) const {
    UChar32 c;
    auto i = static_cast<int32_t>(b);
    U8_NEXT(reinterpret_cast<const uint8_t*>(text_.data()), i, static_cast<int32_t>(text_.size()), c);
    b = static_cast<std::size_t>(i);
    return c;
  }

  std::string_view text_;
  std::size_t byte_ = 0;
  std::uint32_t pos_ = 0;
};

std::string char_text(std::string_view raw) {
  // A byte that is no UTF-8 is shown as the replacement character.
  UChar32 c;
  int32_t i = 0;
  U8_NEXT(reinterpret_cast<const uint8_t*>(raw.data()), i, static_cast<int32_t>(raw.size()), c);
  if (c < 0) return "\xEF\xBF\xBD";
  return std::string(raw);
}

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
    if (!is_digit(cur.peek())) fail_at("В экспоненте числа ожидается цифра", cur.pos());
    while (is_digit(cur.peek())) cur.advance();
  }
}

void read_string(Cursor& cur) {
  const std::uint32_t start = cur.pos();
  const UChar32 open = cur.advance();
  const UChar32 close = open == '"' ? UChar32('"') : kRightQuote;
  while (!cur.at_end()) {
    const UChar32 c = cur.advance();
    if (c == close) return;
    if (open == '"' && c == '\\' && !cur.at_end()) cur.advance();
  }
  fail_at("Строковая константа не закрыта кавычкой", start);
}

}  // namespace

std::string_view trim_expression(std::string_view text) {
  // Leading white space, code point by code point.
  std::size_t begin = 0;
  while (begin < text.size()) {
    UChar32 c;
    auto i = static_cast<int32_t>(begin);
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, static_cast<int32_t>(text.size()), c);
    if (!is_space(c)) break;
    begin = static_cast<std::size_t>(i);
  }
  std::size_t end = text.size();
  while (end > begin) {
    UChar32 c;
    auto i = static_cast<int32_t>(end);
    U8_PREV(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(begin), i, c);
    if (!is_space(c)) break;
    end = static_cast<std::size_t>(i);
  }
  return text.substr(begin, end - begin);
}

std::vector<SelectionToken> tokenize(std::string_view trimmed) {
  std::vector<SelectionToken> tokens;
  Cursor cur(trimmed);
  auto emit = [&](TokenKind kind, std::size_t from_byte, std::uint32_t pos) {
    tokens.push_back({kind, cur.slice(from_byte), pos});
  };
  while (!cur.at_end()) {
    const UChar32 c = cur.peek();
    if (is_space(c)) {
      cur.advance();
      continue;
    }
    const std::size_t from = cur.byte();
    const std::uint32_t pos = cur.pos();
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
