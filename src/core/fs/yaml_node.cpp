/*
 * Implements a YAML value as a kind tag with three stores beside it: one scalar, a list of items
 * and a list of key-value entries. The tag decides which store counts, and readers go through
 * require(), which turns a wrong kind into a TypeError. Writers go through become(), which lets a
 * null node take the kind it is first used as. Mapping lookups are linear scans of the entries,
 * which keeps insertion order without a separate index.
 */
#include "core/fs/yaml_node.h"

#include <fmt/format.h>

#include "core/error/error.h"

namespace velto::yaml {

const char* Node::kind_name(Kind kind) {
  switch (kind) {
    case Kind::null: return "null";
    case Kind::boolean: return "bool";
    case Kind::integer: return "int";
    case Kind::real: return "float";
    case Kind::text: return "str";
    case Kind::sequence: return "list";
    case Kind::mapping: return "dict";
  }
  return "?";
}

void Node::require(Kind kind) const {
  if (kind_ != kind)
    throw TypeError(fmt::format("Ожидалось значение YAML типа {}, получено {}", kind_name(kind), kind_name(kind_)));
}

// Only null changes kind. For a node of another kind the tag stays and require() decides:
// push_back on a sequence passes, on a text it throws.
void Node::become(Kind kind) {
  if (kind_ == Kind::null) kind_ = kind;
  require(kind);
}

Node Node::from_value(const Value& value) {
  if (const auto* b = std::get_if<bool>(&value)) return Node(*b);
  if (const auto* i = std::get_if<std::int64_t>(&value)) return Node(*i);
  if (const auto* d = std::get_if<double>(&value)) return Node(*d);
  if (const auto* s = std::get_if<std::string>(&value)) return Node(*s);
  return Node();
}

Node Node::mapping(std::initializer_list<Entry> entries) {
  Node node;
  node.kind_ = Kind::mapping;
  // Going through set() keeps keys unique: {{"a", 1}, {"b", 2}, {"a", 3}} gives a = 3, then b = 2.
  for (const auto& [key, value] : entries) node.set(key, value);
  return node;
}

Node Node::sequence(std::initializer_list<Node> items) {
  Node node;
  node.kind_ = Kind::sequence;
  node.items_.assign(items.begin(), items.end());
  return node;
}

bool Node::as_bool() const {
  require(Kind::boolean);
  return std::get<bool>(scalar_);
}

std::int64_t Node::as_int() const {
  require(Kind::integer);
  return std::get<std::int64_t>(scalar_);
}

double Node::as_double() const {
  // Integers are widened before the check, since require() accepts one exact kind. Beyond 2^53 the
  // result may be rounded.
  if (kind_ == Kind::integer) return static_cast<double>(std::get<std::int64_t>(scalar_));
  require(Kind::real);
  return std::get<double>(scalar_);
}

const std::string& Node::as_text() const {
  require(Kind::text);
  return std::get<std::string>(scalar_);
}

const Value& Node::to_value() const {
  if (!is_scalar())
    throw TypeError(fmt::format("Ожидалось простое значение YAML, получено {}", kind_name(kind_)));
  return scalar_;
}

std::size_t Node::size() const {
  if (kind_ == Kind::sequence) return items_.size();
  if (kind_ == Kind::mapping) return entries_.size();
  return 0;
}

const std::vector<Node>& Node::items() const {
  require(Kind::sequence);
  return items_;
}

void Node::push_back(Node item) {
  become(Kind::sequence);
  items_.push_back(std::move(item));
}

const Node& Node::operator[](std::size_t index) const {
  require(Kind::sequence);
  if (index >= items_.size())
    throw IndexError(fmt::format("Индекс {} вне списка YAML из {} элементов", index, items_.size()));
  return items_[index];
}

Node& Node::operator[](std::size_t index) {
  // Shares the range check of the const version; the cast is valid because this object is not
  // const. Unlike push_back, it neither converts a null node nor adds items.
  return const_cast<Node&>(static_cast<const Node&>(*this)[index]);
}

const std::vector<Node::Entry>& Node::entries() const {
  require(Kind::mapping);
  return entries_;
}

std::vector<std::string> Node::keys() const {
  std::vector<std::string> out;
  for (const auto& entry : entries()) out.push_back(entry.first);
  return out;
}

const Node* Node::find(std::string_view key) const {
  // A node that is no mapping simply has no keys, so find() and contains() can probe any node
  // without an exception.
  if (kind_ != Kind::mapping) return nullptr;
  for (const auto& entry : entries_)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

Node* Node::find(std::string_view key) { return const_cast<Node*>(static_cast<const Node&>(*this).find(key)); }

const Node& Node::at(std::string_view key) const {
  // Checked before find(), which would give nullptr for a wrong kind and turn a TypeError into a
  // KeyError.
  require(Kind::mapping);
  if (const Node* found = find(key)) return *found;
  throw KeyError(fmt::format("Нет ключа {} в YAML", key));
}

Node& Node::operator[](std::string_view key) {
  become(Kind::mapping);
  if (Node* found = find(key)) return *found;
  // Growing the vector can move all entries, so references and pointers to values obtained earlier
  // must not be used after a new key is added.
  entries_.emplace_back(std::string(key), Node());
  return entries_.back().second;
}

// `value` is the function's own object, so setting a copy of one entry under a new key works even
// when the entries move.
void Node::set(std::string_view key, Node value) { (*this)[key] = std::move(value); }

bool Node::erase(std::string_view key) {
  if (kind_ != Kind::mapping) return false;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == key) {
      entries_.erase(it);
      // Keys are unique, so the search ends here; the iterator is no longer valid after the erase
      // anyway.
      return true;
    }
  }
  return false;
}

bool operator==(const Node& a, const Node& b) {
  // Kinds are compared first, so the integer 1 and the real 1.0 are different.
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case Node::Kind::sequence: return a.items_ == b.items_;
    case Node::Kind::mapping: return a.entries_ == b.entries_;
    default: return a.scalar_ == b.scalar_;
  }
}

}  // namespace velto::yaml
