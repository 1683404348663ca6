#pragma once
// The content tree: the plain tree of mappings and lists that a note hands to its exporter. Values
// are null, flags, whole numbers, reals, texts, lists and mappings; mappings keep their keys in the
// order they were set. A key whose presence means "set" is simply left out otherwise.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velto::notes {

class Node {
 public:
  using List = std::vector<Node>;
  using Entry = std::pair<std::string, Node>;
  using Map = std::vector<Entry>;

  Node() = default;
  Node(std::nullptr_t) {}
  Node(bool value) : value_(value) {}
  Node(int value) : value_(static_cast<std::int64_t>(value)) {}
  Node(std::int64_t value) : value_(value) {}
  Node(double value) : value_(value) {}
  Node(const char* value) : value_(std::string(value)) {}
  Node(std::string value) : value_(std::move(value)) {}
  Node(std::string_view value) : value_(std::string(value)) {}
  Node(List value) : value_(std::move(value)) {}
  Node(Map value) : value_(std::move(value)) {}

  static Node list(std::initializer_list<Node> items = {}) { return Node(List(items)); }
  static Node map(std::initializer_list<Entry> entries = {}) { return Node(Map(entries)); }

  bool is_null() const { return std::holds_alternative<std::monostate>(value_); }
  bool is_bool() const { return std::holds_alternative<bool>(value_); }
  bool is_int() const { return std::holds_alternative<std::int64_t>(value_); }
  bool is_double() const { return std::holds_alternative<double>(value_); }
  bool is_number() const { return is_int() || is_double(); }
  bool is_text() const { return std::holds_alternative<std::string>(value_); }
  bool is_list() const { return std::holds_alternative<List>(value_); }
  bool is_map() const { return std::holds_alternative<Map>(value_); }

  // Exact views; a TypeError when the node holds another kind.
  bool as_bool() const;
  std::int64_t as_int() const;
  double as_double() const;  // whole numbers widen
  const std::string& as_text() const;
  const List& as_list() const;
  List& as_list();
  const Map& as_map() const;
  Map& as_map();

  // Truth of the value: false for null, false, 0, empty texts, lists and mappings.
  bool truthy() const;
  // The value written as text: texts as they are, whole numbers in decimal, reals in their shortest
  // form ("1.5", "2.0"), flags "True"/"False", null "None", lists and mappings in bracketed form.
  std::string to_text() const;

  // ---- mappings ----
  bool contains(std::string_view key) const;
  // The value under the key, or null when absent (or when this is not a mapping).
  const Node* find(std::string_view key) const;
  Node* find(std::string_view key);
  // The value under the key, or `fallback` when absent.
  const Node& get(std::string_view key, const Node& fallback = null_node()) const;
  // The list under the key; an empty list when absent or not a list.
  const List& list_at(std::string_view key) const;
  // The value under the key as text (to_text); empty when absent or null.
  std::string text_at(std::string_view key) const;
  // Sets a key (appended when new); a null node becomes a mapping first.
  Node& set(std::string_view key, Node value);
  Node& operator[](std::string_view key);
  bool erase(std::string_view key);

  // ---- lists ----
  void push_back(Node value);
  std::size_t size() const;  // entries of a list or mapping, 0 otherwise

  friend bool operator==(const Node& a, const Node& b) { return a.value_ == b.value_; }

  static const Node& null_node();

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, List, Map> value_;
};

}  // namespace velto::notes
