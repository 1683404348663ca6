/*
 * Builds the about window and keeps at most one of it in the process, through a single pointer
 * that the opening, closing and exit paths share. The first call to open it creates the window,
 * and later calls show and raise the same one until it is closed. Both ways of ending the window
 * clear the pointer before wxWidgets deletes the frame, so a later opening builds a new window.
 * The window's constructor stacks texts, two buttons and two links in one column.
 */
#include "presentation/wx/dialogs/frame_about_program.h"

#include <wx/hyperlink.h>
#include <wx/generic/hyperlink.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "core/log/log.h"
#include "infrastructure/config/paths.h"
#include "infrastructure/config/process_config.h"
#include "presentation/wx/pointer_width.h"
#include "presentation/wx/dialogs/frame_license_dialog.h"
#include "presentation/wx/name_frame.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/update/check_updates.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

const std::shared_ptr<spdlog::logger>& frame_about_program_logger() {
  static const auto instance = log::get("velto.presentation.wx.frame_about_program");
  return instance;
}

// Hands out a reference to the static pointer, so callers can reset the record as well as read it.
// It does not own the frame, whose deletion goes through wxWidgets.
AboutFrame*& about_record() {
  static AboutFrame* frame = nullptr;
  return frame;
}

// The agreement file as known when the window is built; the help folder may be missing.
std::filesystem::path license_path() {
  try {
    return PATHS.help_dir() / std::filesystem::path(NameFile::LICENSE);
  } catch (const std::exception& e) {
    // A failed lookup is only logged. The path built instead is not checked here, as the agreement
    // dialog shows a "not found" text for a missing file.
    VLOG_WARN(frame_about_program_logger(), "{}", e.what());
    return PATHS.base_dir() / std::filesystem::path(FolderName::HELP) / std::filesystem::path(NameFile::LICENSE);
  }
}

wxStaticText* themed_text(wxWindow* parent, const std::string& label) {
  auto* text = new wxStaticText(parent, wxID_ANY, to_wx(label));
  UIHelper::apply_dark_theme(text);
  return text;
}

// The generic control, since the native one ignores the theme's colours.
wxGenericHyperlinkCtrl* themed_link(wxWindow* parent, const std::string& label, const wxString& url) {
  auto* link = new wxGenericHyperlinkCtrl(parent, wxID_ANY, to_wx(label), url);
  const wxColour colour = UIHelper::get_color("TEXT_PRIMARY");
  link->SetNormalColour(colour);
  link->SetVisitedColour(colour);
  link->SetHoverColour(colour);
  return link;
}

}  // namespace

wxString website_url(const wxString& site) { return site.StartsWith("http") ? site : "https://" + site; }

AboutFrame::AboutFrame(wxWindow* parent, const wxString& title, const wxSize& size, long style)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, size, style, to_wx(enum_value(NameFrame::ABOUT))) {
  SetBackgroundColour(UIHelper::get_color("DEFAULT"));
  Centre();
  wxPanel* panel = UIHelper::create_styled_panel(this);
  auto* column = new wxBoxSizer(wxVERTICAL);
  // Proportion 0 keeps each item at its own height, so a taller window leaves empty space below
  // the column.
  const auto add = [column](wxWindow* item) { column->Add(item, 0, wxALL, BORDER_SIZER_DEFAULT); };

  add(themed_text(panel, APP.name + " " + std::string(pointer_width_name())));
  add(themed_text(panel, "Версия: " + APP.version_full()));

  const std::filesystem::path license = license_path();
  ThemedButton* agreement = UIHelper::create_styled_button(panel, to_wx("Пользовательское соглашение…"), wxDefaultSize, false);
  agreement->SetName("user_agreement");
  // The path is captured by value because the local is gone by the time of the click. The file
  // itself is read at each click, so a changed text shows up without rebuilding the window.
  agreement->Bind(wxEVT_BUTTON, [this, license](wxCommandEvent&) { show_user_agreement_view(this, license); });
  add(agreement);
  ThemedButton* updates = UIHelper::create_styled_button(panel, to_wx("Проверить обновления..."), wxDefaultSize, false);
  updates->SetName("check_updates");
  updates->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { check_updates_manual(); });
  add(updates);

  add(themed_link(panel, "Почта: " + APP.email, "mailto:" + to_wx(APP.email)));
  add(themed_link(panel, "Сайт: " + APP.website, website_url(to_wx(APP.website))));
  // The year is cut from the last four characters of the release date, so that text must hold at
  // least four characters and end with the year.
  add(themed_text(panel, "© " + APP.name + ", " + APP.release_date.substr(APP.release_date.size() - 4) +
                             ". Все права защищены."));

  panel->SetSizer(column);
  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(panel, 1, wxEXPAND);
  SetSizer(outer);
}

void BuilderAboutProgram::run() {
  // Being a reference to the shared record, this name also stores the new window when it is
  // assigned below.
  AboutFrame*& frame = about_record();
  if (frame == nullptr) {
    frame = new AboutFrame(nullptr, to_wx(std::string(NAME_ABOUT_PROGRAM) + " ..."), wxSize(700, 470),
                           wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU);
    frame->Bind(wxEVT_CLOSE_WINDOW, &BuilderAboutProgram::on_close);
  }
  frame->Show();
  frame->Raise();
}

void BuilderAboutProgram::on_close(wxCloseEvent& event) {
  // The record is cleared before the frame goes, so that run() cannot raise a window that is being
  // deleted.
  about_record() = nullptr;
  // Skipping passes the event to the default handler, which destroys the frame. Without it the
  // window would stay open while forgotten, and run() would open a second one.
  event.Skip();
}

void BuilderAboutProgram::destroy() {
  AboutFrame*& frame = about_record();
  if (frame == nullptr) return;
  // The pointer is copied first because resetting the reference below also empties the record it
  // stands for.
  AboutFrame* closing = frame;
  frame = nullptr;
  // Destroy() sends no close event, so on_close does not run on this path and the record had to be
  // cleared above.
  closing->Destroy();
}

AboutFrame* BuilderAboutProgram::about_frame() { return about_record(); }

}  // namespace velto::gui
