#pragma once
// Key records: fixed records of column titles. Every field of a record is a constant text, the
// stored title of one column, so code names a column by its field (`KeyTableActionsDB::code_srs`)
// instead of retyping its title. A table's record combines the records of its level's keys (in
// the order action, combination, model) with fields of its own:
//
//   struct KeyTableActionsDB : KeyMixin<KeyTableActionsDB, KeyAction, KeyComb, KeyModel> {
//     VELTO_KEY_FIELDS((last, "last_action"), (avr, "АРВ"), (code_srs, "Номер СРС"))
//   };
//   KeyTableActionsDB::class_values();  // "action_id", "comb_id", "rm_id", "last_action", "АРВ", "Номер СРС"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/enum/preprocessor.h"

namespace velto {

template <class Self, class... Levels>
struct KeyMixin : Levels... {
  // The titles in field order: those of the level records, then the record's own.
  static constexpr auto class_values() {
    constexpr std::size_t count = (Levels::own_titles.size() + ... + 0) + Self::own_titles.size();
    std::array<std::string_view, count> titles{};
    std::size_t next = 0;
    const auto put = [&](const auto& own) {
      for (const std::string_view title : own) titles[next++] = title;
    };
    (put(Levels::own_titles), ...);
    put(Self::own_titles);
    return titles;
  }
  // The same, for a record at hand.
  constexpr auto values() const { return class_values(); }
};

// The titles as texts, for building and picking table columns.
template <class Key>
std::vector<std::string> key_titles() {
  const auto titles = Key::class_values();
  return {titles.begin(), titles.end()};
}

}  // namespace velto

#define VELTO_KEY_FIELD_DECL_(field, title) static constexpr std::string_view field = title;
#define VELTO_KEY_FIELD_(ctx, entry) VELTO_KEY_FIELD_DECL_ entry
#define VELTO_KEY_TITLE_OF_(field, title) std::string_view{title},
#define VELTO_KEY_TITLE_(ctx, entry) VELTO_KEY_TITLE_OF_ entry

// The own fields of a key record, each (field, "title"), in column order.
#define VELTO_KEY_FIELDS(...)                               \
  VELTO_PP_FOR_EACH(VELTO_KEY_FIELD_, _, __VA_ARGS__)       \
  static constexpr std::array own_titles{VELTO_PP_FOR_EACH(VELTO_KEY_TITLE_, _, __VA_ARGS__)};
