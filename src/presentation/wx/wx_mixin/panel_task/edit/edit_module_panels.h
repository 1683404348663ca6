#pragma once
// The cards of model editing and analysis that are plain forms: the one-text cards (the filter and
// the commands as free text, the comparison of models), the printout of one model table and the
// import of table data from another model file.

#include <string>

#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

class wxCheckBox;
class wxComboBox;
class wxTextCtrl;

namespace velto::gui {

// A card that is one multi-line text under VALUE, with an optional menu of examples on a right click.
class OneField : public PanelTask {
 public:
  struct Options {
    std::string start_text;
    int height = -1;
    std::string tooltip;
    ContextMenu menu;
  };

  OneField(const PanelType& type, WorkspaceHost* app, Options options);

  void fill(wxSizer* sizer, wxWindow* panel) override;
  ContextMenu context_menu() const override { return options_.menu; }

 protected:
  wxTextCtrl* text_ = nullptr;

 private:
  Options options_;
};

class PanelFilterFiles final : public OneField {
 public:
  PanelFilterFiles(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();
  FieldRules get_field_rules() const override;
};

class PanelEditTXT final : public OneField {
 public:
  PanelEditTXT(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();
  FieldRules get_field_rules() const override;
  // Every command with its examples, then "условие", then "Названия таблиц".
  static ContextMenu example_menu();
};

class PanelCompareRM final : public OneField {
 public:
  PanelCompareRM(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();
  void fill(wxSizer* sizer, wxWindow* panel) override;
  FieldRules get_field_rules() const override;
  // The common check, then: the summary workbook or a comparison task is needed.
  bool validate_all_fields() override;
};

class PanelGetTable final : public PanelTask {
 public:
  PanelGetTable(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();
  void fill(wxSizer* sizer, wxWindow* panel) override;
  FieldRules get_field_rules() const override;
  // A table chosen from the list fills the fields from its print preset.
  void apply_preset(const std::string& table);
};

class PanelImportFromRM final : public PanelTask {
 public:
  PanelImportFromRM(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();
  void fill(wxSizer* sizer, wxWindow* panel) override;
  FieldRules get_field_rules() const override;
  std::string _get_field_value(const std::string& key) const override;
  void update_fields() override;
  void get_value_from_panel() override;
  // The condition's right click offers the condition examples.
  ContextMenu context_menu() const override;
  // An entry chosen from the list fills the fields from its import preset.
  void apply_preset(const std::string& table);

 private:
  std::string unfit_merger_;  // a stored merge type the list does not offer, kept for its rule
};

}  // namespace velto::gui
