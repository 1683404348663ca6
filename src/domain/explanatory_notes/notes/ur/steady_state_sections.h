#pragma once
// The fixed sections of the steady-state note: abbreviations, introduction and conclusion, and the
// titled-less blocks of the main section.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "domain/explanatory_notes/core/base.h"
#include "domain/explanatory_notes/notes/ur/note_findings.h"

namespace velto::notes {

struct Abbreviation {
  std::string abbrev;
  std::string description;
};

// The 50 entries, sorted by the abbreviation compared case-insensitively.
const std::vector<Abbreviation>& note_abbreviations();

std::shared_ptr<SectionBase> abbreviations_section();
// The project clause is left out when the project is blank.
std::shared_ptr<SectionBase> introduction_section(const std::string& project);
// One line per (regime-balance code, temperature); the disconnected elements only when given.
std::shared_ptr<SectionBase> conditions_block(const std::vector<std::pair<std::int64_t, double>>& rbu_temperatures,
                                              const std::vector<std::string>& disabled_elements);
std::shared_ptr<SectionBase> initial_data_block(const std::string& years);
// The drawings and the tables are each cited only when there are some (their letter set).
std::shared_ptr<SectionBase> results_block(const std::optional<std::string>& pic_letter,
                                           const std::optional<std::string>& table_letter);
// `table_ref` empty when no requirements section was built; each fixed statement only where the
// findings of the scheme-type sections support it.
std::shared_ptr<SectionBase> conclusion_section(std::int64_t min_voltage_kv, const std::string& table_ref,
                                                const NoteFindings& findings);

}  // namespace velto::notes
