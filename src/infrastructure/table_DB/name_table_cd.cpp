/*
 * Builds the names of per-model tables and takes them apart again. get composes a name,
 * get_name_table_from_db finds such names in the work database and recovers the ids, and
 * get_name_section_for_table goes from one table to its sibling. They share one layout, so a
 * change to it must reach the pattern and the split too.
 */
#include "infrastructure/table_DB/name_table_cd.h"

#include <charconv>

#include "core/error/error.h"
#include "core/sqlite/sql.h"
#include "core/text/strings.h"
#include "vocabulary/constants/calc_tables.h"
#include "infrastructure/table_DB/work_database_path.h"

namespace velto {

const text::Regex& NameTableInDBForCD::PATTERN_FIND() {
  static const text::Regex pattern("CD_(" + name_table_cd_all_value_for_find() + ")_([0-9]+)$");
  return pattern;
}

std::string NameTableInDBForCD::get(std::int64_t rm_id, std::string_view tag_name_table) {
  return "CD_" + std::string(tag_name_table) + "_" + std::to_string(rm_id);
}

std::vector<std::pair<std::int64_t, std::string>> NameTableInDBForCD::get_name_table_from_db(std::string_view tag) {
  std::vector<std::pair<std::int64_t, std::string>> found;
  for (const std::string& name : sql::get_names_tables_from_db(work_database::path_db())) {
    const auto match = PATTERN_FIND().search(name);
    if (!match) continue;
    if (!tag.empty() && match->group(1) != tag) continue;
    const std::string_view digits = match->group(2);
    std::int64_t rm_id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), rm_id);
    // Digits that overflow a 64-bit id make from_chars fail, and the table is left out without an
    // error.
    if (error != std::errc() || end != digits.data() + digits.size()) continue;
    found.emplace_back(rm_id, name);
  }
  return found;
}

std::string NameTableInDBForCD::get_name_section_for_table(std::string_view name_table) {
  const auto parts = text::split(name_table, "_");
  // "CD_I_12" splits into "CD", "I" and "12"; a tag with its own underscore would shift the
  // number.
  if (parts.size() < 3) throw ValueError("Имя таблицы не содержит номера РМ: " + std::string(name_table));
  return "CD_" + std::string(enum_name(NameTableCD::SECTION)) + "_" + parts[2];
}

}  // namespace velto
