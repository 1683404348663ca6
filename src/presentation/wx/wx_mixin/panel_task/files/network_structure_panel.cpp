/*
 * Builds a card with a region choice, a node filter and an AI helper box, and offers the filter's
 * row and rule as free functions that another card can use. The constructor completes the stored
 * values, fill draws the fields in order and keeps the region selector, and loc_update refreshes
 * the selector that fill stored. NODE_KEY ties the filter's default, its widget and its rule
 * together, so all three must keep using it.
 */
#include "presentation/wx/wx_mixin/panel_task/files/network_structure_panel.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/text/case.h"
#include "core/text/strings.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/card_type.h"
#include "presentation/wx/wx_mixin/panel_task/fresh_values.h"
#include "presentation/wx/wx_mixin/panel_task/panel_borders.h"
#include "presentation/wx/wx_text.h"
#include "vocabulary/constants/panels/keys_graph.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::gui {
namespace {

const std::string NODE_KEY(enum_name(KeyPanelNetworkStructure::CHOOSE_IN_RM_NODE));

}  // namespace

const FieldRule& NODE_FILTER_RULE() {
  static const FieldRule rule(false, std::nullopt, {}, [](std::string_view text) -> std::optional<std::string> {
    // Lowercased first, so both "Sel=1" and "npa=2 & SEL" are refused, and so is a longer word
    // that holds these letters, such as "select". The test stands before the syntax check because
    // a selection with "sel" can be well-formed and would pass there.
    if (text::to_lower(text).find("sel") != std::string::npos) return std::string("Использование 'sel' запрещено");
    return SELECTION_RULE().validate(text);
  });
  return rule;
}

void add_node_filter_row(PanelTask& card, wxWindow* panel, wxSizer* sizer, const std::string& tooltip) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(UIHelper::create_styled_static_text(panel, to_wx("Фильтр узлов (выборка в таблице node):")), 0,
           wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
  StyledInputOptions options;
  options.height = 20;
  options.tooltip = tooltip;
  auto [field, frame] = card.create_styled_input(panel, wxCLASSINFO(wxTextCtrl), options);
  row->Add(frame, 1, wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
  card.widgets.emplace_back(NODE_KEY, field);
  sizer->Add(row, 0, wxEXPAND);
}

PanelNetworkStructure::PanelNetworkStructure(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {
  ensure_region_panel_value(value);
  // A filter that is already stored is kept, even an empty one; the default goes in just when the
  // key is missing.
  if (!value.contains(NODE_KEY)) value.set(NODE_KEY, std::string(DEFAULT_CHOOSE_IN_RM_NODE));
  ensure_ai_helper_panel_value(value);
}

PanelType PanelNetworkStructure::panel_type() {
  return card_type<PanelNetworkStructure>("PanelNetworkStructure", enum_value(NamePanelCommon::NETWORK_STRUCTURE),
                                          {"edit", "tkz"}, PanelCategory::modify);
}

void PanelNetworkStructure::fill(wxSizer* sizer, wxWindow* panel) {
  regions_ = add_region_selector(*this, panel, sizer);
  add_node_filter_row(*this, panel, sizer,
                      "Укажите условие выборки узлов (например: npa=2).\nВетви, примыкающие к выбранным узлам, будут "
                      "включены в анализ автоматически.");
  add_ai_helper_checkbox(*this, panel, sizer);
}

void PanelNetworkStructure::loc_update() { refresh_region_display(*this, regions_); }

FieldRules PanelNetworkStructure::get_field_rules() const { return {{NODE_KEY, NODE_FILTER_RULE()}}; }

}  // namespace velto::gui
