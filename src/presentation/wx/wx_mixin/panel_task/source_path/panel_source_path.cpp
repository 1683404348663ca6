/*
 * Builds a block with three radio buttons, one picker for each and an exclusion list, and converts
 * its state to and from a yaml map. The selected radio button drives the display:
 * switch_source_path reads it, records the kind in source_type_ and rebuilds the changing part of
 * the sizer. Filling and clearing the block set the widgets first and then call the same switch.
 * User edits are reported through on_user_edit, which writing_fields_ mutes while code writes the
 * fields. source_panel turns null when its window is destroyed, and the methods that touch widgets
 * test that first.
 */
#include "presentation/wx/wx_mixin/panel_task/source_path/panel_source_path.h"

#include <wx/checkbox.h>
#include <wx/filepicker.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "core/enum/enum.h"
#include "presentation/wx/gui_constants.h"
#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/path_list/path_list_panel.h"
#include "presentation/wx/wx_mixin/panel_task/resize_frame.h"
#include "presentation/wx/wx_text.h"
#include "vocabulary/constants/panels/keys_model_source.h"

namespace velto::gui {
namespace {

// One index picks from the enum names, radio ids, picker messages and widget arrays alike, so a
// new or moved kind has to change in all of them together.
constexpr std::size_t KIND_COUNT = 3;
constexpr std::size_t FOLDER_ALL_INDEX = 0;

// Kinds in the order of KeysNamePath: FOLDER_ALL, FOLDER, FILE.
std::string_view kind_name(std::size_t index) { return enum_names<KeysNamePath>()[index]; }

int radio_id(std::size_t index) {
  static constexpr std::array<int, KIND_COUNT> ids{RADIO_BUTTON_FOLDER_PATH_ALL, RADIO_BUTTON_FOLDER_PATH,
                                                   RADIO_BUTTON_FILE_PATH};
  return ids[index];
}

// wxDynamicCast gives null for a null pointer as well as for another class, so a missing picker
// reads as an empty path.
std::string picker_path(const wxPickerBase* picker) {
  if (const auto* file = wxDynamicCast(picker, wxFilePickerCtrl)) return from_wx(file->GetPath());
  if (const auto* folder = wxDynamicCast(picker, wxDirPickerCtrl)) return from_wx(folder->GetPath());
  return {};
}

void set_picker_path(wxPickerBase* picker, const std::string& path) {
  if (auto* file = wxDynamicCast(picker, wxFilePickerCtrl)) file->SetPath(to_wx(path));
  if (auto* folder = wxDynamicCast(picker, wxDirPickerCtrl)) folder->SetPath(to_wx(path));
}

std::string stored_text_of(const yaml::Node& node) { return node.is_text() ? node.as_text() : std::string(); }

// Accepts the forms a stored flag may take: a bool, a non-zero integer, or exactly "true", "True"
// or "1". Other text such as "yes" or "TRUE" counts as false.
bool truth_of(const yaml::Node& node) {
  if (node.is_bool()) return node.as_bool();
  if (node.is_int()) return node.as_int() != 0;
  if (node.is_text()) return node.as_text() == "true" || node.as_text() == "True" || node.as_text() == "1";
  return false;
}

// Set for the life of the object.
class HeldFlag {
 public:
  // The destructor writes false rather than the earlier value, so holders of one flag must not be
  // nested: the inner one would release it too soon.
  explicit HeldFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~HeldFlag() { flag_ = false; }
  HeldFlag(const HeldFlag&) = delete;
  HeldFlag& operator=(const HeldFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void PanelSourcePath::add_path_source(wxSizer* sizer, wxWindow* panel) {
  border_panel = new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "border_panel");
  border_panel->SetBackgroundColour(UIHelper::get_color("BORDER_LIGHT"));
  source_panel = new wxPanel(border_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "source_panel");
  source_panel->SetBackgroundColour(UIHelper::get_color("PANEL_DEFAULT"));
  auto* border_sizer = new wxBoxSizer(wxVERTICAL);
  // The one-pixel margins leave a strip of border_panel's colour visible on the left and right,
  // which draws the side borders.
  border_sizer->Add(source_panel, 0, wxEXPAND | wxLEFT | wxRIGHT, 1);
  border_panel->SetSizer(border_sizer);
  sizer->Add(border_panel, 0, wxEXPAND | wxLEFT | wxRIGHT, BORDER_SIZER_DEFAULT);

  content_sizer_ = new wxBoxSizer(wxVERTICAL);
  auto* heading = UIHelper::create_styled_static_text(source_panel, to_wx(HEADING), UIFonts::body_heading());
  content_sizer_->Add(heading, 0, wxALL, 2);

  auto* radio_row = new wxBoxSizer(wxHORIZONTAL);
  for (std::size_t kind = 0; kind < KIND_COUNT; ++kind) {
    const std::string_view label = enum_values<KeysNamePath>()[kind];
    // wxRB_GROUP on the first button starts the group and the next two join it, so selecting one
    // clears the others.
    auto* button = new wxRadioButton(source_panel, radio_id(kind), to_wx(label), wxDefaultPosition, wxDefaultSize,
                                     kind == 0 ? wxRB_GROUP : 0);
    button->SetFont(UIFonts::body());
    UIHelper::apply_dark_theme(button);
    radio_row->Add(button, 0, wxALL, 2);
    radios_[kind] = button;
  }
  radios_[FOLDER_ALL_INDEX]->SetValue(true);
  content_sizer_->Add(radio_row, 0, wxALL, 2);

  const std::array<const char*, KIND_COUNT> messages{"Выбор папки с РМ*", "Выбор папки с РМ", "Выбор файла РМ"};
  for (std::size_t kind = 0; kind < KIND_COUNT; ++kind) {
    const bool file = kind_name(kind) == "FILE";
    StyledPickerOptions options;
    options.message = messages[kind];
    options.label = std::string(file ? CHOICE_FILE_lABEL : CHOICE_FOLDER_lABEL);
    if (file) options.style = wxFLP_OPEN | wxFLP_USE_TEXTCTRL;
    // The frames are children of source_panel whether or not the sizer holds them, so detached
    // ones are still destroyed with it.
    auto [picker, frame] = factory_.create_styled_picker(
        source_panel, file ? wxCLASSINFO(wxFilePickerCtrl) : wxCLASSINFO(wxDirPickerCtrl), options);
    frame->Hide();
    pickers_[kind] = picker;
    picker_frames_[kind] = frame;
  }
  build_exclusions(source_panel);
  source_panel->SetSizer(content_sizer_);

  // The window id of a radio button is also what the save-path cards read, so it stays fixed.
  panel->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& event) { switch_source_path(&event); });
  // Destroy events of child windows travel up to this handler too, hence the comparison: only the
  // panel's own end may mark the block as gone.
  source_panel->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == source_panel) source_panel = nullptr;
    event.Skip();
  });
  bind_user_edits();
  // This first switch puts the picker of the preselected kind into the sizer; until then all the
  // frames are hidden.
  switch_source_path();
}

void PanelSourcePath::bind_user_edits() {
  // Bound on source_panel, which radio events reach before `panel`. On a radio click on_user_edit
  // therefore runs before switch_source_path, while source_type_ still holds the previous kind.
  // Without the Skip the event would end here and the switch would not happen.
  const auto edited = [this](wxCommandEvent& event) {
    if (!writing_fields_ && on_user_edit) on_user_edit();
    event.Skip();
  };
  // Binds the one handler to each listed event type; it can serve the picker events too because
  // their class derives from wxCommandEvent.
  const auto bind_all = [&](const auto&... types) { (source_panel->Bind(types, edited), ...); };
  bind_all(wxEVT_TEXT, wxEVT_RADIOBUTTON, wxEVT_CHECKBOX, wxEVT_FILEPICKER_CHANGED, wxEVT_DIRPICKER_CHANGED,
           EVT_PATH_LIST_CHANGED);
}

// Visibility has two levels: the container follows the kind and appears only for FOLDER_ALL, while
// the frame with the list follows the check box inside it.
void PanelSourcePath::build_exclusions(wxWindow* parent) {
  exclusions_container_ = new wxPanel(parent, wxID_ANY);
  exclusions_container_->SetBackgroundColour(UIHelper::get_color("PANEL_DEFAULT"));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  exclusions_check_ = new wxCheckBox(exclusions_container_, wxID_ANY, to_wx(EXCLUSIONS_LABEL));
  exclusions_check_->SetFont(UIFonts::body());
  UIHelper::apply_dark_theme(exclusions_check_);
  sizer->Add(exclusions_check_, 0, wxALL, 2);
  exclusions_list_ = new PathListPanel(exclusions_container_, EXCLUSIONS_WILDCARD, true, true);
  exclusions_frame_ = factory_.get_resize_widget(exclusions_list_, exclusions_container_);
  exclusions_frame_->Hide();
  sizer->Add(exclusions_frame_, 0, wxEXPAND | wxALL, 2);
  exclusions_container_->SetSizer(sizer);
  exclusions_container_->Hide();
  exclusions_check_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
    on_exclusions_toggled();
    event.Skip();
  });
}

void PanelSourcePath::on_exclusions_toggled() {
  if (!alive()) return;
  exclusions_frame_->Show(exclusions_check_->GetValue());
  relayout();
}

void PanelSourcePath::switch_source_path(wxCommandEvent* event) {
  // Skipped before the alive test, so the event goes on up even when the block does nothing.
  if (event != nullptr) event->Skip();
  if (!alive()) return;
  for (wxPanel* frame : picker_frames_) {
    content_sizer_->Detach(frame);
    frame->Hide();
  }
  // The container leaves the sizer as well, because Add appends: it must be added again after the
  // picker to stay below it.
  content_sizer_->Detach(exclusions_container_);
  exclusions_container_->Hide();

  for (std::size_t kind = 0; kind < KIND_COUNT; ++kind) {
    // If no button is selected, source_type_ keeps its last value and no picker is shown.
    if (!radios_[kind]->GetValue()) continue;
    source_type_ = std::string(kind_name(kind));
    picker_frames_[kind]->Show();
    content_sizer_->Add(picker_frames_[kind], 0, wxEXPAND | wxLEFT | wxRIGHT, 2);
    if (kind == FOLDER_ALL_INDEX) {
      exclusions_container_->Show();
      content_sizer_->Add(exclusions_container_, 0, wxEXPAND | wxLEFT | wxRIGHT, 2);
      // Setting the check box from code sends no event, so on_exclusions_toggled does not run then
      // and the frame has to be matched to the box here.
      exclusions_frame_->Show(exclusions_check_->GetValue());
    }
    break;
  }
  relayout();
}

// Writes the paths of all three pickers, hidden ones included, so a path survives a change of
// kind. Once the widgets are gone the keys are still present, with empty paths and exclusions off,
// and source_type_ keeps the last kind.
yaml::Node PanelSourcePath::get_source_path_for_task() const {
  yaml::Node source = yaml::Node::mapping();
  source.set(SOURCE_TYPE, source_type_);
  for (std::size_t kind = 0; kind < KIND_COUNT; ++kind)
    source.set(kind_name(kind), alive() ? picker_path(pickers_[kind]) : std::string());
  source.set(SOURCE_EXCLUSIONS_ENABLED, alive() && exclusions_check_->GetValue());
  source.set(SOURCE_EXCLUSIONS_PATH, alive() ? exclusions_list_->text_value() : std::string());
  return source;
}

void PanelSourcePath::set_source_path_from_task(const yaml::Node& source) {
  if (!alive() || !source.is_mapping()) return;
  // Held until the method returns, so change events raised by the writes below, including those in
  // the final switch, do not reach on_user_edit.
  const HeldFlag writing(writing_fields_);
  for (std::size_t kind = 0; kind < KIND_COUNT; ++kind)
    if (const yaml::Node* path = source.find(kind_name(kind))) set_picker_path(pickers_[kind], stored_text_of(*path));
  // A type that matches no kind leaves the current selection alone. For example, "FILE" selects
  // the third button, and the switch below then shows its picker.
  if (const yaml::Node* type = source.find(SOURCE_TYPE); type != nullptr && type->is_text())
    for (std::size_t kind = 0; kind < KIND_COUNT; ++kind)
      if (type->as_text() == kind_name(kind)) radios_[kind]->SetValue(true);
  if (const yaml::Node* enabled = source.find(SOURCE_EXCLUSIONS_ENABLED))
    exclusions_check_->SetValue(truth_of(*enabled));
  if (const yaml::Node* paths = source.find(SOURCE_EXCLUSIONS_PATH)) exclusions_list_->set_text_value(stored_text_of(*paths));
  // SetValue on a radio button sends no event, so the display must be switched by hand.
  switch_source_path();
}

void PanelSourcePath::clear_fields() {
  if (!alive()) return;
  const HeldFlag writing(writing_fields_);
  for (wxPickerBase* picker : pickers_) set_picker_path(picker, {});
  exclusions_check_->SetValue(false);
  exclusions_list_->clear();
  radios_[FOLDER_ALL_INDEX]->SetValue(true);
  switch_source_path();
}

// Lays out from the inside outwards. Freeze holds back repainting while the window is rearranged,
// and each Freeze needs its Thaw.
void PanelSourcePath::relayout() {
  source_panel->Layout();
  border_panel->Layout();
  if (window_ != nullptr) {
    window_->Freeze();
    window_->Layout();
    window_->Thaw();
  }
}

}  // namespace velto::gui
