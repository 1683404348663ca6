#pragma once
// Where an equipment item stands in the model, as the user writes it in the "place" cell: a node
// number ("15") or a branch ("536,537" or "536,537,2"). Anything else is kept as text without a place.

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <variant>

#include "core/value/value.h"
#include "infrastructure/rastr/rastr_model_fun/branch_key.h"

namespace velto::tkz {

// (ip, iq, np) of a model branch.
using rastr::BranchKey;

// The cell text in its one spelling: a typed real 15.0 gives "15", 536.537 gives "536,537"; blanks and
// the markers "-", "0", "nan", "None" give "".
std::string normalize_place(const Value& value);

class Place {
 public:
  Place() = default;
  static Place from_raw(const Value& value);

  const std::string& raw() const { return raw_; }
  bool is_empty() const { return std::holds_alternative<std::monostate>(parsed_); }
  bool is_node() const { return std::holds_alternative<std::int64_t>(parsed_); }
  bool is_branch() const { return std::holds_alternative<BranchKey>(parsed_); }
  // ValueError "Place '{raw}' не является узлом" / "... не является ветвью" for another place.
  std::int64_t node_number() const;
  const BranchKey& branch_key() const;
  // The node, or the first node of a branch; nothing for an empty place.
  std::set<std::int64_t> node_numbers() const;

  friend bool operator==(const Place& a, const Place& b) { return a.raw_ == b.raw_; }

 private:
  std::string raw_;
  std::variant<std::monostate, std::int64_t, BranchKey> parsed_;
};

}  // namespace velto::tkz
