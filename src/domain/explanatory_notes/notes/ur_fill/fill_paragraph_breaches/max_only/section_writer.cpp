/*
 * Writes the headings, listings and maximum sentences for single elements and for groups. For each
 * kind, in the order set by the breach service, the regime map is built from the breaches under
 * the given filters and then listed, and the mode returned by the listing decides what the maximum
 * sentence must still name. Groups take the same path with the first member's map standing for
 * all, then add one value line per member.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/section_writer.h"

#include <algorithm>
#include <vector>

#include "core/text/strings.h"
#include "domain/explanatory_notes/core/base.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/breach_service.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/breach_wording.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/formatter.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/regime_map.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/utils.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/overload_enumeration_formatters.h"

namespace velto::notes {
namespace {

// The listing of the map's regimes and situations; gives what the maximum sentence still names.
FormatMode write_listing(SectionBase& section, RegimeToSrs map, KeysBreach breach_type, const std::string& type_srs,
                         bool omit_srs) {
  // The data object takes the map over, and the formatter is chosen from that object, so it must
  // be built first.
  const OverloadEnumerationData data(std::move(map), type_srs);
  return get_enumeration_formatter(data)->write_enumeration_paragraphs(
      section, get_breach_wording(breach_type).start_txt(), type_srs, omit_srs);
}

}  // namespace

void add_max_only_heading(SectionBase& section, const std::string& text) { section.add_heading(text, 3, false, true); }

MaxOnlySectionWriter::MaxOnlySectionWriter(const BreachCollectionService& breach_service,
                                           const RegimeToSrsMapper& regime_mapper,
                                           ElementNameResolver element_name_resolver)
    : breach_service_(breach_service),
      regime_mapper_(regime_mapper),
      element_name_resolver_(std::move(element_name_resolver)) {}

// An empty resolver is allowed; the raw key is then shown as the name.
std::string MaxOnlySectionWriter::resolve_element_name(const std::string& element_key) const {
  return element_name_resolver_ ? element_name_resolver_(element_key) : element_key;
}

// This entry point takes no filters; a caller working within a split has to use
// write_all_breach_sections_for_element and pass its own.
void MaxOnlySectionWriter::write_element_section(SectionBase& section, const std::string& element_key,
                                                 const KindMaxima& maxima, const BreachesCollection& breaches,
                                                 const std::string& type_srs,
                                                 const BreachTextFormatter& formatter) const {
  // The name comes from the maxima at hand, not from the resolver that group headings use.
  add_max_only_heading(section, get_element_dname(maxima));
  write_all_breach_sections_for_element(section, element_key, maxima, breaches, type_srs, formatter);
}

void MaxOnlySectionWriter::write_all_breach_sections_for_element(SectionBase& section, const std::string& element_key,
                                                                 const KindMaxima& maxima,
                                                                 const BreachesCollection& breaches,
                                                                 const std::string& type_srs,
                                                                 const BreachTextFormatter& formatter,
                                                                 const MaxOnlyFilters& filters) const {
  // The service's order rules the text, not the order of the maxima; a kind the service does not
  // list is left out even if it has a maximum.
  for (const KeysBreach kind : breach_service_.get_breach_order()) {
    if (const MaxBreachInfo* maximum = maxima.find(kind))
      write_breach_section(section, kind, element_key, *maximum, breaches, type_srs, formatter, filters);
  }
}

void MaxOnlySectionWriter::write_breach_section(SectionBase& section, KeysBreach breach_type,
                                                const std::string& element_key, const MaxBreachInfo& maximum,
                                                const BreachesCollection& breaches, const std::string& type_srs,
                                                const BreachTextFormatter& formatter,
                                                const MaxOnlyFilters& filters) const {
  RegimeToSrs map =
      regime_mapper_.build_for_breach_type(breach_type, element_key, breaches, filters.temperature, filters.srs);
  // Without a listing the maximum is not written either. This happens when the filters match no
  // breach of this kind or the matching combinations have no situation name.
  if (map.empty()) return;
  // The listing must come first, both for the reader and because it yields the mode for the
  // sentence below.
  const FormatMode mode = write_listing(section, std::move(map), breach_type, type_srs, filters.omit_srs_in_description);
  section.add_paragraph(Node(formatter.format_max_breach_text(maximum, type_srs, mode)));
}

void MaxOnlySectionWriter::write_group_heading(SectionBase& section, const FullElementGroup& group) const {
  std::vector<std::string> names;
  names.reserve(group.element_keys.size());
  // Names follow element_keys, the same order as the value lines, so heading and items can be read
  // side by side.
  for (const auto& key : group.element_keys) names.push_back(resolve_element_name(key));
  add_max_only_heading(section, text::join(names, ", "));
}

void MaxOnlySectionWriter::write_element_group(SectionBase& section, const FullElementGroup& group,
                                               const BreachesCollection& breaches, const std::string& type_srs,
                                               const BreachTextFormatter& formatter,
                                               const MaxOnlyFilters& filters) const {
  write_group_heading(section, group);
  // Works on a copy with the omission switched off, so under this heading the flag no longer
  // removes situations from the text, whatever the caller set. The temperature and situation
  // filters stay in force. write_grouped_breach_sections itself takes the flag as given.
  MaxOnlyFilters without_omission = filters;
  without_omission.omit_srs_in_description = false;
  write_grouped_breach_sections(section, group, breaches, type_srs, formatter, without_omission);
}

void MaxOnlySectionWriter::write_grouped_breach_sections(SectionBase& section, const FullElementGroup& group,
                                                         const BreachesCollection& breaches,
                                                         const std::string& type_srs,
                                                         const BreachTextFormatter& formatter,
                                                         const MaxOnlyFilters& filters) const {
  // Kinds present in the group are matched against the service's order, as for single elements.
  const std::vector<KeysBreach> kinds = group.breach_types();
  for (const KeysBreach kind : breach_service_.get_breach_order()) {
    if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
      write_one_grouped_breach_section(section, group, kind, breaches, type_srs, formatter, filters);
  }
}

void MaxOnlySectionWriter::write_one_grouped_breach_section(SectionBase& section, const FullElementGroup& group,
                                                            KeysBreach breach_type, const BreachesCollection& breaches,
                                                            const std::string& type_srs,
                                                            const BreachTextFormatter& formatter,
                                                            const MaxOnlyFilters& filters) const {
  const MaxBreachInfo* representative = group.get_representative_max_breach(breach_type);
  if (!representative) return;
  // The first member's map serves for all, which holds only if the group was formed under the same
  // filters: the grouper puts members together because their regimes and situations match.
  // element_keys must not be empty, since front() is taken unchecked.
  RegimeToSrs map = regime_mapper_.build_for_breach_type(breach_type, group.element_keys.front(), breaches,
                                                         filters.temperature, filters.srs);
  if (map.empty()) return;
  const FormatMode mode = write_listing(section, std::move(map), breach_type, type_srs, filters.omit_srs_in_description);
  // The header takes model and situation from the representative; this fits the other members
  // because the grouper's fingerprint includes both. Values may differ, so they follow in the
  // items.
  section.add_paragraph(Node(formatter.format_grouped_max_breach_header(*representative, type_srs, mode,
                                                                        filters.omit_srs_in_description)));
  for (std::size_t n = 0; n < group.element_keys.size(); ++n) {
    const std::string& key = group.element_keys[n];
    const KindMaxima* maxima = group.element_breaches.find(key);
    const MaxBreachInfo* own = maxima ? maxima->find(breach_type) : nullptr;
    if (!own) continue;
    // The closing mark depends on the position in element_keys: the lines of three members a, b
    // and c end in ";", ";" and ".".
    const bool last = n + 1 == group.element_keys.size();
    section.add_paragraph(
        Node("- " + formatter.format_grouped_max_breach_item(resolve_element_name(key), *own, type_srs) +
             (last ? "." : ";")));
  }
}

}  // namespace velto::notes
