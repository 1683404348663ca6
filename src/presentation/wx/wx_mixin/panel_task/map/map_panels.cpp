/*
 * Builds the input fields of two cards and ties them to their stored values. Each constructor puts
 * defaults into `value`; the fill step then creates the controls, registers inputs in `widgets`
 * under their keys and takes the starting state of the check boxes from `value`. On the map card
 * one check box decides whether the tile source row and the underlay parameters are seen, and
 * show_underlay applies that choice after a click, at the end of fill and on loc_update. The
 * graphics card extends PanelLoadFile, adding its own fields and rules to those of the base.
 */
#include "presentation/wx/wx_mixin/panel_task/map/map_panels.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "application/panel_data/panel_data.h"
#include "core/fs/file.h"
#include "core/text/path_text.h"
#include "domain/grid/tiles/tile_sources.h"
#include "presentation/wx/gui_constants.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/card_type.h"
#include "presentation/wx/wx_mixin/panel_task/files/network_structure_panel.h"
#include "presentation/wx/wx_mixin/panel_task/fresh_values.h"
#include "presentation/wx/wx_mixin/panel_task/panel_borders.h"
#include "presentation/wx/wx_mixin/panel_task/workspace_host.h"
#include "presentation/wx/wx_text.h"
#include "vocabulary/constants/panels/keys_graph.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::gui {
namespace {

// These keys are used by several methods below. The key a value is stored under must equal the key
// its widget is registered with, so both sides take it from here.
const std::string REGION = enum_name_text(KeyPanelDXF::REGION_NAME);
const std::string TILE_SOURCE = enum_name_text(KeyPanelDXF::TILE_SOURCE);

// The field goes into `widgets` under `key`, while the frame around it goes into the sizer. Hiding
// the input therefore means hiding the frame; a caller that needs to do so passes `frame_out`, and
// one that does not passes null.
wxTextCtrl* add_parameter_text(PanelTask& card, wxWindow* panel, wxSizer* sizer, const std::string& key,
                               wxWindow** frame_out) {
  StyledInputOptions options;
  options.style = wxTE_MULTILINE | wxTE_WORDWRAP | wxBORDER_NONE;
  options.height = 100;
  auto [field, frame] = card.create_styled_input(panel, wxCLASSINFO(wxTextCtrl), options);
  field->SetFont(wxFont(9, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  sizer->Add(frame, 0, wxEXPAND | wxALL, BORDER);
  card.widgets.emplace_back(key, field);
  if (frame_out != nullptr) *frame_out = frame;
  return static_cast<wxTextCtrl*>(field);
}

wxDirPickerCtrl* add_folder(PanelTask& card, wxWindow* panel, wxSizer* sizer, const char* label,
                            const std::string& key) {
  sizer->Add(UIHelper::create_styled_static_text(panel, to_wx(label)), 0, wxALL, BORDER);
  StyledPickerOptions options;
  options.message = "Выбор папки для сохранения";
  options.label = std::string(CHOICE_FOLDER_lABEL);
  auto [picker, frame] = card.create_styled_picker(panel, wxCLASSINFO(wxDirPickerCtrl), options);
  sizer->Add(frame, 0, wxEXPAND | wxALL, BORDER);
  card.widgets.emplace_back(key, picker);
  // The cast relies on the class info given to create_styled_picker above; the two must name the
  // same control class.
  return static_cast<wxDirPickerCtrl*>(picker);
}

}  // namespace

const char* const PanelCreateMapToDXF::OBJECT_SIZE_TEXT =
    "scale=1; \n"
    "\n"
    "# Параметры объектова dxf \n"
    "# Значение scale — коэффициент размера объектов (примерно 1 для масштаба города, 5 для масштаба области)\n";

const char* const PanelCreateMapToDXF::UNDERLAY_TEXT =
    "# bbox=(20.30,54.68,20.56,54.73); zoom=10  \n"
    "\n"
    "# Параметры подложки (если не заполнено, то параметры определяются автоматически) \n"
    "# Значение bbox можно взять, например, на  http://bboxfinder.com\n"
    "# или SASPlanet (выделить прямоугольную область и внизу открывшегося окна нажать копировать) \n"
    "# Значение zoom обычно принимает значения от 11 (для области) до 13 (для города).";

// The order of the calls matters where a key is set twice: the later value replaces the earlier
// one. The tile source, the map parameters and the folder are therefore set after the fresh
// values.
PanelCreateMapToDXF::PanelCreateMapToDXF(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {
  value.set(enum_name_text(KeyPanelDXF::SET_REGION_NAME), OBJECT_SIZE_TEXT);
  set_fresh_values(value, FRESH_KEY_PANEL_DXF);
  value.set(TILE_SOURCE, std::string(grid::TILE_SOURCE_AUTO_LABEL));
  value.set(enum_name_text(KeyPanelDXF::MAP_PARAMETERS), UNDERLAY_TEXT);
  // The default folder is taken from the working directory of the process at the moment the card
  // is made: started in /work, it is /work/map. A later change of directory does not alter it.
  value.set(enum_name_text(KeyPanelDXF::SAVE_TO), text::path_text(std::filesystem::current_path() / "map"));
}

PanelType PanelCreateMapToDXF::panel_type() {
  return card_type<PanelCreateMapToDXF>("PanelCreateMapToDXF", enum_value(NamePanelOther::CREATE_MAP_TO_DXF), {"other"},
                                        PanelCategory::other_category);
}

void PanelCreateMapToDXF::fill(wxSizer* sizer, wxWindow* panel) {
  sizer->Add(UIHelper::create_styled_static_text(panel, to_wx("Выбор региона:")), 0, wxALL, BORDER);
  StyledInputOptions regions;
  regions.choices = panel_data::REGION_NAMES();
  regions.style = wxCB_READONLY | wxBORDER_NONE;
  regions.height = 25;
  auto [region, region_frame] = create_styled_input(panel, wxCLASSINFO(wxComboBox), regions);
  sizer->Add(region_frame, 0, wxEXPAND | wxALL, BORDER);
  widgets.emplace_back(REGION, region);

  add_parameter_text(*this, panel, sizer, enum_name_text(KeyPanelDXF::SET_REGION_NAME), nullptr);
  // A missing key and a node that is not a boolean both leave the box unchecked; a text node
  // holding "true" does not check it.
  const yaml::Node* stored_add = value.find(enum_name_text(KeyPanelDXF::ADD_MAP));
  add_check_box(panel, sizer, "Добавить растровую подложку карты", enum_name_text(KeyPanelDXF::ADD_MAP),
                stored_add != nullptr && stored_add->is_bool() && stored_add->as_bool());
  // The check box is read back from the end of `widgets`, where the call above has just put it.
  // Adding another widget between the two statements would make this pointer null or lead it to
  // the wrong box, and the Bind below needs it.
  add_map_ = wxDynamicCast(widgets.back().second, wxCheckBox);

  // The caption and the list share a window of their own, so that show_underlay can show or hide
  // both with one call. Their parent is `row`, not `panel`, because the row's sizer places them.
  auto* row = new wxPanel(panel, wxID_ANY);
  row->SetBackgroundColour(UIHelper::get_color("DEFAULT"));
  auto* row_sizer = new wxBoxSizer(wxHORIZONTAL);
  row_sizer->Add(UIHelper::create_styled_static_text(row, to_wx("Источник подложки:")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
  StyledInputOptions sources;
  // The automatic choice stands first and is also the starting value; the group names follow in
  // the order they are supplied.
  sources.choices.emplace_back(grid::TILE_SOURCE_AUTO_LABEL);
  for (const std::string& name : grid::tile_server_group_names_ordered()) sources.choices.push_back(name);
  sources.style = wxCB_READONLY | wxBORDER_NONE;
  sources.height = 25;
  sources.value = std::string(grid::TILE_SOURCE_AUTO_LABEL);
  auto [source, source_frame] = create_styled_input(row, wxCLASSINFO(wxComboBox), sources);
  tile_source_ = static_cast<wxComboBox*>(source);
  row_sizer->Add(source_frame, 1, wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
  row->SetSizer(row_sizer);
  sizer->Add(row, 0, wxEXPAND | wxALL, BORDER);
  widgets.emplace_back(TILE_SOURCE, source);
  tile_row_ = row;

  // The frame comes back through the last argument, because show_underlay has to hide the whole
  // framed input and not just the text field in it.
  wxWindow* map_frame = nullptr;
  add_parameter_text(*this, panel, sizer, enum_name_text(KeyPanelDXF::MAP_PARAMETERS), &map_frame);
  map_frame_ = map_frame;
  const yaml::Node* stored_kml = value.find(enum_name_text(KeyPanelDXF::ADD_KML));
  add_check_box(panel, sizer, "Сохранить метки в формате KML (для SASPlanet)", enum_name_text(KeyPanelDXF::ADD_KML),
                stored_kml != nullptr && stored_kml->is_bool() && stored_kml->as_bool());
  add_folder(*this, panel, sizer, "Путь для сохранения файлов:", enum_name_text(KeyPanelDXF::SAVE_TO));
  // Skip lets other handlers of the same click run too. The lambda holds `this`, so the check box
  // must not outlive the card.
  add_map_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
    event.Skip();
    show_underlay();
  });
  // The first call comes after the row, the frame and the check box exist. With an unchecked box
  // the card thus opens with the underlay fields already hidden.
  show_underlay();
}

// A former group name shows the group's current name; an unknown one is offered as it was stored.
void PanelCreateMapToDXF::update_fields() {
  if (yaml::Node* stored = value.find(TILE_SOURCE); stored != nullptr && stored->is_text()) {
    const std::optional<std::string> shown = grid::normalize_saved_tile_source_panel_value(stored->as_text());
    *stored = yaml::Node(shown.value_or(std::string(grid::TILE_SOURCE_AUTO_LABEL)));
    if (tile_source_ != nullptr && tile_source_->FindString(gui::to_wx(*shown)) == wxNOT_FOUND && !shown->empty())
      tile_source_->Append(gui::to_wx(*shown));
  }
  PanelTask::update_fields();
}

// Can run before fill: the pointers are then null, the underlay counts as off and no window is
// touched. After fill, a checked box shows both the source row and the parameter frame, and an
// unchecked one hides both; their contents stay as they are.
void PanelCreateMapToDXF::show_underlay() {
  const bool on = add_map_ != nullptr && add_map_->GetValue();
  if (tile_row_ != nullptr) tile_row_->Show(on);
  if (map_frame_ != nullptr) map_frame_->Show(on);
  // Showing or hiding a window does not place its neighbours again, so the card is laid out first
  // and then the window that holds it, as the card's height may have changed.
  if (panel != nullptr) panel->Layout();
  if (app != nullptr) app->layout_window();
}

FieldRules PanelCreateMapToDXF::get_field_rules() const { return {{REGION, FieldRule(true)}}; }

PanelCreateGrfForRm::PanelCreateGrfForRm(const PanelType& type, WorkspaceHost* app) : PanelLoadFile(type, app) {
  const std::string node(enum_name(KeyPanelNetworkStructure::CHOOSE_IN_RM_NODE));
  // The base constructor has already run and may have put this key into `value`. Here and in the
  // loop below a default is written only for a key that is still absent.
  if (!value.contains(node)) value.set(node, std::string(DEFAULT_CHOOSE_IN_RM_NODE));
  for (const auto& entry : FRESH_KEY_PANEL_CREATE_GRF_RM)
    if (!value.contains(enum_name(entry.key))) value.set(enum_name(entry.key), yaml::Node::from_value(entry.value.to_value()));
  ensure_region_panel_value(value);
  ensure_ai_helper_panel_value(value);
}

PanelType PanelCreateGrfForRm::panel_type() {
  return card_type<PanelCreateGrfForRm>("PanelCreateGrfForRm", enum_value(NamePanelOther::CREATE_GRF_FOR_RM), {"other"},
                                        PanelCategory::conversion);
}

std::string PanelCreateGrfForRm::dialog_title() const {
  return std::string(enum_value(NamePanelOther::CREATE_GRF_FOR_RM));
}

void PanelCreateGrfForRm::additional_fill(wxSizer* sizer, wxWindow* panel) {
  // The selector is kept in the card because loc_update needs it later to refresh the region
  // display.
  regions_ = add_region_selector(*this, panel, sizer);
  add_node_filter_row(*this, panel, sizer,
                      "Условие выборки узлов (например: npa=2).\nПримыкающие ветви включаются в анализ автоматически.");
  add_folder(*this, panel, sizer, "Путь для сохранения .grf:", enum_name_text(KeyPanelCreateGrfRm::SAVE_TO));
  const yaml::Node* merge = value.find(enum_name_text(KeyPanelCreateGrfRm::MERGE_CLUSTERS));
  add_check_box(panel, sizer, "Сблизить объекты", enum_name_text(KeyPanelCreateGrfRm::MERGE_CLUSTERS),
                merge != nullptr && merge->is_bool() && merge->as_bool());
  add_ai_helper_checkbox(*this, panel, sizer);
}

FieldRules PanelCreateGrfForRm::get_field_rules() const {
  // The rules of the file fields come from the base and stay in front; the node filter and the
  // target folder are appended. Returning a new list instead would drop the checks of the base.
  FieldRules rules = PanelLoadFile::get_field_rules();
  rules.emplace_back(std::string(enum_name(KeyPanelNetworkStructure::CHOOSE_IN_RM_NODE)), NODE_FILTER_RULE());
  rules.emplace_back(enum_name_text(KeyPanelCreateGrfRm::SAVE_TO), FieldRule(true));
  return rules;
}

void PanelCreateGrfForRm::loc_update() {
  // The base updates its own part first; the region display is then refreshed through the selector
  // that additional_fill stored.
  PanelLoadFile::loc_update();
  refresh_region_display(*this, regions_);
}

}  // namespace velto::gui
