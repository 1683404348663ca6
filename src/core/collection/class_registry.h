#pragma once
// Registries of classes: what the program looks up by a key (a panel name, a module mark, a
// violation id, ...) or walks in order. Each registry is filled once at start-up by explicit
// registration calls, before anything reads it; a faulty registration raises and stops the start.
//
//   VELTO_KEY_ATTRIBUTE(MarkKey, mark);                       // the key is T::mark
//   KeyedRegistry<ModuleFactory, MarkKey> modules;
//   add_class<CalcModule>(modules, &make_module<CalcModule>);  // key "calc" from CalcModule::mark
//   ListRegistry<CheckFactory> checks;
//   add_class<FolderCheck>(checks, &make_check<FolderCheck>);

#include <fmt/format.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/error/error.h"

namespace velto {

// The class's own name without namespaces ("CalcModule"), for messages.
std::string demangled_class_name(const std::type_info& type);
template <class T>
std::string class_name_of() {
  return demangled_class_name(typeid(T));
}

namespace detail {
template <class V>
std::string key_text(const V& value) {
  if constexpr (std::is_convertible_v<const V&, std::string_view>) {
    return std::string(std::string_view(value));
  } else {
    static_assert(std::is_arithmetic_v<V>, "a registry key is text or a number");
    return std::to_string(value);
  }
}
}  // namespace detail

// Declares `Name`, the rule "the key of class T is its static member `attribute`" (inherited members
// count). A class without it is found out when it is registered.
#define VELTO_KEY_ATTRIBUTE(Name, attribute)                                      \
  struct Name {                                                                   \
    static constexpr const char* attribute_name = #attribute;                     \
    template <class T>                                                            \
    static std::optional<std::string> of() {                                      \
      if constexpr (requires { T::attribute; })                                   \
        return ::velto::detail::key_text(T::attribute);                           \
      else                                                                        \
        return std::nullopt;                                                      \
    }                                                                             \
  }

VELTO_KEY_ATTRIBUTE(NameKey, name);

// Classes by text key, in registration order.
template <class Entry, class KeyAttribute = NameKey>
class KeyedRegistry {
 public:
  using entry_type = Entry;
  using key_attribute = KeyAttribute;
  using value_type = std::pair<std::string, Entry>;

  // A key already present is a KeyError "Класс с ключом [{key}] уже зарегистрирован в словаре"; the
  // earlier registration stays.
  void add(const std::string& key, Entry entry) {
    if (find(key) != nullptr)
      throw KeyError(fmt::format("Класс с ключом [{}] уже зарегистрирован в словаре", key));
    entries_.emplace_back(key, std::move(entry));
  }

  const Entry* find(std::string_view key) const {
    for (const auto& [k, entry] : entries_)
      if (k == key) return &entry;
    return nullptr;
  }
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  const Entry& at(std::string_view key) const {
    if (const Entry* entry = find(key)) return *entry;
    throw KeyError(fmt::format("Класс с ключом [{}] не зарегистрирован", key));
  }
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    for (const auto& entry : entries_) out.push_back(entry.first);
    return out;
  }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<value_type> entries_;
};

// Classes in registration order; repeats are not checked.
template <class Entry>
class ListRegistry {
 public:
  using entry_type = Entry;
  void add(Entry entry) { entries_.push_back(std::move(entry)); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const Entry& operator[](std::size_t index) const { return entries_.at(index); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

// Registers class T with its entry. The key is `key_value` when given, else T's key attribute; a class
// without one is an AttributeError "Класс {class} должен иметь атрибут [{attribute}] для регистрации в
// словаре".
template <class T, class Entry, class KeyAttribute>
void add_class(KeyedRegistry<Entry, KeyAttribute>& registry, Entry entry,
               std::optional<std::string> key_value = std::nullopt) {
  std::optional<std::string> key = key_value ? std::move(key_value) : KeyAttribute::template of<T>();
  if (!key)
    throw AttributeError(fmt::format("Класс {} должен иметь атрибут [{}] для регистрации в словаре",
                                     class_name_of<T>(), KeyAttribute::attribute_name));
  registry.add(*key, std::move(entry));
}

template <class T, class Entry>
void add_class(ListRegistry<Entry>& registry, Entry entry) {
  registry.add(std::move(entry));
}

}  // namespace velto
