/*
 * Declares a shared base for three task cards and the cards themselves, each adding its own
 * controls. Every card supplies a static panel_type() and overrides fill(), and can build on the
 * protected fill_ helpers of the base, which take the sizer and parent window to work with. The
 * DXF and PDF controls are private to the base, so a card reaches them only through base methods.
 */
#pragma once
// Cards of the figures made from RastrWin3 graphics: one figure per model ("Рисунки РМ"), figures of
// the calculated situations ("Расчёты в графическом виде") and short-circuit currents written into the
// model with optional figures ("Расчёт ТКЗ (рисунки)").

#include <map>
#include <string>

#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

// Forward declarations are enough here because the cards hold only pointers to these controls; a
// source file that calls them needs the full wx headers.
class wxCheckBox;
class wxStaticText;

namespace velto::gui {

// The figure-name pattern, the Word document options and the graphics area the three cards share.
class PanelDrawings : public PanelTask {
 public:
  inline static constexpr const char* clue = "Нужно менять значения внутри квадратных скобок";

  PanelDrawings(const PanelType& type, WorkspaceHost* app, std::string start_value);
  FieldRules get_field_rules() const override;
  ContextMenu context_menu() const override;
  void on_dxf_checkbox_change();

 protected:
  void init_dxf_and_docx_defaults();
  void fill_docx_title(wxSizer* sizer, wxWindow* panel);
  void base_fill_drawings(wxSizer* sizer, wxWindow* panel);
  void fill_docx_format_and_orientation(wxSizer* sizer, wxWindow* panel);
  void fill_dxf_checkbox(wxSizer* sizer, wxWindow* panel);
  void fill_pdf_checkbox(wxSizer* sizer, wxWindow* panel);
  void fill_dxf_parameters(wxSizer* sizer, wxWindow* panel);
  wxCheckBox* add_flag(wxWindow* panel, wxSizer* sizer, const std::string& label, const std::string& key);
  void relayout();

  std::string start_value;
  std::map<std::string, wxWindow*> frames;

 private:
  // Null until the control is created, so code that can run earlier has to check the pointer
  // first.
  wxCheckBox* dxf_box_ = nullptr;
  wxCheckBox* pdf_box_ = nullptr;
  wxStaticText* dxf_label_ = nullptr;
};

class PanelSaveDrawingsRM final : public PanelDrawings {
 public:
  PanelSaveDrawingsRM(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();
  void fill(wxSizer* sizer, wxWindow* panel) override;
};

class PanelSaveDrawings final : public PanelDrawings {
 public:
  inline static constexpr const char* WARNING = "Внимание! Изменения РМ не будут учтены при создании рисунков, только НВ.";

  PanelSaveDrawings(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();
  void fill(wxSizer* sizer, wxWindow* panel) override;
  // A location refresh runs the same handler as the "all" flag, so both paths leave the card in
  // the same state. New work put into that handler also runs on every refresh.
  void loc_update() override { on_save_all_srs_change(); }
  void on_save_all_srs_change();

  wxStaticText* warning() const { return warning_; }

 private:
  void _on_save_data_drawings_change();
  wxCheckBox* all_srs_ = nullptr;
  wxCheckBox* initial_modes_ = nullptr;
  wxCheckBox* violations_only_ = nullptr;
  wxCheckBox* data_drawings_ = nullptr;
  wxStaticText* warning_ = nullptr;
};

class PanelTKZGraphics final : public PanelDrawings {
 public:
  PanelTKZGraphics(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();
  void fill(wxSizer* sizer, wxWindow* panel) override;
  void loc_update() override;
  void update_fields() override;
  // Replaces the rules of PanelDrawings for this card; the base rules apply only if the override
  // calls them explicitly.
  FieldRules get_field_rules() const override;

  wxWindow* drawings_container() const { return container_; }

 private:
  bool _is_only_rm_for_graphics() const;
  void _on_only_rm_for_graphics_change();
  wxCheckBox* only_rm_ = nullptr;
  wxWindow* container_ = nullptr;
};

}  // namespace velto::gui
