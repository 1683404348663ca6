/*
 * Turns the stored rows of one regime into a caption text with one sentence per violation kind.
 * The public function fetches the groups by kind, walks them in its own order and passes each to
 * kind_block, which keeps the rows that violate at the situation's level and joins element names
 * and values. Rows arrive as BaseBreachMeta, so the helpers recover the row type by dynamic_cast.
 * A row without value text is dropped, and a kind left without entries gives no sentence.
 */
#include "domain/with_disable/breach_in_rm/breach_description_for_drawing.h"

#include <algorithm>
#include <array>

#include "core/text/strings.h"
#include "domain/with_disable/breach_in_rm/manager_all_breath_meta.h"
#include "domain/with_disable/violations/breach_titles.h"
#include "domain/with_disable/violations/violation_row.h"
#include "domain/with_disable/violations/violation_texts.h"

namespace velto {
namespace {

using Type = std::optional<std::string>;

// Sentence order of the caption, which differs from the store's own order, where both voltage
// kinds precede HIGH_S. A kind absent from this list never reaches the caption.
constexpr std::array kKindOrder = {KeysBreach::HIGH_I, KeysBreach::HIGH_S, KeysBreach::HIGH_SECTION,
                                   KeysBreach::LOW_U,  KeysBreach::HIGH_U, KeysBreach::NOT_MODELED};

// The value text of a record; empty when its main value is absent, so no "nan" reaches a caption.
std::string value_text(const BaseBreachMeta& meta, const Type& type) {
  if (const auto* r = dynamic_cast<const HighIMeta*>(&meta))
    return r->i_max ? contingency::format_current_overload(*r->i_max, r->i_dop_r, r->i_zag, r->i_dop_r_av, r->i_zag_av, type)
                    : std::string();
  if (const auto* r = dynamic_cast<const HighSMeta*>(&meta))
    return r->s ? contingency::format_power_overload(*r->s, r->s_ddn, r->s_zag, r->s_adn, r->s_zag_av, type) : std::string();
  // Both values are dereferenced here, so both must be present; the other branches guard just
  // their main value and pass the limits on as stored.
  if (const auto* r = dynamic_cast<const HighSectionMeta*>(&meta))
    return r->psech && r->pmax ? contingency::format_section_overload(*r->psech, *r->pmax) : std::string();
  if (const auto* r = dynamic_cast<const LowUMeta*>(&meta))
    return r->vras ? contingency::format_low_voltage(*r->vras, r->umin, r->umin_av, type) : std::string();
  if (const auto* r = dynamic_cast<const HighUMeta*>(&meta))
    return r->vras ? contingency::format_high_voltage(*r->vras, r->umax, r->umax_av, type) : std::string();
  return {};
}

// Nullopt says the row is not an M, while an empty string says it is an M without a usable name;
// element_name needs the difference to stop at the right type. A blank calc_name_control falls
// back to s_key.
template <class M>
std::optional<std::string> element_of(const BaseBreachMeta& meta) {
  const auto* r = dynamic_cast<const M*>(&meta);
  if (!r) return std::nullopt;
  if (r->calc_name_control && !text::strip(*r->calc_name_control).empty())
    return std::string(text::strip(*r->calc_name_control));
  if (r->s_key) return std::string(text::strip(*r->s_key));
  return std::string();
}

std::string element_name(const BaseBreachMeta& meta) {
  for (const auto& name : {element_of<HighIMeta>(meta), element_of<HighSMeta>(meta), element_of<HighSectionMeta>(meta),
                           element_of<LowUMeta>(meta), element_of<HighUMeta>(meta)})
    if (name) return *name;
  return {};
}

std::string kind_block(KeysBreach kind, const breach_in_rm::MetaGroup<BaseBreachMeta>& records, const Type& type) {
  std::string entries;
  const CalcNameDTN level = contingency::level_for_type_srs(type);
  for (const auto& [key, meta] : records) {
    if (!contingency::is_violation_row(*meta, level)) continue;
    const std::string value = value_text(*meta, type);
    if (value.empty()) continue;
    const std::string element = element_name(*meta);
    // Judged by the text built so far, not by the loop index, because leading rows may have been
    // skipped. Elements A and B with values x and y give "A составляет x, B - y".
    const bool first = entries.empty();
    if (!first) entries += ", ";
    if (!element.empty()) entries += element + (first ? " составляет " : " - ");
    entries += value;
  }
  if (entries.empty()) return {};
  return std::string(contingency::get_breach_title(kind)) + " " + entries + ".";
}

}  // namespace

std::string build_breach_description_for_drawing(const breach_in_rm::ManagerAllBreathMeta& store, std::int64_t rm_id,
                                                 std::int64_t comb_id, std::int64_t action_id, const Type& type_srs) {
  const auto by_kind = store.get_meta_by_ids(rm_id, comb_id, action_id);
  std::string description;
  for (const KeysBreach kind : kKindOrder) {
    const auto found = std::find_if(by_kind.begin(), by_kind.end(), [&](const auto& entry) { return entry.first == kind; });
    if (found == by_kind.end() || found->second.empty()) continue;
    // One stored row is enough for the fixed sentence of this kind; neither its values nor the
    // level are consulted.
    const std::string block =
        kind == KeysBreach::NOT_MODELED ? std::string("Режим не существует (расчет не сходится).") : kind_block(kind, found->second, type_srs);
    if (block.empty()) continue;
    if (!description.empty()) description += " ";
    description += block;
  }
  return description;
}

}  // namespace velto
