#pragma once
// Cards of the explanatory notes: the steady-state note of a calc run, the same note built later from
// a work database, and the short-circuit note of a tkz run.

#include <vector>

#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

class wxCheckBox;

namespace velto::gui {

class FormatRadioGroup;

// The section title and the block "Формат и параметры вывода" of the steady-state notes. The note
// format decides GROUP_BY_CONTROLLED_ELEMENTS, which has no field of its own.
class PanelExplanatoryNoteBase : public PanelTask {
 public:
  using PanelTask::PanelTask;
  void apply_stored_values(const yaml::Node& stored) override;
  void get_value_from_panel() override;
  void update_fields() override;
  void loc_update() override { apply_format_visibility(); }

  FormatRadioGroup* format_radio() const { return format_radio_; }
  // Whether the rows of the full description are shown (else those of the maximum loading).
  bool full_description_rows_shown() const;

 protected:
  void _fill_common_fields(wxSizer* sizer, wxWindow* panel);
  void _fill_format_block(wxSizer* sizer, wxWindow* panel);
  // A title and a text field 400 pixels wide that stretches.
  void add_text_row(wxSizer* sizer, wxWindow* panel, const std::string& label, const std::string& key);
  bool stored_flag(const std::string& key) const;

 private:
  void _fill_split_by_options(wxSizer* sizer, wxWindow* panel);
  void apply_format_visibility();

  FormatRadioGroup* format_radio_ = nullptr;
  wxWindow* block_ = nullptr;
  std::vector<wxWindow*> full_rows_;
  std::vector<wxWindow*> maximum_rows_;
};

class PanelExplanatoryNote final : public PanelExplanatoryNoteBase {
 public:
  PanelExplanatoryNote(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();
  void fill(wxSizer* sizer, wxWindow* panel) override;
  void loc_update() override;

 private:
  void show_pattern();
  wxCheckBox* create_drawings_ = nullptr;
  wxWindow* pattern_frame_ = nullptr;
};

class PanelExplanatoryNoteOther final : public PanelExplanatoryNoteBase {
 public:
  PanelExplanatoryNoteOther(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();
  void fill(wxSizer* sizer, wxWindow* panel) override;
  void update_fields() override;
  FieldRules get_field_rules() const override;
  ContextMenu context_menu() const override;
};

class PanelExplanatoryNoteTKZ final : public PanelTask {
 public:
  PanelExplanatoryNoteTKZ(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();
  void fill(wxSizer* sizer, wxWindow* panel) override;
};

}  // namespace velto::gui
