/*
 * Turns the panel's switches into the list of table tags to gather, matching a table kind to its
 * switch by the enumerator name that both enums share.
 */
#include "application/options/calc/management_fill_table.h"

#include <algorithm>

#include "domain/calc/tables_cd/fill/fill_tables_registry.h"
#include "domain/calc/tables_cd/panel_switch.h"

namespace velto {

bool ManagementFillTable::kind_chosen(const DataPanel& panel, NameTableCD tag) {
  // A tag with no key of the same name counts as not chosen.
  const auto key = enum_find_name<KeyPanelCD>(enum_name(tag));
  return key && tables_cd::panel_switch(panel.values(), *key);
}

std::vector<std::string> ManagementFillTable::tags_to_gather(const DataPanel& panel) {
  std::vector<std::string> tags;
  for (const NameTableCD tag : CD_TABLE_TAGS)
    if (kind_chosen(panel, tag)) tags.emplace_back(enum_name(tag));
  const std::string section(enum_name(NameTableCD::SECTION));
  // The search keeps SECTION from being listed twice when its own switch is on.
  if (tables_cd::panel_switch(panel.values(), KeyPanelCD::SECTION_IN_OTHER) &&
      std::find(tags.begin(), tags.end(), section) == tags.end())
    tags.push_back(section);
  return tags;
}

}  // namespace velto
