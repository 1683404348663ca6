#pragma once
// The four layouts of the maximum-only text under each element heading: over all situations, per
// temperature, per situation name, or per temperature and situation name; each grouped or not.

#include <set>
#include <string>

#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/types.h"

namespace velto::notes {

class BreachesCollection;
class BreachTextFormatter;
class ControlledElementGrouper;
class MaxOnlySectionWriter;
class RegimeToSrsMapper;
class SectionBase;

struct MaxOnlyLayout {
  bool split_by_temperature = false;
  bool split_by_srs = false;
  bool group_controlled_elements = false;
};

class MaxOnlyBuildModes {
 public:
  // `grouper` may be null: grouping is then off whatever the layout says.
  MaxOnlyBuildModes(const MaxOnlySectionWriter& writer, const RegimeToSrsMapper& mapper,
                    const ControlledElementGrouper* grouper);

  // An absent grouped map counts as empty.
  void build(SectionBase& section, const BreachesCollection& breaches, const std::string& type_srs,
             const BreachTextFormatter& formatter, const MaxOnlyLayout& layout, const PrepareResult& maxima) const;

 private:
  const MaxOnlySectionWriter& writer_;
  const RegimeToSrsMapper& mapper_;
  const ControlledElementGrouper* grouper_;
};

// Never for РР and РРО; otherwise for more than one temperature label.
bool should_show_temperature_heading(const std::string& type_srs, std::size_t temperature_count);

// Every element key found in any map of a one-level grouping.
std::set<std::string> collect_all_elements_from_grouped(const GroupedElementBreaches& grouped);

}  // namespace velto::notes
