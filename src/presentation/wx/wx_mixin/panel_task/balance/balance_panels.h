#pragma once
// Result cards of the power balances of a calc run: "БМ" (active power: the consumption forecast of
// the development programme brought to design temperatures, and the power read from the models) and
// "БРМ" (reactive power and voltage levels). "БМ" fills its choices from the reference workbooks,
// fetched and parsed off the GUI thread.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/panel_data/bm_reference_data.h"
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

class wxCheckBox;
class wxComboBox;
class wxStaticText;

namespace velto::gui {

class PanelBM final : public PanelTask {
 public:
  PanelBM(const PanelType& type, WorkspaceHost* app);
  ~PanelBM() override;
  static PanelType panel_type();
  void fill(wxSizer* sizer, wxWindow* panel) override;
  void loc_update() override;
  // "из РМ" needs the number of its area: without it the card cannot run.
  FieldRules get_field_rules() const override;

  // Fills the choices from loaded data and runs the cascade once.
  void apply_reference_data(panel_data::BmReferenceData data);
  // After a failed fetch or load: the dialog once, the stored names kept, the failure on a red line.
  void show_failure(const panel_data::BmFetchOutcome& outcome);
  void _on_oes_changed();

  bool loading() const { return loading_; }
  bool loaded() const { return data_.has_value(); }
  wxStaticText* status_line() const { return status_; }
  wxWindow* sipr_block() const { return sipr_block_; }
  wxWindow* rm_block() const { return rm_block_; }

 private:
  void _load_coefficients_data();
  wxComboBox* add_choice(wxWindow* parent, wxSizer* sizer, const std::string& key);
  // Items of `list` with the stored value selected when present, else the first; an empty list keeps
  // the stored name as its one item.
  void fill_choice(wxComboBox* list, const std::vector<std::string>& names, const std::string& key);
  void show_blocks();

  std::optional<panel_data::BmReferenceData> data_;
  // Read by the fetching thread: a card gone (the window closing too) takes no answer.
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
  bool loading_ = false;
  bool failure_shown_ = false;
  wxComboBox* oes_ = nullptr;
  wxComboBox* coeff_temp_ = nullptr;
  wxComboBox* coeff_and_temp_ = nullptr;
  wxComboBox* balance_ = nullptr;
  wxCheckBox* from_sipr_ = nullptr;
  wxCheckBox* from_rm_ = nullptr;
  wxWindow* sipr_block_ = nullptr;
  wxWindow* rm_block_ = nullptr;
  wxStaticText* status_ = nullptr;
};

class PanelBRM final : public PanelTask {
 public:
  PanelBRM(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();
  void fill(wxSizer* sizer, wxWindow* panel) override;
  FieldRules get_field_rules() const override;
};

}  // namespace velto::gui
