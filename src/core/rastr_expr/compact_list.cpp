/*
 * Turns "=1,5-10" into key ranges: the text after "=" is cut at commas, and each trimmed piece
 * must be one number or two joined by "-". The first bad piece throws, so a caller gets the whole
 * list or none of it.
 */
#include "core/rastr_expr/compact_list.h"

#include <charconv>
#include <optional>

#include <fmt/format.h>

#include "core/rastr_expr/syntax_error.h"
#include "core/rastr_expr/token.h"

namespace velto::rastr_expr {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Moves i past the digits. Gives nothing when there are none or the value overflows 64 bits; a
// sign is not accepted.
std::optional<std::int64_t> read_digits(std::string_view text, std::size_t& i) {
  const std::size_t from = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == from) return std::nullopt;
  std::int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data() + from, text.data() + i, value);
  if (ec != std::errc()) return std::nullopt;
  return value;
}

// One item: digits, optionally blanks, "-", blanks and digits.
std::optional<KeyRange> read_item(std::string_view item) {
  std::size_t i = 0;
  const auto first = read_digits(item, i);
  if (!first) return std::nullopt;
  if (i == item.size()) return KeyRange{*first, *first};
  while (i < item.size() && is_blank(item[i])) ++i;
  if (i == item.size() || item[i] != '-') return std::nullopt;
  ++i;
  while (i < item.size() && is_blank(item[i])) ++i;
  const auto last = read_digits(item, i);
  if (!last || i != item.size()) return std::nullopt;
  // The ends stay as written: "10-5" gives {10, 5}, which KeyRange::contains accepts in either
  // order.
  return KeyRange{*first, *last};
}

}  // namespace

std::vector<KeyRange> parse_compact_list(std::string_view text) {
  // The text must not be empty, or substr(1) throws std::out_of_range.
  const std::string_view rest = trim_expression(text.substr(1));
  if (rest.empty()) throw SelectionSyntaxError("После «=» ожидается номер или диапазон номеров");
  std::vector<KeyRange> ranges;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = rest.find(',', start);
    const std::string_view item =
        trim_expression(rest.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    // Catches "1,,2" and a trailing comma.
    if (item.empty()) throw SelectionSyntaxError("Пустой элемент в списке номеров");
    const auto range = read_item(item);
    if (!range)
      throw SelectionSyntaxError(
          fmt::format("Фрагмент «{}» должен быть номером или диапазоном вида 100-200", item));
    ranges.push_back(*range);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return ranges;
}

}  // namespace velto::rastr_expr
