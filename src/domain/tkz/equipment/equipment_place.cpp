/*
 * Turns a place cell into one normalized text and, where its form allows, into a node number or a
 * branch key. from_raw normalizes first and then chooses the parser by shape: digits alone make a
 * node, a comma leads to the branch parser. Text that fits neither stays in raw_ with parsed_ left
 * at monostate, so is_empty() can be true while raw() still holds text.
 */
#include "domain/tkz/equipment/equipment_place.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "core/error/error.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"

namespace velto::tkz {
namespace {

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A typed real in the form a user would have typed it: integral values without a fraction.
std::string real_text(double value) {
  // The finite check and the 1e15 bound come before the cast because converting a double that does
  // not fit std::int64_t is undefined.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<std::int64_t>(value));
  return as_text(Value{value});
}

std::optional<BranchKey> parse_branch(const std::string& text) {
  std::vector<std::string> parts = text::split(text, ",");
  // Two numbers mean np 0, so "536,537" gives {536, 537, 0}.
  if (parts.size() == 2) parts.emplace_back("0");
  if (parts.size() != 3) return std::nullopt;
  std::array<std::int64_t, 3> numbers{};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto number = text::try_parse_int(parts[i]);
    if (!number) return std::nullopt;
    numbers[i] = *number;
  }
  return BranchKey{numbers[0], numbers[1], numbers[2]};
}

}  // namespace

std::string normalize_place(const Value& value) {
  if (is_empty(value)) return {};
  std::string out;
  if (const double* real = std::get_if<double>(&value)) {
    out = text::replace(real_text(*real), ".", ",");
  } else {
    out = std::string(text::strip(as_text(value)));
    // Text that already has a comma is left alone. A trailing ".0" is cut, since turning it into
    // ",0" would send "15.0" to the branch parser.
    if (out.find('.') != std::string::npos && out.find(',') == std::string::npos) {
      if (out.size() >= 2 && out.ends_with(".0"))
        out.resize(out.size() - 2);
      else
        out = text::replace(out, ".", ",");
    }
  }
  static constexpr std::array<std::string_view, 6> kNoPlace{"", "-", "0", "nan", "None", "none"};
  // Compared after the rewriting above, so the real 0.0 and the text "0.0" also end as "0" and
  // give no place.
  if (std::find(kNoPlace.begin(), kNoPlace.end(), out) != kNoPlace.end()) return {};
  return out;
}

Place Place::from_raw(const Value& value) {
  Place place;
  place.raw_ = normalize_place(value);
  if (place.raw_.empty()) return place;
  if (all_digits(place.raw_)) {
    if (const auto number = text::try_parse_int(place.raw_)) place.parsed_ = *number;
  } else if (place.raw_.find(',') != std::string::npos) {
    if (const auto branch = parse_branch(place.raw_)) place.parsed_ = *branch;
  }
  return place;
}

std::int64_t Place::node_number() const {
  if (!is_node()) throw ValueError("Place '" + raw_ + "' не является узлом");
  return std::get<std::int64_t>(parsed_);
}

const BranchKey& Place::branch_key() const {
  if (!is_branch()) throw ValueError("Place '" + raw_ + "' не является ветвью");
  return std::get<BranchKey>(parsed_);
}

std::set<std::int64_t> Place::node_numbers() const {
  if (is_node()) return {node_number()};
  if (is_branch()) return {branch_key().ip};
  return {};
}

}  // namespace velto::tkz
