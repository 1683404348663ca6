#pragma once
// The part of a scheme-type section that names the situations whose regime left nodes without supply,
// with those nodes and the load and generation lost.

#include <string>
#include <vector>

#include "domain/with_disable/cut_off_nodes.h"

namespace velto::manager_info_calculate {
class ManagerAllInfo;
}

namespace velto::notes {

class SectionBase;

// Nothing when no situation of that type cut off nodes. `info` holds the situations' models and combinations.
void add_cut_off_paragraphs(SectionBase& section, const std::string& type_srs,
                            const std::vector<contingency::CutOffSituation>& situations,
                            const manager_info_calculate::ManagerAllInfo& info);

}  // namespace velto::notes
