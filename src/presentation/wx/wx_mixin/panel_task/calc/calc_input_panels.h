#pragma once
// The input cards of the calc and static modules: which elements are watched in every situation
// ("Контролируемые элементы") and which scheme types and elements make the outage combinations
// ("Отключаемые элементы: комбинации").

#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

class wxCheckBox;
class wxSpinCtrl;
class wxStaticText;

namespace velto::gui {

class PanelControlField final : public PanelTask {
 public:
  PanelControlField(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();

  void fill(wxSizer* sizer, wxWindow* panel) override;
  void loc_update() override;
  FieldRules get_field_rules() const override;

 private:
  wxCheckBox* auto_choice_ = nullptr;
  wxPanel* selection_frame_ = nullptr;
};

class PanelDisableComb final : public PanelTask {
 public:
  PanelDisableComb(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();

  void fill(wxSizer* sizer, wxWindow* panel) override;
  void loc_update() override;
  void update_fields() override;
  FieldRules get_field_rules() const override;

  // Former scheme-type keys (any letter case) become the current ones; all of them are removed.
  static void convert_former_keys(yaml::Node& value);
  // The filter needs НР, О or Р, and one of the four multi-element types.
  bool filter_offered() const;

 private:
  void apply_filter_rule();
  void apply_filter_value_visibility();
  bool box_on(std::string_view key) const;

  wxCheckBox* field_filter_ = nullptr;
  wxStaticText* filter_label_ = nullptr;
  wxWindow* filter_frame_ = nullptr;
  wxCheckBox* auto_choice_ = nullptr;
  wxPanel* selection_frame_ = nullptr;
};

}  // namespace velto::gui
