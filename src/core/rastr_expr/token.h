#pragma once
// Tokens of a selection or formula text.

#include <cstdint>
#include <string_view>
#include <vector>

namespace velto::rastr_expr {

enum class TokenKind { Number, String, SpecialFunction, Ident, Op, LParen, RParen, Colon, Comma, Dot, Eof };

// SelectionToken: `value` is the token's text as written (a view into the tokenized text);
// `pos` is its 0-based character (code point) index in the trimmed text.
struct SelectionToken {
  TokenKind kind;
  std::string_view value;
  std::uint32_t pos;
};

// Blanks and other white space removed at both ends.
std::string_view trim_expression(std::string_view text);

// Tokens of an already trimmed text, ending with Eof at the text's length; throws
// SelectionSyntaxError at the first character that starts no token.
std::vector<SelectionToken> tokenize(std::string_view trimmed);

}  // namespace velto::rastr_expr
