#pragma once
// Plain YAML data as the program stores it: null, bool, integer, real, text, sequences and mappings
// with text keys in insertion order. Nothing else can be held, so nothing else can be read or
// written (no tags that build objects).
//
//   yaml::Node task = yaml::Node::mapping();
//   task["version"] = "1.3.3 от 26.06.2026";
//   task["panels"]["0 Расчет"]["DISABLE_PANEL"] = false;  // missing keys are created as mappings
//   for (const auto& [key, value] : task.entries()) ...
//   int n = task.at("count").as_int();                    // KeyError / TypeError when wrong
//
// A string stays a string on disk even when it looks like a number ("123" is written quoted).

#include <cstddef>
#include <cstdint>
#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/value/value.h"

namespace velto::yaml {

class Node {
 public:
  enum class Kind { null, boolean, integer, real, text, sequence, mapping };
  using Entry = std::pair<std::string, Node>;

  Node() = default;  // null
  Node(std::nullptr_t) {}  // NOLINT: implicit by design, like the scalars below
  Node(bool value) : kind_(Kind::boolean), scalar_(value) {}  // NOLINT
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  Node(T value) : kind_(Kind::integer), scalar_(static_cast<std::int64_t>(value)) {}  // NOLINT
  Node(double value) : kind_(Kind::real), scalar_(value) {}  // NOLINT
  Node(const char* value) : kind_(Kind::text), scalar_(std::string(value)) {}  // NOLINT
  Node(std::string value) : kind_(Kind::text), scalar_(std::move(value)) {}  // NOLINT
  Node(std::string_view value) : kind_(Kind::text), scalar_(std::string(value)) {}  // NOLINT
  // An empty Value gives null.
  static Node from_value(const Value& value);

  static Node mapping(std::initializer_list<Entry> entries = {});
  static Node sequence(std::initializer_list<Node> items = {});

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::null; }
  bool is_bool() const { return kind_ == Kind::boolean; }
  bool is_int() const { return kind_ == Kind::integer; }
  bool is_double() const { return kind_ == Kind::real; }
  bool is_number() const { return is_int() || is_double(); }
  bool is_text() const { return kind_ == Kind::text; }
  bool is_scalar() const { return kind_ != Kind::sequence && kind_ != Kind::mapping; }
  bool is_sequence() const { return kind_ == Kind::sequence; }
  bool is_mapping() const { return kind_ == Kind::mapping; }

  // Scalars; another kind fails with a TypeError. as_double widens integers.
  bool as_bool() const;
  std::int64_t as_int() const;
  double as_double() const;
  const std::string& as_text() const;
  // The scalar as a Value (null → empty); a sequence or mapping fails with a TypeError.
  const Value& to_value() const;

  // Items of a sequence or entries of a mapping (0 for scalars).
  std::size_t size() const;
  bool empty() const { return size() == 0; }

  // Sequence access; a null node becomes a sequence on push_back.
  const std::vector<Node>& items() const;
  void push_back(Node item);
  const Node& operator[](std::size_t index) const;  // IndexError out of range
  Node& operator[](std::size_t index);

  // Mapping access. A key missing from a const node is a KeyError for at(); operator[] on a non-const
  // null node turns it into a mapping and adds the key with a null value at the end.
  const std::vector<Entry>& entries() const;
  std::vector<std::string> keys() const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  const Node* find(std::string_view key) const;
  Node* find(std::string_view key);
  const Node& at(std::string_view key) const;
  Node& operator[](std::string_view key);
  // Replaces the value of a present key in its place, or adds the key at the end.
  void set(std::string_view key, Node value);
  bool erase(std::string_view key);

  // Deep equality; mappings compare in order.
  friend bool operator==(const Node& a, const Node& b);

  static const char* kind_name(Kind kind);

 private:
  void require(Kind kind) const;
  void become(Kind kind);

  Kind kind_ = Kind::null;
  Value scalar_;
  std::vector<Node> items_;
  std::vector<Entry> entries_;
};

}  // namespace velto::yaml
