#include "presentation/wx/dialogs/calc_completion_dialog.h"

#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>
#include <vector>

#include "core/fs/file.h"
#include "core/text/strings.h"
#include "presentation/wx/dialogs/wrapped_lines.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/style/ui_spacing.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

using S = UISpacing;

// At least this size; larger when its content needs it.
constexpr int kMinimumWidth = 520;
constexpr int kMinimumHeight = 320;
constexpr int kMaxMessagesHeight = 200;
// The list may be shrunk by the user down to about three lines; the buttons never.
constexpr int kMinMessagesHeight = 48;
constexpr int kExtraTextHeight = 2;
const wxSize kButtonMinSize{180, S::BUTTON_MIN_HEIGHT};

struct Category {
  std::string_view name;
  std::string_view colour;
};
// The categories shown, in this order, each in its theme colour.
constexpr std::array<Category, 3> kCategories{{{"Ошибка", "OFF"}, {"Предупреждение", "WARNING"}, {"Информация", "INFO"}}};

const std::vector<CalcMessageRecord>* records_of(const std::optional<CalcMessagesByCategory>& messages,
                                                 std::string_view category) {
  if (!messages) return nullptr;
  for (const auto& [name, records] : *messages) {
    if (name == category && !records.empty()) return &records;
  }
  return nullptr;
}

std::string message_lines(const std::vector<CalcMessageRecord>& records) {
  std::vector<std::string> lines;
  for (const auto& record : records) {
    lines.push_back(record.source.empty() ? record.message : "[" + record.source + "] " + record.message);
  }
  return text::join(lines, "\n");
}

wxTextCtrl* add_messages_text(wxWindow* area, wxSizer* sizer, const std::vector<CalcMessageRecord>& records,
                              const wxColour& colour) {
  auto* text = new wxTextCtrl(area, wxID_ANY, to_wx(message_lines(records)), wxDefaultPosition, wxDefaultSize,
                              wxTE_READONLY | wxTE_MULTILINE | wxTE_NO_VSCROLL | wxTE_WORDWRAP | wxBORDER_NONE);
  text->SetFont(UIFonts::small());
  text->SetForegroundColour(colour);
  text->SetBackgroundColour(UIHelper::get_color("PANEL_DEFAULT"));
  sizer->Add(text, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, S::SM);
  return text;
}

// Exactly as high as the text's lines at that width.
void fit_text_height(wxTextCtrl* text, int width) {
  const int lines = count_wrapped_lines(text, text->GetValue(), width);
  const wxSize size(width, lines * text->GetCharHeight() + kExtraTextHeight);
  text->SetInitialSize(size);
  text->SetMinSize(size);
  text->SetMaxSize(size);
}

}  // namespace

CalcCompletionDialog::CalcCompletionDialog(wxWindow* parent, const std::string& message,
                                           std::optional<std::filesystem::path> results_dir,
                                           const std::optional<CalcMessagesByCategory>& calc_messages_by_category,
                                           bool stopped)
    : wxDialog(parent, wxID_ANY, to_wx(calc_finished_title(stopped)), wxDefaultPosition, wxSize(kMinimumWidth, -1),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxSTAY_ON_TOP),
      results_dir_(std::move(results_dir)) {
  SetName("calc_completion_dialog");
  SetBackgroundColour(UIHelper::get_color("DEFAULT"));
  auto* main_sizer = new wxBoxSizer(wxVERTICAL);

  auto* header = new wxPanel(this, wxID_ANY);
  header->SetBackgroundColour(UIHelper::get_color("BUTTON_PRIMARY"));
  auto* header_sizer = new wxBoxSizer(wxVERTICAL);
  header_sizer->Add(UIHelper::create_styled_static_text(header, to_wx("Информация о расчете"),
                                                        UIFonts::body_heading()),
                    0, wxALL, S::XL);
  header->SetSizer(header_sizer);
  main_sizer->Add(header, 0, wxEXPAND);

  wxPanel* content = UIHelper::create_styled_panel(this);
  auto* content_sizer = new wxBoxSizer(wxVERTICAL);

  const std::string_view stripped = text::strip(message);
  auto* end_text = UIHelper::create_styled_static_text(
      content, to_wx(stripped.empty() ? std::string_view("Расчет успешно завершен.") : stripped), UIFonts::body());
  end_text->SetName("end_text");
  content_sizer->Add(end_text, 0, wxEXPAND | wxALL, S::XL);

  wxTextCtrl* path = nullptr;
  if (results_dir_) {
    auto* label = UIHelper::create_styled_static_text(
        content, to_wx("Папка с результатами расчетов"), UIFonts::body_heading());
    label->SetName("folder_label");
    content_sizer->Add(label, 0, wxTOP | wxLEFT | wxRIGHT, S::XL);
    // Wrapped, never cut: a run folder deep in a model source is longer than the window is wide.
    path = new wxTextCtrl(content, wxID_ANY, to_wx(*results_dir_), wxDefaultPosition, wxDefaultSize,
                          wxTE_READONLY | wxTE_MULTILINE | wxTE_NO_VSCROLL | wxTE_BESTWRAP | wxBORDER_NONE);
    path->SetName("folder_path");
    UIHelper::apply_dark_theme(path);
    content_sizer->Add(path, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, S::LG);
  }

  wxScrolledWindow* area = nullptr;
  std::vector<wxTextCtrl*> texts;
  for (const auto& category : kCategories) {
    const auto* records = records_of(calc_messages_by_category, category.name);
    if (records == nullptr) continue;
    if (area == nullptr) {
      area = new wxScrolledWindow(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxBORDER_NONE);
      area->SetName("messages");
      area->SetScrollRate(0, S::SM);
      area->SetBackgroundColour(UIHelper::get_color("PANEL_DEFAULT"));
      area->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    const wxColour colour = UIHelper::get_color(category.colour);
    auto* heading = new wxStaticText(area, wxID_ANY, to_wx(category.name));
    heading->SetName("heading");
    heading->SetFont(UIFonts::body_heading());
    heading->SetForegroundColour(colour);
    area->GetSizer()->Add(heading, 0, wxTOP | wxLEFT | wxRIGHT, S::MD);
    texts.push_back(add_messages_text(area, area->GetSizer(), *records, colour));
    texts.back()->SetName("messages_text");
  }
  // The list takes what the window gives or takes away, so a resize never reaches the buttons.
  // Without a list the height above the smallest size goes above the buttons, which end the window.
  if (area != nullptr) {
    content_sizer->Add(area, 1, wxEXPAND | wxALL, S::MD);
  } else {
    content_sizer->AddStretchSpacer();
  }

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  ThemedButton* open_folder = UIHelper::create_styled_button(content, to_wx("Открыть папку"));
  open_folder->SetName("open_folder");
  open_folder->SetMinSize(kButtonMinSize);
  open_folder->Enable(results_dir_.has_value());
  open_folder->Bind(wxEVT_BUTTON, &CalcCompletionDialog::on_open_folder, this);
  buttons->Add(open_folder, 0, wxRIGHT, S::MD);
  ThemedButton* ok = UIHelper::create_styled_button(content, to_wx("ОК"));
  ok->SetName("ok");
  ok->SetMinSize(kButtonMinSize);
  ok->Bind(wxEVT_BUTTON, &CalcCompletionDialog::on_ok, this);
  buttons->Add(ok, 0);
  content_sizer->Add(buttons, 0, wxEXPAND | wxALL, S::XL);

  content->SetSizer(content_sizer);
  main_sizer->Add(content, 1, wxEXPAND | wxALL, S::SM);
  SetSizer(main_sizer);

  if (area != nullptr) {
    // Classic bars: an overlay bar that shows only under the pointer hides that the list goes on.
    area->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
  }
  // Fit compactly: wrap the end text to the content width, give each message text exactly the height
  // of its lines, and let a long list scroll inside at most kMaxMessagesHeight. Sizes are set as
  // client sizes: a window manager's frame, known only once the window is mapped, then adds to the
  // outside and never takes from the buttons. Widgets learn their final heights when they are
  // realised, so the fit is made again once the dialog shows.
  const auto fit = [this, content, end_text, path, area, texts] {
    SetMinClientSize(wxSize(kMinimumWidth, kMinimumHeight));
    Layout();
    const int content_width = std::max(content->GetClientSize().x - 2 * S::XL, kMinimumWidth / 2);
    end_text->Wrap(content_width);
    if (path != nullptr) fit_text_height(path, content_width);
    int list_height = 0;
    if (area != nullptr) {
      const int text_width = std::max(area->GetClientSize().x - 2 * S::MD, content_width / 2);
      for (wxTextCtrl* text : texts) fit_text_height(text, text_width);
      area->FitInside();
      list_height = std::min(area->GetSizer()->GetMinSize().y, kMaxMessagesHeight);
      area->SetMinSize(wxSize(-1, list_height));
    }
    Layout();
    const wxRect screen = wxDisplay(GetParent() != nullptr ? GetParent() : this).GetClientArea();
    const auto content_size = [this] {
      const wxSize needed = GetSizer()->GetMinSize();
      return wxSize(std::max(needed.x, kMinimumWidth), std::max(needed.y, kMinimumHeight));
    };
    const wxSize wanted = content_size();
    const wxSize frame = GetSize() - GetClientSize();
    SetClientSize(wxSize(std::min(wanted.x, screen.width - frame.x), std::min(wanted.y, screen.height - frame.y)));
    if (area != nullptr) area->SetMinSize(wxSize(-1, std::min(list_height, kMinMessagesHeight)));
    SetMinClientSize(content_size());
    Layout();
  };
  const auto centre = [this] {
    if (GetParent() != nullptr) {
      CentreOnParent();
    } else {
      CentreOnScreen();
    }
  };
  fit();
  centre();
  Bind(wxEVT_SHOW, [this, fit, centre](wxShowEvent& event) {
    event.Skip();
    if (!event.IsShown()) return;
    CallAfter([this, fit, centre] {
      const wxSize before = GetSize();
      fit();
      if (GetSize() != before) centre();
    });
  });
}

void CalcCompletionDialog::on_ok(wxCommandEvent&) { EndModal(wxID_OK); }

void CalcCompletionDialog::on_open_folder(wxCommandEvent&) {
  if (!results_dir_) return;
  const wxString folder = to_wx(*results_dir_);
  std::error_code error;
  if (!std::filesystem::is_directory(*results_dir_, error)) {
    wxMessageBox(to_wx("Папка ") + folder + to_wx(" не найдена."),
                 to_wx("Ошибка"), wxOK | wxICON_WARNING, this);
    return;
  }
  try {
    fs::open_path(*results_dir_);
  } catch (const std::exception& e) {
    wxMessageBox(to_wx("Не удалось открыть папку ") + folder + ".\n" + to_wx(std::string_view(e.what())),
                 to_wx("Ошибка"), wxOK | wxICON_ERROR, this);
  }
}

}  // namespace velto::gui
