#include "vocabulary/constants/panels/former_panel_names.h"

#include <fmt/format.h>

#include "core/log/log.h"
#include "core/text/strings.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {
namespace {

// Each member of Former with the display name of the member of Current that has the same name.
template <class Former, class Current>
void append_pairs(std::vector<PanelNameAlias>& table) {
  for (Former former : enum_members<Former>()) {
    const Current current = enum_from_name<Current>(enum_name(former));
    table.push_back({enum_value(former), enum_value(current)});
  }
}

std::vector<PanelNameAlias> build_table() {
  std::vector<PanelNameAlias> table;
  append_pairs<NamePanelOptionsCalcOld, NamePanelOptionsCalc>(table);
  append_pairs<NamePanelOtherOld, NamePanelOther>(table);
  append_pairs<NamePanelDisableCalcOld, NamePanelDisableCalc>(table);
  append_pairs<NamePanelControlCalcOld, NamePanelControlCalc>(table);
  append_pairs<NamePanelTKZOld, NamePanelTKZ>(table);
  table.insert(table.end(), PANEL_OPTIONS_CALC_ALIASES.begin(), PANEL_OPTIONS_CALC_ALIASES.end());
  table.insert(table.end(), PANEL_OTHER_ALIASES.begin(), PANEL_OTHER_ALIASES.end());
  return table;
}

}  // namespace

const std::vector<PanelNameAlias>& former_panel_names() {
  static const std::vector<PanelNameAlias> table = build_table();
  return table;
}

// The first pair whose former text the key holds renames it, and no other: a current name may hold
// the former text of another pair.
std::optional<PanelKeyRename> rename_former_panel_key(std::string_view key) {
  std::optional<PanelKeyRename> rename;
  for (const PanelNameAlias& pair : former_panel_names()) {
    if (key.find(pair.former) == std::string_view::npos) continue;
    rename.emplace();
    rename->new_key = text::replace(key, pair.former, pair.current);
    rename->pairs.push_back(pair);
    break;
  }
  if (rename) {
    static const auto logger = log::get("velto.domain.constants.panel_keys");
    std::string replaced;
    for (const PanelNameAlias& pair : rename->pairs)
      replaced += fmt::format("{}'{}' -> '{}'", replaced.empty() ? "" : ", ", pair.former, pair.current);
    VLOG_INFO(logger, "Панель '{}' переименована в '{}' ({})", key, rename->new_key, replaced);
  }
  return rename;
}

}  // namespace velto
