#pragma once
// Enumerations of the program's vocabulary: one pattern for all of them.
//
// A member's name is the key that task files, tables and settings store ("HIGH_SECTION"); its value is
// what the user sees or what the outside package knows ("Превышение МДП"). Declare at namespace scope,
// one line per member; an `enum class` of the same name is made, so members work in switch statements.
//
//   VELTO_ENUM(KeysBreach,
//              (NOT_MODELED, "Режим не моделируется"),
//              (HIGH_SECTION, "Превышение МДП"));
//
//   KeysBreach kind = enum_from_name<KeysBreach>("HIGH_SECTION");  // KeyError when no member has that name
//   enum_name(kind);                                              // "HIGH_SECTION"
//   enum_value(kind);                                             // "Превышение МДП"
//   enum_from_value<KeysBreach>("Превышение МДП");                // ValueError when no member has it
//   enum_find_name<KeysBreach>(key), enum_find_value<KeysBreach>(text)  // the same, as std::optional
//   for (KeysBreach k : enum_members<KeysBreach>()) ...           // declaration order
//   enum_names<KeysBreach>(), enum_values<KeysBreach>()           // arrays in declaration order
//
// Members that carry more than a text hold a record: a literal type brace-initialised from the rest of
// the member's line. The same look-ups apply, and any field can be searched:
//
//   struct ModuleConfig { std::string_view mark, name, icon_name; };
//   VELTO_RECORD_ENUM(Module, ModuleConfig,
//                     (CALC, "calc", "Расчет установившихся режимов", "module_calc.png"));
//   enum_value(Module::CALC).mark;                                // "calc"
//   enum_from_field<Module>(&ModuleConfig::mark, "calc");         // ValueError when none; enum_find_field
//   enum_field_values_v<Module, &ModuleConfig::mark>              // that field of every member, in order
//
// Integer codes, the enumerator being the code itself:
//
//   VELTO_CODE_ENUM(UtStatus, (NOT_STARTED, 0), (IN_PROGRESS, 1), (COMPLETED, 2));
//   static_cast<int>(UtStatus::COMPLETED) == 2 == enum_value(UtStatus::COMPLETED)
//
// Keys whose value is their own name (plain key sets):
//
//   VELTO_KEY_ENUM(KeyPanelOne, VALUE);                           // enum_value(KeyPanelOne::VALUE) == "VALUE"
//
// The macros define, beside the enum class, the table `velto_enum_table(E)` and `velto_enum_type_name(E)`
// in the same namespace; the functions below find them by argument-dependent lookup.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/enum/preprocessor.h"

namespace velto {

// One member: the enumerator, its stored name and its value.
template <class E, class V>
struct EnumEntry {
  E member;
  std::string_view name;
  V value;
};

template <class E>
concept DeclaredEnum = std::is_enum_v<E> && requires(E e) {
  velto_enum_table(e);
  velto_enum_type_name(e);
};

namespace enum_detail {

[[noreturn]] void throw_unknown_name(std::string_view type_name, std::string_view name);
[[noreturn]] void throw_unknown_value(std::string_view type_name, std::string_view value_text);
[[noreturn]] void throw_not_a_member(std::string_view type_name, long long underlying);

// Text of a searched value for error messages.
template <class V>
std::string describe(const V& value) {
  if constexpr (std::is_convertible_v<const V&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_arithmetic_v<V>) {
    return std::to_string(value);
  } else {
    return "?";
  }
}

}  // namespace enum_detail

// All entries in declaration order.
template <DeclaredEnum E>
constexpr const auto& enum_entries() {
  return velto_enum_table(E{});
}

template <DeclaredEnum E>
inline constexpr std::size_t enum_size = std::tuple_size_v<std::remove_cvref_t<decltype(velto_enum_table(E{}))>>;

// The type of a member's value (std::string_view, int or the record).
template <DeclaredEnum E>
using enum_value_t = std::remove_cvref_t<decltype(velto_enum_table(E{})[0].value)>;

template <DeclaredEnum E>
constexpr std::string_view enum_type_name() {
  return velto_enum_type_name(E{});
}

// Position of a member in declaration order.
template <DeclaredEnum E>
constexpr std::size_t enum_index(E member) {
  const auto& entries = enum_entries<E>();
  const auto guess = static_cast<std::size_t>(static_cast<std::underlying_type_t<E>>(member));
  if (guess < entries.size() && entries[guess].member == member) return guess;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].member == member) return i;
  enum_detail::throw_not_a_member(enum_type_name<E>(),
                                  static_cast<long long>(static_cast<std::underlying_type_t<E>>(member)));
}

template <DeclaredEnum E>
constexpr std::string_view enum_name(E member) {
  return enum_entries<E>()[enum_index(member)].name;
}

template <DeclaredEnum E>
constexpr const enum_value_t<E>& enum_value(E member) {
  return enum_entries<E>()[enum_index(member)].value;
}

// The text value of a member as a string of its own (a column title, a key).
template <DeclaredEnum E>
std::string enum_text(E member) {
  return std::string(enum_value(member));
}

// The member's name as a string of its own (a stored key).
template <DeclaredEnum E>
std::string enum_name_text(E member) {
  return std::string(enum_name(member));
}

namespace enum_detail {
template <DeclaredEnum E, class Project, std::size_t... I>
constexpr auto project(Project project, std::index_sequence<I...>) {
  return std::array{project(enum_entries<E>()[I])...};
}
}  // namespace enum_detail

template <DeclaredEnum E>
inline constexpr auto enum_members_v =
    enum_detail::project<E>([](const auto& entry) { return entry.member; }, std::make_index_sequence<enum_size<E>>{});
template <DeclaredEnum E>
inline constexpr auto enum_names_v =
    enum_detail::project<E>([](const auto& entry) { return entry.name; }, std::make_index_sequence<enum_size<E>>{});
template <DeclaredEnum E>
inline constexpr auto enum_values_v =
    enum_detail::project<E>([](const auto& entry) { return entry.value; }, std::make_index_sequence<enum_size<E>>{});

// One field of every record, in declaration order: enum_field_values_v<Module, &ModuleConfig::mark>.
template <DeclaredEnum E, auto Field>
inline constexpr auto enum_field_values_v = enum_detail::project<E>(
    [](const auto& entry) { return entry.value.*Field; }, std::make_index_sequence<enum_size<E>>{});

// Members, names and values in declaration order.
template <DeclaredEnum E>
constexpr const auto& enum_members() {
  return enum_members_v<E>;
}
template <DeclaredEnum E>
constexpr const auto& enum_names() {
  return enum_names_v<E>;
}
template <DeclaredEnum E>
constexpr const auto& enum_values() {
  return enum_values_v<E>;
}

// The member with that stored name (exact, case-sensitive), or nothing.
template <DeclaredEnum E>
constexpr std::optional<E> enum_find_name(std::string_view name) {
  for (const auto& entry : enum_entries<E>())
    if (entry.name == name) return entry.member;
  return std::nullopt;
}

// The member with that stored name; KeyError when there is none.
template <DeclaredEnum E>
constexpr E enum_from_name(std::string_view name) {
  if (auto found = enum_find_name<E>(name)) return *found;
  enum_detail::throw_unknown_name(enum_type_name<E>(), name);
}

// The first member whose value equals `value`, or nothing.
template <DeclaredEnum E, class V>
constexpr std::optional<E> enum_find_value(const V& value) {
  for (const auto& entry : enum_entries<E>())
    if (entry.value == value) return entry.member;
  return std::nullopt;
}

// The first member whose value equals `value`; ValueError when there is none.
template <DeclaredEnum E, class V>
constexpr E enum_from_value(const V& value) {
  if (auto found = enum_find_value<E>(value)) return *found;
  enum_detail::throw_unknown_value(enum_type_name<E>(), enum_detail::describe(value));
}

// The first member whose record has `field` equal to `key`, or nothing.
template <DeclaredEnum E, class Field, class K>
constexpr std::optional<E> enum_find_field(Field enum_value_t<E>::*field, const K& key) {
  for (const auto& entry : enum_entries<E>())
    if (entry.value.*field == key) return entry.member;
  return std::nullopt;
}

// The first member whose record has `field` equal to `key`; ValueError when there is none.
template <DeclaredEnum E, class Field, class K>
constexpr E enum_from_field(Field enum_value_t<E>::*field, const K& key) {
  if (auto found = enum_find_field<E>(field, key)) return *found;
  enum_detail::throw_unknown_value(enum_type_name<E>(), enum_detail::describe(key));
}

}  // namespace velto

// ---- declaration macros (see the top of this file) ----

#define VELTO_ENUM(Name, ...) VELTO_ENUM_DEFINE_(Name, std::string_view, VELTO_ENUM_ENUMERATOR_, __VA_ARGS__)
#define VELTO_RECORD_ENUM(Name, Record, ...) VELTO_ENUM_DEFINE_(Name, Record, VELTO_ENUM_ENUMERATOR_, __VA_ARGS__)
#define VELTO_CODE_ENUM(Name, ...) VELTO_ENUM_DEFINE_(Name, int, VELTO_ENUM_CODE_ENUMERATOR_, __VA_ARGS__)

#define VELTO_KEY_ENUM(Name, ...)                                                     \
  enum class Name { __VA_ARGS__ };                                                    \
  inline constexpr auto velto_enum_table_##Name##_ =                                  \
      std::to_array<::velto::EnumEntry<Name, std::string_view>>(                      \
          {VELTO_PP_FOR_EACH(VELTO_ENUM_KEY_ENTRY_, Name, __VA_ARGS__)});             \
  VELTO_ENUM_ACCESSORS_(Name)

#define VELTO_ENUM_DEFINE_(Name, Value, ENUMERATOR, ...)                              \
  enum class Name { VELTO_PP_FOR_EACH(ENUMERATOR, Name, __VA_ARGS__) };               \
  inline constexpr auto velto_enum_table_##Name##_ =                                  \
      std::to_array<::velto::EnumEntry<Name, Value>>(                                 \
          {VELTO_PP_FOR_EACH(VELTO_ENUM_ENTRY_, Name, __VA_ARGS__)});                 \
  VELTO_ENUM_ACCESSORS_(Name)

#define VELTO_ENUM_ACCESSORS_(Name)                                                   \
  constexpr const auto& velto_enum_table(Name) { return velto_enum_table_##Name##_; } \
  constexpr std::string_view velto_enum_type_name(Name) { return #Name; }             \
  static_assert(true)

#define VELTO_ENUM_ENUMERATOR_(Name, member) VELTO_PP_APPLY(VELTO_ENUM_ENUMERATOR_I_, VELTO_PP_UNWRAP member)
#define VELTO_ENUM_ENUMERATOR_I_(name, ...) name,
#define VELTO_ENUM_CODE_ENUMERATOR_(Name, member) VELTO_PP_APPLY(VELTO_ENUM_CODE_ENUMERATOR_I_, VELTO_PP_UNWRAP member)
#define VELTO_ENUM_CODE_ENUMERATOR_I_(name, code) name = (code),
#define VELTO_ENUM_ENTRY_(Name, member) VELTO_PP_APPLY(VELTO_ENUM_ENTRY_I_, Name, VELTO_PP_UNWRAP member)
#define VELTO_ENUM_ENTRY_I_(Name, name, ...) {Name::name, #name, {__VA_ARGS__}},
#define VELTO_ENUM_KEY_ENTRY_(Name, name) {Name::name, #name, #name},
