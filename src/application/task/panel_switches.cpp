/*
 * Decides which panel keys are switches from the defaults the panels themselves declare, then
 * checks a loaded task against that. collect_key_kinds walks the key enums and default tables and
 * notes for each key name whether it occurs as a switch, as something else, or both. is_switch_key
 * builds this map once and answers from it, and require_switches asks it for each value that is
 * not a boolean. A panel whose enum or table is not listed in collect_key_kinds adds nothing to
 * the check.
 */
#include "application/task/panel_switches.h"

#include <map>
#include <vector>

#include <fmt/format.h>

#include "application/task/keys_task_panel.h"
#include "application/task/task_panels.h"
#include "core/enum/enum.h"
#include "core/error/error.h"
#include "core/fs/use_yaml.h"
#include "core/text/strings.h"
#include "vocabulary/constants/calc_tables.h"
#include "vocabulary/constants/panels/keys_calc.h"
#include "vocabulary/constants/panels/keys_calc_options.h"
#include "vocabulary/constants/panels/keys_explanatory_note.h"
#include "vocabulary/constants/panels/keys_graph.h"
#include "vocabulary/constants/panels/keys_model_edit.h"
#include "vocabulary/constants/panels/keys_model_source.h"
#include "vocabulary/constants/panels/keys_office.h"
#include "vocabulary/constants/panels/keys_static.h"
#include "vocabulary/constants/panels/keys_tkz.h"
#include "vocabulary/constants/type_srs_checkbox.h"

namespace velto {
namespace {

// Key name to (a switch somewhere, something else somewhere).
using KeyKinds = std::map<std::string, std::pair<bool, bool>, std::less<>>;

// A new key starts as (false, false) and flags are only ever set, so the order of registration
// does not matter. A key that is a switch in one panel and text in another ends as (true, true).
void add_key_kind(KeyKinds& kinds, std::string_view key, bool is_switch) {
  auto& [as_switch, as_other] = kinds[std::string(key)];
  (is_switch ? as_switch : as_other) = true;
}

template <class Enum>
void add_fields(KeyKinds& kinds) {
  // For enums whose member values carry a default_value; its type decides the kind.
  for (const Enum member : enum_members<Enum>()) add_key_kind(kinds, enum_name(member), enum_value(member).default_value.is_switch());
}

template <class Table>
void add_fresh(KeyKinds& kinds, const Table& table) {
  // For tables that pair a key with its default node.
  for (const auto& entry : table) add_key_kind(kinds, enum_name(entry.key), entry.value.is_switch());
}

KeyKinds collect_key_kinds() {
  KeyKinds kinds;
  // The values of these members are plain key texts with no default to judge by, so their kinds
  // are stated by hand.
  for (const KeysTaskPanel key : {KeysTaskPanel::DISABLE_PANEL, KeysTaskPanel::SELECTION_PANEL, KeysTaskPanel::VISIBILITY_PANEL})
    add_key_kind(kinds, enum_name(key), true);
  add_key_kind(kinds, enum_name(KeysTaskPanel::EXPLANATION_PANEL), false);
  for (const KeyTypeSRSCheckbox key : enum_members<KeyTypeSRSCheckbox>()) add_key_kind(kinds, enum_name(key), true);
  add_key_kind(kinds, enum_name(KeyPanelLoadFileRastrWin::SAVE_WITH_NAME_RM), true);
  add_key_kind(kinds, enum_name(KeyPanelLoadFileRastrWin::PATH_FILE), false);
  add_fresh(kinds, FRESH_KEY_PANEL_CONTROL);
  add_fresh(kinds, FRESH_KEY_PANEL_DISABLE_COMB);
  add_fresh(kinds, FRESH_KEY_PANEL_DRAWINGS);
  add_fresh(kinds, FRESH_KEY_PANEL_NETWORK_STRUCTURE);
  add_fresh(kinds, FRESH_KEY_PANEL_AI_HELPER);
  add_fresh(kinds, FRESH_KEY_PANEL_CREATE_GRF_RM);
  add_fresh(kinds, FRESH_KEY_PANEL_DXF);
  add_fresh(kinds, FRESH_KEY_PANEL_XL);
  add_fresh(kinds, FRESH_KEY_PANEL_COMPARE_RM);
  add_fresh(kinds, FRESH_KEY_PANEL_IMPORT_RM);
  add_fresh(kinds, FRESH_KEY_PANEL_PARAMETERS_STATIC);
  add_fields<KeyPanelPivot>(kinds);
  add_fields<KeyPanelPivotControl>(kinds);
  add_fields<KeyPanelBM>(kinds);
  add_fields<KeyPanelBRM>(kinds);
  add_fields<KeyPanelExplanatoryNote>(kinds);
  add_fields<KeyPanelExplanatoryNoteOther>(kinds);
  add_fields<KeyPanelGuiNX>(kinds);
  add_fields<KeyPanelFile>(kinds);
  add_fields<KeyPanelFolder>(kinds);
  add_fields<KeyPanelSaveExcelToWord>(kinds);
  add_fields<KeyPanelSaveExcelToPdf>(kinds);
  add_fields<KeyPanelTKZ>(kinds);
  add_fields<KeyPanelTKZGraphics>(kinds);
  add_fields<KeyPanelTKZTT>(kinds);
  add_fields<KeyPanelEquipmentCheck>(kinds);
  add_fields<KeyPanelEquipmentBindRM>(kinds);
  add_fields<KeyPanelExplanatoryNoteTKZ>(kinds);
  add_fields<KeyPanelCD>(kinds);
  return kinds;
}

// Shortens a wrong value for the error message: a mapping is only named, and a list is shown item
// by item through recursion, so a list holding 1 and a mapping reads [1, словарь].
std::string switch_value_text(const yaml::Node& value) {
  if (value.is_mapping()) return "словарь";
  if (value.is_sequence()) {
    std::vector<std::string> items;
    for (const yaml::Node& item : value.items()) items.push_back(switch_value_text(item));
    return "[" + text::join(items, ", ") + "]";
  }
  const std::string dumped = yaml::dump_yaml(value);
  std::string text(text::strip(dumped));
  return text.empty() ? std::string("пусто") : text;
}

}  // namespace

bool is_switch_key(std::string_view key) {
  // Built on the first call; later calls only read it.
  static const KeyKinds kinds = collect_key_kinds();
  const auto found = kinds.find(key);
  // A key used both ways is not treated as a switch, because its name alone does not tell which
  // panel's meaning applies. An unknown key is not one either.
  return found != kinds.end() && found->second.first && !found->second.second;
}

void require_switches(const TaskPanels& panels, std::string_view origin) {
  for (const auto& [panel, values] : panels.entries()) {
    // Panels without a mapping have no keys to check and are passed over.
    if (!values || !values->is_mapping()) continue;
    // The boolean test comes first and spares the lookup for well-formed switches. A switch stored
    // as null is refused as well, since null is not a boolean.
    for (const auto& [key, value] : values->entries())
      if (!value.is_bool() && is_switch_key(key))
        throw ValueError(fmt::format("Файл задания {}: в карточке «{}» ключ {} — переключатель, его значение должно быть "
                                     "true или false, а записано «{}»",
                                     origin, panel, key, switch_value_text(value)));
  }
}

}  // namespace velto
