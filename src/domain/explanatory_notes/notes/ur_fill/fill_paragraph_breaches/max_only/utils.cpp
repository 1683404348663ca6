/*
 * Answers two lookups for the narrative: the display name of an element from its maxima, and
 * whether an action holds a given violation of it. Both walk their entries in stored order and
 * stop at the first usable one.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/utils.h"

#include <algorithm>

#include "core/text/strings.h"
#include "domain/explanatory_notes/notes/ur_fill/breach_collection.h"
#include "infrastructure/table_DB/keys_table_db.h"
#include "infrastructure/table_DB/meta/breach_meta.h"

namespace velto::notes {
namespace {

// The controlled-elements text of any violation row model.
std::optional<std::string> controlled_elements(const BaseBreachMeta& meta) {
  // Searching by column title works for every row model, so no cast to a concrete one is needed.
  for (const auto& [column, value] : meta.to_mapping()) {
    if (column == kTitleControlledElements && is_text(value)) return std::get<std::string>(value);
  }
  return std::nullopt;
}

}  // namespace

std::string get_element_dname(const KindMaxima& maxima) {
  if (maxima.empty()) return "Неизвестный элемент";
  for (const auto& [kind, maximum] : maxima) {
    if (!maximum.meta) continue;
    if (const auto name = controlled_elements(*maximum.meta)) {
      const std::string_view trimmed = text::strip(*name);
      // A name of blanks only counts as missing, and the next kind's row is tried. The result is
      // copied into a string because the trimmed view may not outlive the local name.
      if (!trimmed.empty()) return std::string(trimmed);
    }
  }
  return maxima.front().second.element_key;
}

bool has_breach_for_element(const BreachActionCollection& action, KeysBreach breach_type,
                            const std::string& element_key) {
  for (const auto& [kind, elements] : action.get_breach_types()) {
    if (kind != breach_type || !elements) continue;
    // The first entry of the kind that has a list decides the answer; later entries are not looked
    // at.
    return std::any_of(elements->begin(), elements->end(),
                       [&](const auto& entry) { return entry.first == element_key; });
  }
  return false;
}

}  // namespace velto::notes
