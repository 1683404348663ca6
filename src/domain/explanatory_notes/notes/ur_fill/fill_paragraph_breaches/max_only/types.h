#pragma once
// The data of the maximum-only narrative: one greatest violation per controlled element and kind,
// over all situations or within a temperature, a situation name or both. Every map keeps the order
// in which the scan met its keys: the text is written in that order.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/collection/insertion_ordered_map.h"
#include "vocabulary/constants/keys_breach.h"

namespace velto {
class BaseBreachMeta;
}

namespace velto::notes {

// The number a maximum is chosen by.
class MaxBreachCalculator {
 public:
  virtual ~MaxBreachCalculator() = default;
  virtual double calculate(KeysBreach breach_type, const BaseBreachMeta& meta, const std::string& type_srs) const = 0;
};

// HIGH_I: loading of the emergency current where long-term values are hidden, else of the long-term
// one; HIGH_S: MVA; LOW_U: minus the kV, so the lowest wins; HIGH_U: kV; HIGH_SECTION: MW; other: 0.
class DefaultMaxBreachCalculator final : public MaxBreachCalculator {
 public:
  double calculate(KeysBreach breach_type, const BaseBreachMeta& meta, const std::string& type_srs) const override;
};

struct MaxBreachInfo {
  std::string element_key;
  KeysBreach breach_type = KeysBreach::HIGH_I;
  std::shared_ptr<const BaseBreachMeta> meta;
  std::int64_t rm_id = 0;
  std::int64_t comb_id = 0;
  std::int64_t action_id = 0;
  std::string type_srs;

  double get_max_value(const MaxBreachCalculator& calculator) const {
    return calculator.calculate(breach_type, *meta, type_srs);
  }
};

// Violation kind → maximum, of one element.
using KindMaxima = InsertionOrderedMap<KeysBreach, MaxBreachInfo>;
// Element key → its maxima.
using ElementBreaches = InsertionOrderedMap<std::string, KindMaxima>;
// Temperature label or situation name → element maxima.
using GroupedElementBreaches = InsertionOrderedMap<std::string, ElementBreaches>;
// Temperature label → situation name → element maxima.
using GroupedElementBreaches2D = InsertionOrderedMap<std::string, GroupedElementBreaches>;

struct PrepareResult {
  ElementBreaches element_max_breaches;  // over all situations, never empty
  std::optional<GroupedElementBreaches> grouped_by_temp;
  std::optional<GroupedElementBreaches> grouped_by_srs;
  std::optional<GroupedElementBreaches2D> grouped_by_temp_and_srs;
};

// Controlled elements described together.
struct FullElementGroup {
  std::vector<std::string> element_keys;  // text order
  InsertionOrderedMap<std::string, KindMaxima> element_breaches;

  // The kinds of the first member (every member has the same); none for an empty group.
  std::vector<KeysBreach> breach_types() const;
  // The first member's maximum of the kind: the regime, situation and drawing of a group header.
  const MaxBreachInfo* get_representative_max_breach(KeysBreach breach_type) const;
};

}  // namespace velto::notes
