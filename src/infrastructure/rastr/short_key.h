#pragma once
// Short keys: the compact notation that addresses rows of a table of the calculation package.
// "15" is node 15, "15,20" (or "15.20") the branch 15-20 with np 0, "15,20,1" a parallel branch,
// "g=5" generator 5, "node.na=11" the nodes of area 11, "vetv" every branch. A point in a text key is
// always a separator: keys are whole numbers.
//
// Wrong types and formats fail with a TypeError (the kind the GUI's key check catches); wrong
// values (empty lists, malformed assignments, wrong part counts, parts that are not numbers) with a
// ValueError.

#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "core/value/value.h"

namespace velto::rastr {

// The table and the selection a short key stands for.
struct KeySelection {
  std::string table;
  std::string selection;
  bool operator==(const KeySelection&) const = default;
};

struct KeyTable {
  std::string_view identifier;
  std::string_view table;
};

// KEY_TABLES: the identifiers of the "identifier=number" form and their tables.
inline constexpr std::array<KeyTable, 8> KEY_TABLES{{
    {"ny", "node"},
    {"Num", "Generator"},
    {"g", "Generator"},
    {"na", "area"},
    {"npa", "area2"},
    {"no", "darea"},
    {"nga", "ngroup"},
    {"ns", "sechen"},
}};

// One key format, built with the key text (blanks already removed).
class BaseShortKey {
 public:
  explicit BaseShortKey(std::string key) : key_(std::move(key)) {}
  virtual ~BaseShortKey() = default;

  virtual KeySelection recognise() const = 0;
  // TypeError "Ошибка формата {key}".
  [[noreturn]] void error() const;
  const std::string& key() const { return key_; }

 private:
  std::string key_;
};

// "identifier=number": the identifier's table, its key field equal to the number.
class ShortFormat : public BaseShortKey {
 public:
  using BaseShortKey::BaseShortKey;
  static bool fits(std::string_view key);
  KeySelection recognise() const override;
};

// Numbers only: a node, or a branch of two or three parts.
class SuperShortFormat : public BaseShortKey {
 public:
  using BaseShortKey::BaseShortKey;
  static bool fits(std::string_view key);
  KeySelection recognise() const override;
};

// "table.selection", or a bare table name of Latin letters and digits (all rows).
class CommonNewFormat : public BaseShortKey {
 public:
  using BaseShortKey::BaseShortKey;
  static bool fits(std::string_view key);
  KeySelection recognise() const override;
};

struct ShortFormatEntry {
  bool (*fits)(std::string_view key);
  std::unique_ptr<BaseShortKey> (*make)(std::string key);
};

template <class Format>
ShortFormatEntry short_format_entry() {
  return {&Format::fits,
          [](std::string key) -> std::unique_ptr<BaseShortKey> { return std::make_unique<Format>(std::move(key)); }};
}

// Appends a format to the ordered registry (ShortFormat, SuperShortFormat, CommonNewFormat first).
void register_short_format(ShortFormatEntry entry);
template <class Format>
void register_short_format() {
  register_short_format(short_format_entry<Format>());
}

// Each operation takes a text, or a cell value of any kind (the *_value forms, also reached through
// the overload for Value); a value of the wrong kind is a TypeError.

// The table and selection of a text or number key (a number stands for the text of its whole part).
KeySelection recognize_short_key(std::string_view key);
KeySelection recognize_short_key_value(const Value& key);
template <std::same_as<Value> V>
KeySelection recognize_short_key(const V& key) {
  return recognize_short_key_value(key);
}

// Hands out the pair of each key of a ";"-separated list in turn, before the next key is read; a
// "#" starts a comment inside a key.
void unpack_keys(std::string_view keys, const std::function<void(const KeySelection&)>& visit);
void unpack_keys_value(const Value& keys, const std::function<void(const KeySelection&)>& visit);
template <std::same_as<Value> V>
void unpack_keys(const V& keys, const std::function<void(const KeySelection&)>& visit) {
  unpack_keys_value(keys, visit);
}

// Hands out (field, formula) of each "field=formula" of a ";"-separated list in turn. A formula may
// be empty and may itself hold "=" and ":".
void unpack_values(std::string_view values,
                   const std::function<void(const std::string& field, const std::string& formula)>& visit);
void unpack_values_value(const Value& values,
                         const std::function<void(const std::string& field, const std::string& formula)>& visit);
template <std::same_as<Value> V>
void unpack_values(const V& values,
                   const std::function<void(const std::string& field, const std::string& formula)>& visit) {
  unpack_values_value(values, visit);
}

// A text key with every "." made ","; any other value unchanged.
std::string normalize_key_separator(std::string_view key);
Value normalize_key_separator_value(const Value& key);
template <std::same_as<Value> V>
Value normalize_key_separator(const V& key) {
  return normalize_key_separator_value(key);
}

using BranchTuple = std::tuple<std::int64_t, std::int64_t, std::int64_t>;
using DigitsKey = std::variant<std::int64_t, BranchTuple>;

// A whole number for a node-like key ("15", "ny=15", 15), the triple for a branch key ("15,20").
DigitsKey to_digits(const Value& key);
// (ip, iq, np) of "ip,iq" or "ip,iq,np".
BranchTuple vetv_to_tuple(std::string_view key);
BranchTuple vetv_to_tuple_value(const Value& key);
template <std::same_as<Value> V>
BranchTuple vetv_to_tuple(const V& key) {
  return vetv_to_tuple_value(key);
}
// The short key text: the number, or "ip,iq" when np is 0, else "ip,iq,np".
std::string digits_to_short_key(const DigitsKey& key);
// The same for a sequence of whole numbers, which must have three.
std::string digits_to_short_key(const std::vector<std::int64_t>& key);

}  // namespace velto::rastr
