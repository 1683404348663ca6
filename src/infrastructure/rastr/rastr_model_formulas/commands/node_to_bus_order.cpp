/*
 * Parses the parameters of the node-to-bus command into a node number, a list of buses with branch
 * keys and an optional group number. parse_node_to_bus checks the node and the presence of an
 * order, then hands the text after the colon to parse_branch_order. That splits it at ";" and
 * tries each piece first as a group setting, then as a bus entry read through a Cursor. Malformed
 * input ends in a ValueError quoting the offending part or naming the command.
 */
#include "infrastructure/rastr/rastr_model_formulas/commands/node_to_bus_order.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/text/case.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"

namespace velto::rastr {
namespace {

// Reads the piece from its start: blanks, digits, blanks and the expected character.
class Cursor {
 public:
  // Keeps a view, not a copy, so the text must outlive the cursor.
  explicit Cursor(std::string_view text) : text_(text) {}
  void blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  }
  // On a mismatch the character is left in place for the next read, though blanks before it have
  // been passed.
  bool literal(char c) {
    blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // Takes unsigned digits only; a sign stops the read and gives no number.
  std::optional<std::int64_t> number() {
    blanks();
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    if (at_ == start) return std::nullopt;
    return text::try_parse_int(text_.substr(start, at_ - start));
  }
  std::size_t position() const { return at_; }
  void reset(std::size_t at) { at_ = at; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// The name matches in any ASCII case, so "GroupID = 10" gives 10. A piece such as "groupid=" gives
// nothing, falls through to the bus parsing and fails there with the format error.
std::optional<std::int64_t> groupid_of(std::string_view piece) {
  if (text::ascii_lower(piece.substr(0, 7)) != "groupid") return std::nullopt;
  Cursor cursor(piece.substr(7));
  if (!cursor.literal('=')) return std::nullopt;
  return cursor.number();
}

}  // namespace

BranchOrder parse_branch_order(std::string_view order) {
  BranchOrder out;
  for (const std::string& raw : text::split(order, ";")) {
    const std::string_view piece = text::strip(raw);
    if (piece.empty()) continue;
    if (const auto group = groupid_of(piece)) {
      out.groupid = group;
      continue;
    }
    Cursor cursor(piece);
    const auto bus = cursor.number();
    // Each part is read only if the one before it succeeded, so a filled iq proves that bus and ip
    // are filled too, and one check covers all three.
    std::optional<std::int64_t> ip, iq, np;
    if (bus && cursor.literal('=')) ip = cursor.number();
    if (ip && cursor.literal(',')) iq = cursor.number();
    if (!iq) throw ValueError(fmt::format("Ошибка формата в \"{}\". Ожидается: номер_шины=ip,iq или номер_шины=ip,iq,np", piece));
    const std::size_t before_np = cursor.position();
    if (cursor.literal(',')) np = cursor.number();
    if (!np) cursor.reset(before_np);
    // A zero or absent third number is left out of the key: "10=3,4,0" and "10=3,4" both give
    // "3,4", while "10=3,4,1" gives "3,4,1".
    const std::string key = (np && *np != 0) ? fmt::format("{},{},{}", *ip, *iq, *np) : fmt::format("{},{}", *ip, *iq);
    // A repeated bus number keeps its first place in the list and takes the later key.
    const auto same = std::find_if(out.buses.begin(), out.buses.end(), [&](const auto& e) { return e.first == *bus; });
    if (same != out.buses.end())
      same->second = key;
    else
      out.buses.emplace_back(*bus, key);
  }
  return out;
}

NodeToBusParameters parse_node_to_bus(std::string_view parameters, std::string_view command_name) {
  if (text::strip(parameters).empty())
    throw ValueError(fmt::format("Не указаны параметры для команды '{}'", command_name));
  const std::size_t colon = parameters.find(':');
  // Without a colon the whole text is taken as the node, so "1" passes the number check and fails
  // on the missing order instead.
  const std::string_view node_text = text::strip(parameters.substr(0, colon));
  const std::string_view order =
      colon == std::string_view::npos ? std::string_view() : text::strip(parameters.substr(colon + 1));
  const auto node = text::try_parse_int(node_text);
  // Admits digits and signs only, whatever else try_parse_int may accept.
  const bool digits = !node_text.empty() && std::all_of(node_text.begin(), node_text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+';
  });
  if (!node || !digits)
    throw ValueError(fmt::format("Неверный номер узла «{}» в команде «{}»: ожидается целое число.", node_text,
                                 command_name));
  if (order.empty()) throw ValueError(fmt::format("Не указан порядок ветвей в команде {}.", command_name));
  return {*node, parse_branch_order(order)};
}

}  // namespace velto::rastr
