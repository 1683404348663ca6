/*
 * Compares ids as numbers only when the entire text parses as one, so "9" comes before "10" and
 * "10" before "10a".
 */
#include "domain/graph/cluster_id_order.h"

#include <charconv>
#include <optional>

namespace velto::graph {
namespace {

std::optional<long long> whole(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

bool id_less(std::string_view a, std::string_view b) {
  const auto x = whole(a);
  const auto y = whole(b);
  // Equal values such as "07" and "7" fall back to text order, so distinct keys never tie.
  if (x && y) return *x < *y || (*x == *y && a < b);
  if (x || y) return x.has_value();
  return a < b;
}

}  // namespace velto::graph
