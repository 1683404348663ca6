#pragma once
// The checked configuration of the steady-state note, made once per generation from the raw record
// the panels fill; every section builder and narrative reads this one.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/explanatory_notes/core/content_tree.h"
#include "domain/explanatory_notes/notes/ur_fill/constants.h"
#include "vocabulary/constants/keys_breach.h"

namespace velto::notes {

struct NoteConfiguration {
  std::int64_t section_number = 1;
  std::string section_title;
  std::vector<std::string> combinations;  // scheme-type codes in the user's order
  std::vector<KeysBreach> breach_types;   // in the user's order
  LevelDetail detail_level = LevelDetail::ALL;
  bool split_by_temperature = false;
  bool split_by_srs = false;
  bool group_by_temperature_conditions = true;
  bool group_controlled_elements = true;
  bool merge_equivalent_srs = true;
  bool create_drawings = true;
  std::vector<std::string> additional_files;
  Node data_panel_drawings;  // mapping, or null when absent
  Node data_panel_bm;        // mapping, or null when absent
  std::optional<std::string> bm_rm_region_name;
};

}  // namespace velto::notes
