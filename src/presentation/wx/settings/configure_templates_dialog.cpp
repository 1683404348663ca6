/*
 * Offers one check box per template target and configures the ticked ones. The path runs from
 * on_apply through chosen_keys to start_configure_templates, whose worker does the set-up and
 * posts the report back to the GUI thread. The worker gets its own copy of the keys and touches no
 * widget, so the dialog may be gone while it runs.
 */
#include "presentation/wx/settings/configure_templates_dialog.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "application/rastr_template_service.h"
#include "infrastructure/concurrency/new_threading.h"
#include "infrastructure/ui/dialogs.h"
#include "presentation/wx/name_frame.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

// 3 * 2 gives 6 pixels.
constexpr int MARGIN = 3 * BORDER_SIZER_DEFAULT;

}  // namespace

ConfigureTemplatesDialog::ConfigureTemplatesDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, to_wx(CONFIGURE_TEMPLATES_TITLE)) {
  SetBackgroundColour(UIHelper::get_color("DEFAULT"));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(UIHelper::create_styled_static_text(this, to_wx("Выберите шаблоны для добавления полей:")), 0, wxALL,
             MARGIN);
  for (const TemplateTarget& target : TEMPLATE_TARGETS()) {
    auto* box = new wxCheckBox(this, wxID_ANY, to_wx(target.label));
    // Everything starts ticked, so pressing the apply button at once takes all targets.
    box->SetValue(true);
    UIHelper::apply_dark_theme(box);
    sizer->Add(box, 0, wxALL, MARGIN);
    // Filled in target order, which chosen_keys passes on. The pointers do not own the boxes: the
    // dialog deletes them as its children.
    boxes.emplace_back(target.key, box);
  }
  sizer->Add(UIHelper::create_styled_static_text(
                 this, to_wx("Будет запущен RastrWin3 (Astra.Rastr). Пути к шаблонам берутся из настроек.")),
             0, wxALL, MARGIN);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  ThemedButton* apply = UIHelper::create_styled_button(this, to_wx("Изменить"), wxDefaultSize, true);
  apply->SetName("apply_button");
  apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_apply(); });
  ThemedButton* cancel = UIHelper::create_styled_button(this, to_wx("Отмена"), wxDefaultSize, false);
  cancel->SetName("cancel_button");
  cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
  buttons->Add(apply, 0, wxRIGHT, MARGIN);
  buttons->Add(cancel, 0);
  sizer->Add(buttons, 0, wxEXPAND | wxALL, MARGIN);
  // Comes after the last Add, since the fit measures the content, and before centring, which needs
  // the final size.
  SetSizerAndFit(sizer);
  if (parent != nullptr)
    CentreOnParent();
  else
    CentreOnScreen();
}

std::vector<std::string> ConfigureTemplatesDialog::chosen_keys() const {
  std::vector<std::string> keys;
  for (const auto& [key, box] : boxes)
    if (box->GetValue()) keys.push_back(key);
  return keys;
}

void ConfigureTemplatesDialog::on_apply() {
  std::vector<std::string> keys = chosen_keys();
  if (keys.empty()) {
    // The dialog stays open after this message, so the user can still tick a template.
    Dialogs::dialog_ok(CONFIGURE_TEMPLATES_TITLE, "Выберите хотя бы один шаблон.");
    return;
  }
  EndModal(wxID_OK);
  start_configure_templates(std::move(keys));
}

void start_configure_templates(std::vector<std::string> keys) {
  run_threading(
      [keys] {
        std::string report = RastrTemplateService::build_report(RastrTemplateService::configure(keys));
        // Message boxes belong on the GUI thread, so the report is captured by value and outlives
        // this worker. Without an application object it is dropped.
        if (wxTheApp != nullptr)
          wxTheApp->CallAfter([report] { Dialogs::dialog_ok(CONFIGURE_TEMPLATES_TITLE, report); });
      },
      {.name = "ConfigureTemplatesThread"});
}

void show_configure_templates_dialog(wxWindow* parent) {
  auto* dialog = new ConfigureTemplatesDialog(parent);
  dialog->ShowModal();
  // EndModal only ends the modal loop and hides the dialog; the heap object lives until this call.
  dialog->Destroy();
}

}  // namespace velto::gui
