#include "application/options/calc/management_fill_table.h"

#include <algorithm>

#include "domain/calc/tables_cd/fill/fill_tables_registry.h"

namespace velto {
namespace {

bool management_fill_table_switch(const DataPanel& panel, KeyPanelCD key) {
  const yaml::Node value = panel.get(enum_name(key));
  if (value.is_bool()) return value.as_bool();
  if (value.is_int()) return value.as_int() != 0;
  return enum_value(key).default_value.is_on();
}

}  // namespace

bool ManagementFillTable::kind_chosen(const DataPanel& panel, NameTableCD tag) {
  const auto key = enum_find_name<KeyPanelCD>(enum_name(tag));
  return key && management_fill_table_switch(panel, *key);
}

std::vector<std::string> ManagementFillTable::tags_to_gather(const DataPanel& panel) {
  std::vector<std::string> tags;
  for (const NameTableCD tag : CD_TABLE_TAGS)
    if (kind_chosen(panel, tag)) tags.emplace_back(enum_name(tag));
  const std::string section(enum_name(NameTableCD::SECTION));
  if (management_fill_table_switch(panel, KeyPanelCD::SECTION_IN_OTHER) &&
      std::find(tags.begin(), tags.end(), section) == tags.end())
    tags.push_back(section);
  return tags;
}

}  // namespace velto
