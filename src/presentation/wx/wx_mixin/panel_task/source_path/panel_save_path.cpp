/*
 * Builds a card with three path pickers, of which at most one is shown at a time. No field stores
 * the current kind: it is read back from which frame is visible, and both the field rule and live
 * validation depend on that. Radio button events that reach the host window lead to
 * switch_save_path, which swaps the visible frame, validates it and lays the card out again. The
 * handler on the host window reaches the card through a weak pointer, so it does nothing once the
 * card is gone.
 */
#include "presentation/wx/wx_mixin/panel_task/source_path/panel_save_path.h"

#include <wx/filepicker.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

#include "core/enum/enum.h"
#include "presentation/wx/gui_constants.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/workspace_host.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::gui {
namespace {

// The order the rule looks for the shown picker in.
constexpr std::array<std::string_view, 3> KINDS{"FOLDER", "FOLDER_ALL", "FILE"};

// An unknown kind gives KINDS.size(), one past the last index, so a caller must test for it before
// indexing frames_.
std::size_t index_of(std::string_view kind) {
  for (std::size_t i = 0; i < KINDS.size(); ++i)
    if (KINDS[i] == kind) return i;
  return KINDS.size();
}

}  // namespace

PanelSavePath::PanelSavePath(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {}

// The null covers a handler that still holds a locked copy of the pointer while the card goes;
// later calls already fail at lock().
PanelSavePath::~PanelSavePath() { *alive_ = nullptr; }

PanelType PanelSavePath::panel_type() {
  PanelType type;
  type.class_name = "PanelSavePath";
  type.name = std::string(enum_value(NamePanelCommon::SAVE_AS));
  type.marks = {"edit", "calc", "static", "tkz"};
  type.categories = {PanelCategory::other_category};
  type.create = [](const PanelType& own, WorkspaceHost* host) { return std::make_unique<PanelSavePath>(own, host); };
  return type;
}

void PanelSavePath::fill(wxSizer* sizer, wxWindow* panel) {
  sizer_ = sizer;
  struct Picker {
    const char* message;
    bool file;
  };
  const std::array<Picker, 3> pickers{{{"Выбор папки для сохранения", false},
                                       {"Выбор папки для сохранения*", false},
                                       {"Выбор файла для сохранения", true}}};
  for (std::size_t i = 0; i < KINDS.size(); ++i) {
    StyledPickerOptions options;
    options.message = pickers[i].message;
    options.label = std::string(pickers[i].file ? CHOICE_FILE_lABEL : CHOICE_FOLDER_lABEL);
    if (pickers[i].file) options.style = wxFLP_SAVE | wxFLP_OVERWRITE_PROMPT | wxFLP_USE_TEXTCTRL;
    auto [picker, frame] = create_styled_picker(
        panel, pickers[i].file ? wxCLASSINFO(wxFilePickerCtrl) : wxCLASSINFO(wxDirPickerCtrl), options);
    // Each frame starts hidden and outside the sizer; only switch_save_path adds one.
    frame->Hide();
    frames_[i] = frame;
    widgets.emplace_back(std::string(KINDS[i]), picker);
    // Live validation registers only the picker shown when the card is built; the others are
    // judged here once they are shown.
    const std::string key(KINDS[i]);
    // The key is captured by value because the handler runs long after the loop has ended.
    const auto validate = [this, key](wxEvent& event) {
      if (!self_destroy && shown_kind() == key) _validate_field(key);
      event.Skip();
    };
    if (pickers[i].file)
      picker->Bind(wxEVT_FILEPICKER_CHANGED, validate);
    else
      picker->Bind(wxEVT_DIRPICKER_CHANGED, validate);
  }
  std::weak_ptr<PanelSavePath*> alive = alive_;
  if (app != nullptr && app->host_window() != nullptr)
    app->host_window()->Bind(wxEVT_RADIOBUTTON, [alive](wxCommandEvent& event) {
      // Skipped before the checks, so other handlers get the event even when the card is gone.
      event.Skip();
      const auto card = alive.lock();
      if (!card || *card == nullptr) return;
      if (const auto kind = source_kind_of_radio(event.GetId())) (*card)->switch_save_path(std::string(*kind));
    });
  // Without a host the card falls back to FOLDER_ALL. A kind that is not in KINDS leaves all three
  // pickers hidden, and then get_field_rules returns no rule.
  switch_save_path(app != nullptr ? app->source_type() : "FOLDER_ALL");
}

void PanelSavePath::switch_save_path(const std::string& kind) {
  if (self_destroy || sizer_ == nullptr || panel_task == nullptr) return;
  const std::size_t shown = index_of(kind);
  if (shown == KINDS.size()) return;
  // All three frames are detached, not just the old one, so the Add below cannot put a window into
  // the sizer twice. Detaching a frame the sizer does not hold does nothing.
  for (wxPanel* frame : frames_) {
    sizer_->Detach(frame);
    frame->Hide();
    // A hidden picker is never judged: it loses any error mark it had.
    frame->SetBackgroundColour(UIHelper::get_color("BORDER_LIGHT"));
  }
  // The frame must be visible before _validate_field runs, because shown_kind, and so the rule,
  // comes from visibility.
  frames_[shown]->Show();
  sizer_->Add(frames_[shown], 1, wxEXPAND | wxALL, 2);
  _validate_field(std::string(KINDS[shown]));
  panel_task->Layout();
  if (panel != nullptr) panel->Layout();
  if (app != nullptr) app->layout_window();
}

std::string PanelSavePath::shown_kind() const {
  // IsShown tells the frame's own state, not that of its parents, so the kind is still found while
  // the card itself is hidden.
  for (std::size_t i = 0; i < KINDS.size(); ++i)
    if (frames_[i] != nullptr && frames_[i]->IsShown()) return std::string(KINDS[i]);
  return {};
}

FieldRules PanelSavePath::get_field_rules() const {
  const std::string kind = shown_kind();
  if (kind.empty()) return {};
  return {{kind, FieldRule(true)}};
}

}  // namespace velto::gui
