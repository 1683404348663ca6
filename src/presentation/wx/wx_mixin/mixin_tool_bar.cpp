/*
 * Builds the tool bar from the ToolBarID table, whose entries give the id, label, icon and spacing
 * of a button. A click carries the id to run_tool, which finds the member again and calls the
 * matching virtual command, so the window decides what happens. The same ids let other code enable
 * or query a button through the panel. The root sizer must already hold an item, normally the menu
 * bar, before add_tool_bar inserts at position 1.
 */
#include "presentation/wx/wx_mixin/mixin_tool_bar.h"

#include <wx/frame.h>
#include <wx/sizer.h>

#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/config/process_config.h"
#include "presentation/wx/style/icon_loading.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/tool_bar_id.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

constexpr int kIconSize = 28;
constexpr int kButtonHeight = 44;

const std::shared_ptr<spdlog::logger>& mixin_tool_bar_logger() {
  static const auto instance = log::get("velto.presentation.wx.wx_mixin.mixin_tool_bar");
  return instance;
}

wxBitmap grey_square(int size) {
  wxImage image(size, size);
  image.SetRGB(wxRect(0, 0, size, size), 128, 128, 128);
  return wxBitmap(image);
}

}  // namespace

ToolBarPanel::ToolBarPanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "toolbar") {}

// An id without a button is ignored here, and IsToolEnabled reports it as disabled.
void ToolBarPanel::EnableTool(int id, bool enable) {
  if (wxWindow* button = FindWindow(id)) button->Enable(enable);
}

bool ToolBarPanel::IsToolEnabled(int id) const {
  const wxWindow* button = FindWindow(id);
  return button != nullptr && button->IsEnabled();
}

wxBitmap load_toolbar_bitmap(const std::filesystem::path& path, int size) {
  const LoadedIcon icon = load_png_icon(path, size);
  switch (icon.status) {
    case IconStatus::ok:
      return icon.bitmap;
    case IconStatus::missing:
      VLOG_WARN(mixin_tool_bar_logger(), "Иконка не найдена: {}", text::path_text(path));
      return empty_bitmap(size);
    // Leaves the switch for the warning and grey square below, so a broken file stays visible on
    // the bar while a missing one leaves a blank of the same size.
    case IconStatus::unreadable:
      break;
  }
  VLOG_WARN(mixin_tool_bar_logger(), "Невалидный bitmap для иконки: {}", text::path_text(path));
  return grey_square(size);
}

void MixinToolbar::add_tool_bar(wxFrame* frame, wxBoxSizer* root_sizer) {
  frame->SetBackgroundColour(UIHelper::get_color("DEFAULT"));
  toolbar = new ToolBarPanel(frame);
  toolbar->SetBackgroundColour(UIHelper::get_color("PANEL_DEFAULT"));
  toolbar->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  const wxColour normal = UIHelper::get_color("PANEL_DEFAULT");
  const wxColour hover = UIHelper::get_color("BUTTON_SECONDARY_HOVER");
  const std::filesystem::path icons = PATHS.icons_dir();
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (const ToolBarID member : enum_members<ToolBarID>()) {
    const ToolButtonSpec& spec = enum_value(member);
    auto* button = new ThemedButton(toolbar, spec.id, to_wx(spec.label));
    button->SetName(to_wx(enum_name(member)));
    button->SetBitmap(load_toolbar_bitmap(icons / std::filesystem::path(spec.icon), kIconSize));
    button->SetFont(UIFonts::body());
    button->SetBackgroundColour(normal);
    button->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
    // Measured after the label, bitmap and font are set, since the best width depends on them; the
    // height is fixed so that the row stays even.
    button->SetInitialSize(wxSize(button->GetBestSize().x, kButtonHeight));
    UIHelper::bind_hover_effects(button, normal, hover);
    if (member == ToolBarID::RUN) button->SetToolTip(to_wx("Запуск приложения (Ctrl+R)"));
    const int id = spec.id;
    // The handler captures this, so the mixin must still exist whenever a button can be clicked.
    button->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { run_tool(id); });
    row->Add(button, 0, wxLEFT | wxTOP | wxBOTTOM, 2);
    if (spec.spacer_after) row->AddSpacer(8);
  }
  toolbar->SetSizer(row);
  toolbar->Realize();
  root_sizer->Insert(1, toolbar, 0, wxEXPAND);
  frame->Layout();
}

// Maps a button id back to its enum member by linear search; an unknown id does nothing. The
// switch has no default, so a new ToolBarID member needs its own case here, or its button will do
// nothing.
void MixinToolbar::run_tool(int id) {
  for (const ToolBarID member : enum_members<ToolBarID>()) {
    if (enum_value(member).id != id) continue;
    switch (member) {
      case ToolBarID::MAIN_MENU: return do_main_menu();
      case ToolBarID::TASK_NEW: return do_task_new();
      case ToolBarID::TASK_LOAD: return do_task_load();
      case ToolBarID::TASK_SAVE: return do_task_save();
      case ToolBarID::TASK_SAVE_AS: return do_task_save_as();
      case ToolBarID::OPEN_SET: return do_open_set();
      case ToolBarID::INFO: return do_manual();
      case ToolBarID::RUN: return do_run_calculate_in_threads();
    }
  }
}

}  // namespace velto::gui
