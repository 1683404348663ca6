#pragma once
// The stored violations of one scheme type gathered into the note's collection tree, and the order
// in which violation kinds are written everywhere in the note.

#include <array>

#include "domain/explanatory_notes/notes/ur_fill/breach_collection.h"

namespace velto::breach_in_rm {
class ManagerAllBreathMeta;
}

namespace velto::notes {

class BreachCollectionService {
 public:
  static constexpr std::array BREACH_ORDER{KeysBreach::HIGH_I, KeysBreach::HIGH_S, KeysBreach::HIGH_U,
                                           KeysBreach::LOW_U, KeysBreach::HIGH_SECTION};

  explicit BreachCollectionService(const breach_in_rm::ManagerAllBreathMeta& mg_all_breach)
      : mg_all_breach_(mg_all_breach) {}

  // Every kind but NOT_MODELED; an empty collection when nothing is stored.
  BreachesCollection collect_all_breaches() const;
  static const decltype(BREACH_ORDER)& get_breach_order() { return BREACH_ORDER; }

 private:
  const breach_in_rm::ManagerAllBreathMeta& mg_all_breach_;
};

using BreachOrder = std::vector<KeysBreach>;
inline BreachOrder default_breach_order() {
  return {BreachCollectionService::BREACH_ORDER.begin(), BreachCollectionService::BREACH_ORDER.end()};
}

}  // namespace velto::notes
