/*
 * Turns one violation record into a (primary, secondary) pair whose built-in ordering lets the
 * regime grouping tell which of two violations is worse. The kind picks the concrete record class,
 * the scheme type picks the emergency or the long-time percentage, and a raw magnitude from the
 * record backs it up. A kind without a case here, or a record whose class does not match its kind,
 * gives {0, 0}.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/regime_grouping/deviation_calculator.h"

#include "domain/with_disable/violations/violation_texts.h"
#include "infrastructure/table_DB/meta/breach_meta.h"

namespace velto::notes {
namespace {

using Number = std::optional<double>;

// A missing percentage is replaced by the raw value: 12 with raw 630 gives {12, 630}, none gives
// {630, 630}.
Deviation of(Number percentage, double raw) { return percentage ? Deviation{*percentage, raw} : Deviation{raw, raw}; }

template <class M>
const M* as(const BaseBreachMeta& record) {
  return dynamic_cast<const M*>(&record);
}

}  // namespace

Deviation DeviationCalculator::calculate(KeysBreach kind, const BaseBreachMeta& record,
                                         const std::optional<std::string>& type_srs) {
  const bool emergency = contingency::should_hide_ddtn_for_disable_type(type_srs);
  switch (kind) {
    case KeysBreach::HIGH_I:
      if (const auto* r = as<HighIMeta>(record)) return of(emergency ? r->i_zag_av : r->i_zag, r->i_max.value_or(0.0));
      break;
    case KeysBreach::HIGH_S:
      if (const auto* r = as<HighSMeta>(record)) return of(emergency ? r->s_zag_av : r->s_zag, r->s.value_or(0.0));
      break;
    case KeysBreach::LOW_U:
      // The voltage is negated so that a lower one compares as larger: -108 > -110.
      if (const auto* r = as<LowUMeta>(record))
        return of(emergency ? r->otv_min_av : r->otv_min, -r->vras.value_or(0.0));
      break;
    case KeysBreach::HIGH_U:
      if (const auto* r = as<HighUMeta>(record))
        return of(emergency ? r->otv_max_av : r->otv_max, r->vras.value_or(0.0));
      break;
    case KeysBreach::HIGH_SECTION:
      if (const auto* r = as<HighSectionMeta>(record)) return of(std::nullopt, r->psech.value_or(0.0));
      break;
    default:
      break;
  }
  return {0.0, 0.0};
}

}  // namespace velto::notes
