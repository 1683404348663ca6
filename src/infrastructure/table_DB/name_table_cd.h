#pragma once
// Names of the per-model tables of controlled elements: "CD_{tag}_{rm_id}", the tag a member name
// of NameTableCD (I, U, S, SECTION, SECTION_IN_OTHER) and the model's rm_id in decimal digits.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text/regex.h"

namespace velto {

class NameTableInDBForCD {
 public:
  NameTableInDBForCD() = delete;

  // "CD_", one of the tags, "_", decimal digits, at the end of the name (searched anywhere in
  // it): the first group is the tag, the second the model's id.
  static const text::Regex& PATTERN_FIND();

  static std::string get(std::int64_t rm_id, std::string_view tag_name_table);
  // (model id, table name) of every such table of the work database, in listing order; with a
  // non-empty tag only the tables of exactly that tag.
  static std::vector<std::pair<std::int64_t, std::string>> get_name_table_from_db(std::string_view tag = {});
  // The SECTION table of the same model as a CD_I, CD_U or CD_S table (the number is the third
  // part of the name split at "_").
  static std::string get_name_section_for_table(std::string_view name_table);
};

}  // namespace velto
