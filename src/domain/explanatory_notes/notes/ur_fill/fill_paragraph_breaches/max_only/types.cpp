/*
 * Supplies the number by which violations are compared and reads a group's kinds and header
 * maximum from its first member. The calculator uses the kind to choose both the row model and its
 * column. A row of another model, or a kind without a case, ends at the common zero return.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/types.h"

#include "domain/with_disable/violations/violation_texts.h"
#include "infrastructure/table_DB/meta/breach_meta.h"

namespace velto::notes {
namespace {

template <class M>
const M* meta_as(const BaseBreachMeta& meta) {
  // The pointer form of the cast yields null for a different row model instead of throwing, so the
  // callers can test it and fall through.
  return dynamic_cast<const M*>(&meta);
}

}  // namespace

double DefaultMaxBreachCalculator::calculate(KeysBreach breach_type, const BaseBreachMeta& meta,
                                             const std::string& type_srs) const {
  switch (breach_type) {
    case KeysBreach::HIGH_I:
      if (const auto* row = meta_as<HighIMeta>(meta)) {
        const bool emergency = contingency::should_hide_ddtn_for_disable_type(type_srs);
        // Only the chosen current is consulted: if it is absent the result is 0.0, without falling
        // back to the other one.
        return (emergency ? row->i_zag_av : row->i_zag).value_or(0.0);
      }
      break;
    case KeysBreach::HIGH_S:
      if (const auto* row = meta_as<HighSMeta>(meta)) return row->s.value_or(0.0);
      break;
    case KeysBreach::LOW_U:
      // The sign turns "lowest" into "greatest": 98 kV gives -98 and 105 kV gives -105, so 98 kV
      // wins.
      if (const auto* row = meta_as<LowUMeta>(meta)) return -row->vras.value_or(0.0);
      break;
    case KeysBreach::HIGH_U:
      if (const auto* row = meta_as<HighUMeta>(meta)) return row->vras.value_or(0.0);
      break;
    case KeysBreach::HIGH_SECTION:
      if (const auto* row = meta_as<HighSectionMeta>(meta)) return row->psech.value_or(0.0);
      break;
    default:
      break;
  }
  return 0.0;
}

std::vector<KeysBreach> FullElementGroup::breach_types() const {
  std::vector<KeysBreach> kinds;
  if (element_keys.empty()) return kinds;
  if (const KindMaxima* first = element_breaches.find(element_keys.front()))
    for (const auto& [kind, maximum] : *first) kinds.push_back(kind);
  return kinds;
}

const MaxBreachInfo* FullElementGroup::get_representative_max_breach(KeysBreach breach_type) const {
  if (element_keys.empty()) return nullptr;
  const KindMaxima* first = element_breaches.find(element_keys.front());
  return first ? first->find(breach_type) : nullptr;
}

}  // namespace velto::notes
