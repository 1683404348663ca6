#pragma once
// Lays out the maximum-only paragraphs of one element or group: per violation kind the listing of
// regimes and situations, then the maximum sentence (or a group header and a value line per member).

#include <functional>
#include <optional>
#include <string>

#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/types.h"

namespace velto::notes {

class BreachCollectionService;
class BreachesCollection;
class BreachTextFormatter;
class RegimeToSrsMapper;
class SectionBase;

// Where the maxima are taken from: optional temperature label and situation name, and whether a
// sub-heading above already names the situation.
struct MaxOnlyFilters {
  std::optional<std::string> temperature;
  std::optional<std::string> srs;
  bool omit_srs_in_description = false;
};

class MaxOnlySectionWriter {
 public:
  using ElementNameResolver = std::function<std::string(const std::string& element_key)>;

  MaxOnlySectionWriter(const BreachCollectionService& breach_service, const RegimeToSrsMapper& regime_mapper,
                       ElementNameResolver element_name_resolver);

  std::string resolve_element_name(const std::string& element_key) const;

  // Heading (display name of these maxima), then every kind without filters.
  void write_element_section(SectionBase& section, const std::string& element_key, const KindMaxima& maxima,
                             const BreachesCollection& breaches, const std::string& type_srs,
                             const BreachTextFormatter& formatter) const;
  void write_all_breach_sections_for_element(SectionBase& section, const std::string& element_key,
                                             const KindMaxima& maxima, const BreachesCollection& breaches,
                                             const std::string& type_srs, const BreachTextFormatter& formatter,
                                             const MaxOnlyFilters& filters = {}) const;
  void write_breach_section(SectionBase& section, KeysBreach breach_type, const std::string& element_key,
                            const MaxBreachInfo& maximum, const BreachesCollection& breaches,
                            const std::string& type_srs, const BreachTextFormatter& formatter,
                            const MaxOnlyFilters& filters = {}) const;

  // Heading of the members' names, then every kind of the group.
  void write_element_group(SectionBase& section, const FullElementGroup& group, const BreachesCollection& breaches,
                           const std::string& type_srs, const BreachTextFormatter& formatter,
                           const MaxOnlyFilters& filters = {}) const;
  void write_group_heading(SectionBase& section, const FullElementGroup& group) const;
  void write_grouped_breach_sections(SectionBase& section, const FullElementGroup& group,
                                     const BreachesCollection& breaches, const std::string& type_srs,
                                     const BreachTextFormatter& formatter, const MaxOnlyFilters& filters = {}) const;
  void write_one_grouped_breach_section(SectionBase& section, const FullElementGroup& group, KeysBreach breach_type,
                                        const BreachesCollection& breaches, const std::string& type_srs,
                                        const BreachTextFormatter& formatter,
                                        const MaxOnlyFilters& filters = {}) const;

 private:
  const BreachCollectionService& breach_service_;
  const RegimeToSrsMapper& regime_mapper_;
  ElementNameResolver element_name_resolver_;
};

// An element or group heading: level 3, without numbering, indented like body text.
void add_max_only_heading(SectionBase& section, const std::string& text);

}  // namespace velto::notes
