/*
 * Implements two result cards. PanelBRM is a plain form, while PanelBM has two optional blocks,
 * each switched by a check box, and drop-down lists that depend on reference data. Its fill builds
 * the controls with the stored choices, then starts a background load; the outcome returns to the
 * GUI thread and ends in apply_reference_data or show_failure. The stored values in value are the
 * source for list selections throughout, so lists can be refilled at any time without losing a
 * choice that is still offered.
 */
#include "presentation/wx/wx_mixin/panel_task/balance/balance_panels.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <thread>

#include "core/error/error.h"
#include "infrastructure/ui/dialogs.h"
#include "presentation/wx/style/format_radio_group.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/balance/data_co_dialog.h"
#include "presentation/wx/wx_mixin/panel_task/card_type.h"
#include "presentation/wx/wx_mixin/panel_task/fresh_values.h"
#include "presentation/wx/wx_mixin/panel_task/panel_borders.h"
#include "presentation/wx/wx_mixin/panel_task/results/text_fields.h"
#include "presentation/wx/wx_mixin/panel_task/workspace_host.h"
#include "presentation/wx/wx_text.h"
#include "vocabulary/constants/panels/keys_calc_options.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::gui {
namespace {

constexpr const char* LOADING_TEXT = "Загрузка справочных данных БМ…";

const std::string OES = enum_name_text(KeyPanelBM::OES);
const std::string COEFF_TEMP = enum_name_text(KeyPanelBM::COEFF_TEMP);
const std::string COEFF_AND_TEMP = enum_name_text(KeyPanelBM::COEFF_AND_TEMP);
const std::string BALANCE = enum_name_text(KeyPanelBM::BALANCE_POWER_SIPR);

// Gives the block its own panel and sizer, so that its controls can be hidden or disabled together
// with one call.
wxWindow* block_panel(wxWindow* parent) {
  auto* block = new wxPanel(parent, wxID_ANY);
  block->SetBackgroundColour(parent->GetBackgroundColour());
  block->SetSizer(new wxBoxSizer(wxVERTICAL));
  return block;
}

template <class Entry>
std::vector<std::string> entry_names(const std::vector<Entry>& entries) {
  std::vector<std::string> names;
  for (const Entry& entry : entries) names.push_back(entry.name);
  return names;
}

}  // namespace

PanelBM::PanelBM(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {
  set_field_defaults<KeyPanelBM>(value);
}

// The loading thread and its queued callback hold their own reference to this flag, so they can
// still read it after the card is gone and then leave this alone.
PanelBM::~PanelBM() { *alive_ = false; }

PanelType PanelBM::panel_type() {
  return card_type<PanelBM>("PanelBM", enum_value(NamePanelOptionsCalc::BM), {"calc"}, PanelCategory::results, 65);
}

wxComboBox* PanelBM::add_choice(wxWindow* parent, wxSizer* sizer, const std::string& key) {
  const KeyPanelBM member = enum_from_name<KeyPanelBM>(key);
  sizer->Add(UIHelper::create_styled_static_text(parent, to_wx(enum_value(member).label)), 0, wxLEFT | wxTOP, BORDER);
  StyledInputOptions options;
  options.style = wxCB_READONLY | wxBORDER_NONE;
  auto [field, frame] = create_styled_input(parent, wxCLASSINFO(wxComboBox), options);
  sizer->Add(frame, 0, wxEXPAND | wxALL, BORDER);
  // Registered under the same key that fill_choice uses to look up the stored value, so control
  // and value stay paired.
  widgets.emplace_back(key, field);
  auto* list = static_cast<wxComboBox*>(field);
  fill_choice(list, {}, key);
  return list;
}

void PanelBM::fill(wxSizer* sizer, wxWindow* panel) {
  sizer->Add(UIHelper::create_styled_static_text(panel, to_wx("Название раздела:")), 0, wxLEFT | wxTOP, BORDER);
  add_resizable_text(*this, panel, sizer, enum_name_text(KeyPanelBM::SECTION_TITLE), 20, "Название раздела");

  // A missing entry or one that is not a boolean counts as unchecked.
  const auto flag = [this](const std::string& key) {
    const yaml::Node* stored = value.find(key);
    return stored != nullptr && stored->is_bool() && stored->as_bool();
  };
  add_check_box(panel, sizer, "из СИПР", enum_name_text(KeyPanelBM::FROM_SIPR), flag(enum_name_text(KeyPanelBM::FROM_SIPR)));
  // Relies on add_check_box having just appended its control to widgets; registering anything in
  // between would make the cast pick up the wrong window. The same holds for from_rm_ below.
  from_sipr_ = wxDynamicCast(widgets.back().second, wxCheckBox);
  sipr_block_ = block_panel(panel);
  wxSizer* sipr = sipr_block_->GetSizer();
  oes_ = add_choice(sipr_block_, sipr, OES);
  coeff_temp_ = add_choice(sipr_block_, sipr, COEFF_TEMP);
  coeff_and_temp_ = add_choice(sipr_block_, sipr, COEFF_AND_TEMP);
  balance_ = add_choice(sipr_block_, sipr, BALANCE);
  sizer->Add(sipr_block_, 0, wxEXPAND | wxLEFT, 10);
  status_ = UIHelper::create_styled_static_text(panel, to_wx(LOADING_TEXT), std::nullopt, false);
  sizer->Add(status_, 0, wxALL, BORDER);

  add_check_box(panel, sizer, "из РМ", enum_name_text(KeyPanelBM::FROM_RM), flag(enum_name_text(KeyPanelBM::FROM_RM)));
  from_rm_ = wxDynamicCast(widgets.back().second, wxCheckBox);
  rm_block_ = block_panel(panel);
  wxSizer* rm = rm_block_->GetSizer();
  wxArrayString scopes;
  for (const char* scope : {"Районы", "Объединения", "Территории"}) scopes.Add(to_wx(scope));
  auto* scope = new FormatRadioGroup(rm_block_, to_wx("Выбор"), scopes, 1);
  const yaml::Node* stored_scope = value.find(enum_name_text(KeyPanelBM::RM_SCOPE));
  // A stored "Объединения" gives index 1. A value that is not text gives 0, and a text not in the
  // list gives wxNOT_FOUND, which the next line turns into 0.
  const int index = stored_scope != nullptr && stored_scope->is_text() ? scope->FindString(to_wx(stored_scope->as_text()))
                                                                      : 0;
  scope->SetSelection(index == wxNOT_FOUND ? 0 : index);
  rm->Add(scope, 0, wxALL, BORDER);
  widgets.emplace_back(enum_name_text(KeyPanelBM::RM_SCOPE), scope);
  StyledInputOptions number;
  number.height = 22;
  number.tooltip = "Номер района/территории/объединения";
  auto [field, frame] = create_styled_input(rm_block_, wxCLASSINFO(wxTextCtrl), number);
  frame->SetToolTip(to_wx(number.tooltip));
  rm->Add(frame, 0, wxEXPAND | wxALL, BORDER);
  widgets.emplace_back(enum_name_text(KeyPanelBM::RM_TABLE_SAMPLE), field);
  sizer->Add(rm_block_, 0, wxEXPAND | wxLEFT, 10);

  for (wxCheckBox* box : {from_sipr_, from_rm_})
    box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
      event.Skip();
      show_blocks();
      // The rule for this field depends on the "из РМ" box, so a toggle has to validate it again
      // even though its text has not changed.
      _validate_field(enum_name_text(KeyPanelBM::RM_TABLE_SAMPLE));
    });
  oes_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
    event.Skip();
    _on_oes_changed();
  });
  show_blocks();
  // Comes last because it disables sipr_block_, which has to exist by then.
  _load_coefficients_data();
}

void PanelBM::loc_update() { show_blocks(); }

FieldRules PanelBM::get_field_rules() const {
  const yaml::Node* stored = value.find(enum_name_text(KeyPanelBM::FROM_RM));
  // Before fill has created the check box, the stored flag stands in for it, so the rules also
  // work for a card without controls.
  const bool from_rm = from_rm_ != nullptr ? from_rm_->GetValue() : stored != nullptr && stored->is_bool() && stored->as_bool();
  return {{enum_name_text(KeyPanelBM::RM_TABLE_SAMPLE), FieldRule(from_rm)}};
}

// Without their check boxes the two blocks default differently: the first is shown, the second
// hidden. The card is laid out before the window, because hiding a block changes the height the
// card needs.
void PanelBM::show_blocks() {
  if (sipr_block_ != nullptr) sipr_block_->Show(from_sipr_ == nullptr || from_sipr_->GetValue());
  if (rm_block_ != nullptr) rm_block_->Show(from_rm_ != nullptr && from_rm_->GetValue());
  if (panel != nullptr) panel->Layout();
  if (app != nullptr) app->layout_window();
}

// The workbooks are fetched and parsed off the GUI thread; the lists are filled back on it.
void PanelBM::_load_coefficients_data() {
  loading_ = true;
  if (sipr_block_ != nullptr) sipr_block_->Enable(false);
  if (wxTheApp == nullptr) return;
  std::shared_ptr<panel_data::ReferenceDataClient> client = panel_data::shared_reference_data_client();
  // The thread is detached and may outlast the card, so it holds the client and the flag by shared
  // pointer. The outcome is shared as well, which spares copying the loaded data when the callback
  // is queued.
  std::thread([client, alive = alive_, this] {
    auto outcome = std::make_shared<panel_data::BmFetchOutcome>(panel_data::fetch_bm_reference_data(*client));
    if (!*alive || wxTheApp == nullptr) return;
    wxTheApp->CallAfter([alive, this, outcome] {
      // Checked again because the card may be destroyed between the queueing of this callback and
      // its run; this is the check that guards the use of this.
      if (!*alive) return;
      if (outcome->data) {
        apply_reference_data(std::move(*outcome->data));
      } else {
        show_failure(*outcome);
      }
    });
  }).detach();
}

// Refills a list and selects the choice stored under key, not the one currently displayed. With
// names A and B, a stored "B" selects index 1, while a stored "X" is not found and falls back to
// index 0. The comparison is case-sensitive. An empty names leaves just the stored choice, or an
// empty list if there is none.
void PanelBM::fill_choice(wxComboBox* list, const std::vector<std::string>& names, const std::string& key) {
  if (list == nullptr) return;
  const yaml::Node* stored = value.find(key);
  const std::string wanted = stored != nullptr && stored->is_text() ? stored->as_text() : std::string();
  list->Clear();
  if (names.empty()) {
    // Without data the stored choice stays, so saving the task writes it back.
    if (!wanted.empty()) {
      list->Append(to_wx(wanted));
      list->SetSelection(0);
    }
    return;
  }
  for (const std::string& name : names) list->Append(to_wx(name));
  const int index = list->FindString(to_wx(wanted), true);
  list->SetSelection(index == wxNOT_FOUND ? 0 : index);
}

void PanelBM::apply_reference_data(panel_data::BmReferenceData data) {
  // Has to be set first, because _on_oes_changed returns at once while there is no data.
  data_ = std::move(data);
  loading_ = false;
  if (sipr_block_ != nullptr) sipr_block_->Enable(true);
  if (status_ != nullptr) status_->Show(false);
  fill_choice(oes_, data_->coefficients.oes_names(), OES);
  // Called directly because selecting an item from code sends no wxEVT_COMBOBOX; the two dependent
  // lists need the OES that the line above has just selected.
  _on_oes_changed();
  fill_choice(balance_, data_->sipr.entry_names(), BALANCE);
  show_blocks();
}

// Refills the two lists that depend on the chosen OES. They are looked up in separate try blocks,
// so an OES absent from one source still gets its entries from the other. The absent side stays
// empty, and fill_choice then keeps its stored choice.
void PanelBM::_on_oes_changed() {
  if (!data_ || oes_ == nullptr) return;
  const std::string oes = from_wx(oes_->GetValue());
  if (oes.empty()) return;
  std::vector<std::string> coefficients;
  std::vector<std::string> coeff_and_temp;
  try {
    coefficients = entry_names(data_->coefficients.get_entries_for_oes(oes));
  } catch (const KeyError&) {
  }
  try {
    coeff_and_temp = entry_names(data_->coeff_and_temp.get_entries_for_oes(oes));
  } catch (const KeyError&) {
  }
  fill_choice(coeff_temp_, coefficients, COEFF_TEMP);
  fill_choice(coeff_and_temp_, coeff_and_temp, COEFF_AND_TEMP);
}

// The card stays with its stored values: a task opened without the data must not lose them at the next save.
void PanelBM::show_failure(const panel_data::BmFetchOutcome& outcome) {
  loading_ = false;
  if (sipr_block_ != nullptr) sipr_block_->Enable(true);
  if (status_ != nullptr) {
    status_->SetLabel(to_wx("БМ: " + outcome.status));
    status_->SetForegroundColour(UIHelper::get_color("OFF"));
    status_->Show(true);
    // Wrap breaks the label that is set at the moment, so it has to follow SetLabel; show_blocks
    // then lays the card out for the new height.
    status_->Wrap(600);
  }
  show_blocks();
  // The status line is updated at every failure, but a dialog opens at most once per card. The
  // flag is set before the dialog opens, because a modal dialog keeps processing events and
  // another failure could arrive meanwhile.
  if (failure_shown_) return;
  failure_shown_ = true;
  // A fetch error takes precedence over a plain message; with neither, the status line alone
  // reports the failure.
  if (outcome.fetch_error) {
    wxWindow* parent = panel != nullptr ? panel : (app != nullptr ? app->host_window() : nullptr);
    DataCoFetchDialog dialog(parent, *outcome.fetch_error);
    dialog.ShowModal();
  } else if (outcome.message) {
    Dialogs::dialog_ok_alert(outcome.caption, *outcome.message);
  }
}

// The defaults are in value before any control exists, so fill can read the fields from there.
PanelBRM::PanelBRM(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {
  set_field_defaults<KeyPanelBRM>(value);
}

PanelType PanelBRM::panel_type() {
  return card_type<PanelBRM>("PanelBRM", enum_value(NamePanelOptionsCalc::BRM), {"calc"}, PanelCategory::results, 60);
}

void PanelBRM::fill(wxSizer* sizer, wxWindow* panel) {
  sizer->Add(UIHelper::create_styled_static_text(panel, to_wx("Название раздела:")), 0, wxLEFT | wxTOP, BORDER);
  add_resizable_text(*this, panel, sizer, enum_name_text(KeyPanelBRM::SECTION_TITLE), 20, "Название раздела");
  add_resizable_text(*this, panel, sizer, enum_name_text(KeyPanelBRM::TABLE_NAME_BALANCE), 22,
                     "Название таблицы баланса реактивной мощности. В квадратных скобках указать номер таблицы.");
  add_resizable_text(*this, panel, sizer, enum_name_text(KeyPanelBRM::TABLE_NAME_VOLTAGE), 22,
                     "Название таблицы анализа уровней напряжения. В квадратных скобках указать номер таблицы.");
  const yaml::Node* split = value.find(enum_name_text(KeyPanelBRM::SPLIT_BY_YEAR));
  // An absent or non-boolean entry leaves the box unchecked.
  add_check_box(panel, sizer, "Разделить таблицы по годам", enum_name_text(KeyPanelBRM::SPLIT_BY_YEAR),
                split != nullptr && split->is_bool() && split->as_bool());
  sizer->Add(UIHelper::create_styled_static_text(panel, to_wx("Выборка в таблице узлы и районы")), 0, wxLEFT | wxTOP,
             BORDER);
  add_resizable_text(*this, panel, sizer, enum_name_text(KeyPanelBRM::SELECTION), 30, "например, na=1");
}

// The selection is the one field with a rule here; the titles and table names are left unchecked
// by this method.
FieldRules PanelBRM::get_field_rules() const { return {{enum_name_text(KeyPanelBRM::SELECTION), SELECTION_RULE()}}; }

}  // namespace velto::gui
