/*
 * Lays out the start window and leads from it to the module windows. Module buttons go through
 * show_module; recent links and dropped files go through open_task_file, which picks the module by
 * the file's extension and has it load the task. Both look the window up in the FrameDict, which
 * arrives only after construction, and do nothing without it. The links read recent_paths_ at the
 * moment of the click, and that list is refilled each time the window is shown.
 */
#include "presentation/wx/frames/frame_main.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "application/services/task_service.h"
#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "infrastructure/config/module_config.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/ui/dialogs.h"
#include "presentation/wx/commands/help_commands.h"
#include "presentation/wx/dialogs/frame_about_program.h"
#include "presentation/wx/frames/frame_app_common.h"
#include "presentation/wx/settings/create_frame_settings.h"
#include "presentation/wx/style/icon_loading.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/style/ui_spacing.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

const std::shared_ptr<spdlog::logger>& frame_main_logger() {
  static const auto instance = log::get("velto.presentation.wx.frame_main");
  return instance;
}

// Sets both how many link labels are made and how many paths are asked for, so the two stay in
// step.
constexpr int kRecentLinks = 3;

// Pairs a task file's extension, in lower case and without its dot, with the window that opens it.
struct ExtensionFrame {
  std::string_view extension;
  NameFrame frame;
};

constexpr ExtensionFrame MODULE_FRAMES_BY_EXT[] = {{"edit", NameFrame::EDIT},
                                                   {"calc", NameFrame::CALC},
                                                   {"static", NameFrame::STATIC},
                                                   {"tkz", NameFrame::TKZ},
                                                   {"other", NameFrame::OTHER}};

// Gives no bitmap when the name is empty or the file is missing or unreadable; the button then
// shows text alone. An empty name is not logged, since it means that no icon was set, while the
// two file failures get separate warnings.
std::optional<wxBitmap> module_icon(std::string_view icon_name) {
  if (icon_name.empty()) return std::nullopt;
  const std::filesystem::path file = PATHS.icons_dir() / std::filesystem::path(icon_name);
  const LoadedIcon icon = load_png_icon(file, 32);
  switch (icon.status) {
    case IconStatus::ok:
      return icon.bitmap;
    case IconStatus::missing:
      VLOG_WARN(frame_main_logger(), "Иконка модуля не найдена: {}", text::path_text(file));
      return std::nullopt;
    case IconStatus::unreadable:
      break;
  }
  VLOG_WARN(frame_main_logger(), "Не удалось загрузить иконку: {}", text::path_text(file));
  return std::nullopt;
}

}  // namespace

// The comparison is exact: "calc" finds the CALC window, while ".calc" or "CALC" finds none.
// Callers strip the dot and lower the case first.
std::optional<NameFrame> module_frame_by_ext(std::string_view extension) {
  for (const ExtensionFrame& entry : MODULE_FRAMES_BY_EXT)
    if (entry.extension == extension) return entry.frame;
  return std::nullopt;
}

MainFrame::MainFrame(const wxString& title, const wxSize& size, long style)
    : FrameCommon(std::string(enum_value(NameFrame::MAIN)), "", title, size, style) {
  // The layout comes first because refresh_recent_links writes to the header and the links made in
  // it.
  build_layout();
  // The window takes ownership of the drop target, so it is not deleted here.
  SetDropTarget(new MainPanelTaskFileDropTarget(this));
  Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    if (event.IsShown()) refresh_recent_links();
    // Skip lets the base class's own show handler run as well; it renews the title bar's theme.
    event.Skip();
  });
  refresh_recent_links();
}

void MainFrame::build_layout() {
  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "main_panel");
  panel->SetBackgroundColour(UIHelper::get_color("DEFAULT"));
  SetBackgroundColour(UIHelper::get_color("DEFAULT"));

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->AddSpacer(UISpacing::XL);

  wxFont title_font = UIFonts::title();
  // Rounded to the nearest whole point: 11 points become 17.6 and then 18.
  title_font.SetPointSize(static_cast<int>(std::lround(title_font.GetPointSize() * 1.6)));
  auto* title = UIHelper::create_styled_static_text(panel, to_wx(APP.name), title_font);
  title->SetName("title");
  auto* title_row = new wxBoxSizer(wxHORIZONTAL);
  // Equal stretch on both sides keeps the title centred at any width.
  title_row->AddStretchSpacer(1);
  title_row->Add(title, 0);
  title_row->AddStretchSpacer(1);
  column->Add(title_row, 0, wxEXPAND | wxALL, UISpacing::MD);

  // No button is made for NameFrame::STATIC; from this window it is reached by opening a .static
  // file.
  add_module_button(panel, column, Buttons::EDIT, NameFrame::EDIT, EDIT.icon_name);
  add_module_button(panel, column, Buttons::CALC, NameFrame::CALC, CALC.icon_name);
  add_module_button(panel, column, Buttons::TKZ, NameFrame::TKZ, TKZ.icon_name);
  add_module_button(panel, column, Buttons::OTHER, NameFrame::OTHER, OTHER.icon_name);
  column->AddSpacer(UISpacing::LG);
  for (const Buttons member : {Buttons::HELP, Buttons::SETT, Buttons::ABOUT}) add_secondary_button(panel, column, member);
  column->AddSpacer(UISpacing::SM);

  auto* recent = new wxBoxSizer(wxVERTICAL);
  recent_header = new wxStaticText(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxALIGN_CENTRE_HORIZONTAL, "recent_header");
  recent_header->SetFont(UIFonts::small());
  recent_header->SetForegroundColour(UIHelper::get_color("TEXT_SECONDARY"));
  recent_header->Hide();
  recent->Add(recent_header, 0, wxALIGN_CENTER_HORIZONTAL);
  // The labels are made once, empty and hidden; refresh_recent_links later fills and shows as many
  // as there are paths.
  for (int i = 0; i < kRecentLinks; ++i) {
    auto* link = new wxStaticText(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxALIGN_CENTRE_HORIZONTAL, "recent_link");
    link->SetFont(UIFonts::small());
    link->SetForegroundColour(UIHelper::get_color("INFO"));
    link->SetCursor(wxCursor(wxCURSOR_HAND));
    link->Hide();
    // The handler keeps the link's index, not a path, so a refresh changes what a click opens
    // without binding again. The bound matters when there are fewer paths than links: with two
    // paths, index 2 opens nothing.
    link->Bind(wxEVT_LEFT_UP, [this, i](wxMouseEvent&) {
      if (static_cast<std::size_t>(i) < recent_paths_.size()) open_task_file(text::to_path(recent_paths_[i]));
    });
    recent->Add(link, 0, wxALIGN_CENTER_HORIZONTAL);
    recent_links.push_back(link);
  }
  column->Add(recent, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, UISpacing::SM);

  auto* outer = new wxBoxSizer(wxVERTICAL);
  // Spare height is split 2 to 1, so 300 free pixels put 200 above the column and 100 below it.
  outer->AddStretchSpacer(2);
  outer->Add(column, 0, wxEXPAND);
  outer->AddStretchSpacer(1);
  panel->SetSizer(outer);
  auto* frame_sizer = new wxBoxSizer(wxVERTICAL);
  frame_sizer->Add(panel, 1, wxEXPAND);
  SetSizer(frame_sizer);
}

void MainFrame::add_module_button(wxPanel* panel, wxSizer* column, Buttons member, NameFrame target,
                                  std::string_view icon_name) {
  const std::optional<wxBitmap> icon = module_icon(icon_name);
  const std::string label(enum_value(member));
  ThemedButton* button = nullptr;
  // create_bordered_widget calls the lambda to make the button inside its border. `button` is set
  // by that call, and the lines below use it, so the call has to happen before the function
  // returns.
  auto [inner, frame] = UIHelper::create_bordered_widget(
      panel,
      [&](wxWindow* parent) -> wxWindow* {
        // With an icon, the two leading spaces set the text off from the bitmap; without one, a
        // space on each side keeps the label balanced.
        button = new ThemedButton(parent, wxID_ANY, to_wx(icon ? "  " + label : " " + label + " "));
        return button;
      },
      1, "BORDER_LIGHT", 1, wxALL | wxEXPAND);
  (void)inner;
  button->SetName(to_wx(enum_name(member)));
  if (icon) button->SetBitmap(*icon);
  button->SetFont(UIFonts::heading());
  const wxColour normal = UIHelper::get_color("BUTTON_SECONDARY");
  button->SetBackgroundColour(normal);
  button->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  button->SetInitialSize(wxSize(-1, 50));
  UIHelper::bind_hover_effects(button, normal, UIHelper::get_color("BUTTON_SECONDARY_HOVER"));
  button->Bind(wxEVT_BUTTON, [this, target](wxCommandEvent&) { show_module(target); });
  column->Add(frame, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, UISpacing::MD);
  // `buttons` keeps the bordered frame that sits in the sizer, `button_widgets` the button inside
  // it.
  buttons[member] = frame;
  button_widgets[member] = button;
}

// Built like a module button, but flat, lower and with a border in the background colour, so that
// it stands back from the modules.
void MainFrame::add_secondary_button(wxPanel* panel, wxSizer* column, Buttons member) {
  ThemedButton* button = nullptr;
  auto [inner, frame] = UIHelper::create_bordered_widget(
      panel,
      [&](wxWindow* parent) -> wxWindow* {
        button = UIHelper::create_flat_button(parent, to_wx(enum_value(member)), wxSize(-1, 36));
        return button;
      },
      1, "DEFAULT", 1, wxALL | wxEXPAND);
  (void)inner;
  button->SetName(to_wx(enum_name(member)));
  button->SetFont(UIFonts::body());
  const wxColour normal = UIHelper::get_color("DEFAULT");
  button->SetBackgroundColour(normal);
  button->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  UIHelper::bind_hover_effects(button, normal, UIHelper::get_color("DEFAULT_HOVER"));
  // The lambda copies `member`, so one handler serves all three buttons and the comparison picks
  // the action. These open beside the main window, which is not hidden.
  button->Bind(wxEVT_BUTTON, [member](wxCommandEvent&) {
    if (member == Buttons::HELP) open_manual("");
    if (member == Buttons::SETT) SettingsManager::run_settings("general");
    if (member == Buttons::ABOUT) BuilderAboutProgram::run();
  });
  column->Add(frame, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, UISpacing::SM);
  buttons[member] = frame;
  button_widgets[member] = button;
}

// The module window is shown before this one hides, so at no moment is the whole set hidden. An
// unknown key returns early and leaves the main window as it was.
void MainFrame::show_module(NameFrame key) {
  if (!dict_frame()) return;
  FrameCommon* frame = dict_frame()->find(key);
  if (frame == nullptr) return;
  frame->Show();
  frame->Raise();
  Hide();
}

void MainFrame::refresh_recent_links() {
  recent_paths_ = TaskService::get_recent_opened(kRecentLinks);
  if (recent_paths_.empty()) {
    recent_header->SetLabel(to_wx("Нет последних заданий"));
    recent_header->Show();
    // Links from an earlier refresh may still be visible, so they are hidden when the list has
    // become empty.
    for (wxStaticText* link : recent_links) link->Hide();
    Layout();
    return;
  }
  recent_header->SetLabel(to_wx("Открыть:"));
  recent_header->Show();
  for (std::size_t i = 0; i < recent_links.size(); ++i) {
    wxStaticText* link = recent_links[i];
    if (i < recent_paths_.size()) {
      // Only the file name is shown; the click uses the full path from recent_paths_ at the same
      // index.
      link->SetLabel(to_wx(text::path_text(text::to_path(recent_paths_[i]).filename())));
      link->Show();
    } else {
      link->Hide();
    }
  }
  // Changed labels and hidden links alter the sizes, so the sizers have to be run again.
  Layout();
}

bool MainFrame::open_task_file(const std::filesystem::path& path) {
  if (path.empty() || !dict_frame() || dict_frame()->empty()) return false;
  std::string extension = text::path_text(path.extension());
  // path.extension() includes the dot: "net.CALC" gives ".CALC", then "CALC", and to_lower makes
  // it "calc".
  if (!extension.empty()) extension.erase(0, 1);
  const std::optional<NameFrame> key = module_frame_by_ext(text::to_lower(extension));
  // An unknown extension and a window that is not a CommonAppFrame both end as null and get the
  // same message, with the main window still shown.
  auto* module = key ? dynamic_cast<CommonAppFrame*>(dict_frame()->find(*key)) : nullptr;
  if (module == nullptr) {
    Dialogs::dialog_ok("Неподходящий файл",
                       "Ожидается файл задания с расширением: .edit, .calc, .static, .tkz, .other\nПолучен: " +
                           text::path_text(path.filename()));
    return false;
  }
  Hide();
  module->Show();
  module->Raise();
  // The load is queued to run from the event loop, after this handler has returned. The path is
  // captured by value because the caller's object may be gone by then. True therefore means that a
  // module took the file, not that the task has loaded.
  module->CallAfter([module, path] { module->do_task_load(path); });
  return true;
}

bool MainPanelTaskFileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames) {
  std::vector<std::filesystem::path> paths;
  for (const wxString& name : filenames) paths.push_back(text::to_path(from_wx(name)));
  return drop(paths);
}

// Only the first path counts: dropping a.calc together with b.tkz opens a.calc alone.
bool MainPanelTaskFileDropTarget::drop(const std::vector<std::filesystem::path>& paths) {
  if (paths.empty()) return false;
  return frame_->open_task_file(paths.front());
}

}  // namespace velto::gui
