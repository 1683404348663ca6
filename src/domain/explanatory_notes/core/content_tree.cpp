/*
 * Implements storage, lookup and printing for tree nodes over a single variant. Typed reads test
 * the held alternative and otherwise throw through one shared helper, whose message prints the
 * node itself. Keyed reads and writes share one linear search, so mappings keep insertion order
 * and the first matching key wins. Writing to a null node turns it into a mapping or list first,
 * which lets callers build nested trees without declaring each level.
 */
#include "domain/explanatory_notes/core/content_tree.h"

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/text/number_text.h"

namespace velto::notes {
namespace {

// Marked [[noreturn]] so that the as_* functions may end with this call and need no return value.
// The message holds the whole node text, so a large list or mapping makes a long one.
[[noreturn]] void wrong_kind(const char* wanted, const Node& node) {
  throw TypeError(fmt::format("Ожидалось значение вида {}, получено: {}", wanted, node.to_text()));
}

// Quotes texts only inside lists and mappings, where to_text calls it. Quotes within a text are
// not escaped, so the result is for reading and cannot be parsed back reliably.
std::string quoted(const Node& node) {
  if (!node.is_text()) return node.to_text();
  return "'" + node.as_text() + "'";
}

}  // namespace

// A static object, because get returns its default fallback by reference and that reference must
// outlive the call.
const Node& Node::null_node() {
  static const Node null;
  return null;
}

bool Node::as_bool() const {
  if (const auto* v = std::get_if<bool>(&value_)) return *v;
  wrong_kind("флаг", *this);
}

std::int64_t Node::as_int() const {
  if (const auto* v = std::get_if<std::int64_t>(&value_)) return *v;
  wrong_kind("целое число", *this);
}

double Node::as_double() const {
  if (const auto* v = std::get_if<double>(&value_)) return *v;
  // Flags are not widened, so a node holding true throws here. Whole numbers beyond 2^53 may lose
  // their last digits.
  if (const auto* v = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*v);
  wrong_kind("число", *this);
}

const std::string& Node::as_text() const {
  if (const auto* v = std::get_if<std::string>(&value_)) return *v;
  wrong_kind("текст", *this);
}

const Node::List& Node::as_list() const {
  if (const auto* v = std::get_if<List>(&value_)) return *v;
  wrong_kind("список", *this);
}

Node::List& Node::as_list() {
  if (auto* v = std::get_if<List>(&value_)) return *v;
  wrong_kind("список", *this);
}

const Node::Map& Node::as_map() const {
  if (const auto* v = std::get_if<Map>(&value_)) return *v;
  wrong_kind("словарь", *this);
}

Node::Map& Node::as_map() {
  if (auto* v = std::get_if<Map>(&value_)) return *v;
  wrong_kind("словарь", *this);
}

bool Node::truthy() const {
  return std::visit(
      [](const auto& v) -> bool {
        using T = std::decay_t<decltype(v)>;
        // Only emptiness counts for texts, so "0" and "False" are both true.
        if constexpr (std::is_same_v<T, std::monostate>) return false;
        else if constexpr (std::is_same_v<T, bool>) return v;
        else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) return v != 0;
        else return !v.empty();
      },
      value_);
}

std::string Node::to_text() const {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) return "None";
        else if constexpr (std::is_same_v<T, bool>) return v ? "True" : "False";
        else if constexpr (std::is_same_v<T, std::int64_t>) return std::to_string(v);
        else if constexpr (std::is_same_v<T, double>) return text::float_repr(v);
        else if constexpr (std::is_same_v<T, std::string>) return v;
        else if constexpr (std::is_same_v<T, List>) {
          std::string out = "[";
          // Recurses through quoted: a list of 1, "a" and null gives "[1, 'a', None]".
          for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + quoted(v[i]);
          return out + "]";
        } else {
          std::string out = "{";
          for (std::size_t i = 0; i < v.size(); ++i)
            out += (i ? ", '" : "'") + v[i].first + "': " + quoted(v[i].second);
          return out + "}";
        }
      },
      value_);
}

bool Node::contains(std::string_view key) const { return find(key) != nullptr; }

const Node* Node::find(std::string_view key) const {
  const auto* map = std::get_if<Map>(&value_);
  if (!map) return nullptr;
  for (const auto& [k, v] : *map)
    if (k == key) return &v;
  return nullptr;
}

// The as_const picks the const overload; without it this function would call itself forever.
// Casting const away is valid because this node is not const here.
Node* Node::find(std::string_view key) { return const_cast<Node*>(std::as_const(*this).find(key)); }

// A key that is present but holds null gives that null, not the fallback. The fallback comes back
// by reference, so a temporary passed for it must not be used after the full expression.
const Node& Node::get(std::string_view key, const Node& fallback) const {
  const Node* found = find(key);
  return found ? *found : fallback;
}

const Node::List& Node::list_at(std::string_view key) const {
  static const List empty;
  const Node* found = find(key);
  return found && found->is_list() ? found->as_list() : empty;
}

// Only null and absence give an empty text: a false flag gives "False" and zero gives "0".
std::string Node::text_at(std::string_view key) const {
  const Node* found = find(key);
  return found && !found->is_null() ? found->to_text() : std::string();
}

Node& Node::set(std::string_view key, Node value) {
  if (is_null()) value_ = Map{};
  // The returned reference points into the vector, so adding another key to the same mapping may
  // invalidate it.
  if (Node* found = find(key)) {
    *found = std::move(value);
    return *found;
  }
  // A node that is neither null nor a mapping finds nothing above and throws TypeError here.
  Map& map = as_map();
  map.emplace_back(std::string(key), std::move(value));
  return map.back().second;
}

// Even a plain read adds a missing key with a null value, so use find or get to look without
// changing. On a null node, node["a"]["b"] = 1 builds {'a': {'b': 1}}.
Node& Node::operator[](std::string_view key) {
  if (Node* found = find(key)) return *found;
  return set(key, Node());
}

bool Node::erase(std::string_view key) {
  auto* map = std::get_if<Map>(&value_);
  if (!map) return false;
  for (auto it = map->begin(); it != map->end(); ++it) {
    if (it->first == key) {
      // Returning at once matters, since the erase invalidates the iterator. The remaining entries
      // keep their order.
      map->erase(it);
      return true;
    }
  }
  return false;
}

void Node::push_back(Node value) {
  if (is_null()) value_ = List{};
  as_list().push_back(std::move(value));
}

std::size_t Node::size() const {
  if (const auto* list = std::get_if<List>(&value_)) return list->size();
  if (const auto* map = std::get_if<Map>(&value_)) return map->size();
  return 0;
}

}  // namespace velto::notes
