#pragma once
// Cards that name an Excel workbook and the sheets a panel task works through: model changes and
// outage cases from a workbook, the equipment check against short-circuit currents and the binding of
// equipment rows to model nodes. Three of them open an example workbook of the help folder.

#include <optional>
#include <string>

#include "presentation/wx/wx_mixin/panel_task/blocks/pivot_options.h"
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

namespace velto::gui {

inline constexpr const char* EXCEL_WILDCARD = "Файлы excel|*.xlsx;*.xls|Все файлы |*.*";

class PanelPathSheetsExcel : public PanelTask {
 public:
  PanelPathSheetsExcel(const PanelType& type, WorkspaceHost* app);
  void fill(wxSizer* sizer, wxWindow* panel) override;
  FieldRules get_field_rules() const override;

  // Opens the example of the help folder; the "Ошибка" box when it is not there.
  static void open_example(const std::string& file_name);

 protected:
  virtual void additional_fill(wxSizer*, wxWindow*) {}
  virtual std::string message() const { return "Выбор файла excel"; }
  virtual std::optional<std::string> example_file() const { return std::nullopt; }
};

class PanelEditExcel final : public PanelPathSheetsExcel {
 public:
  using PanelPathSheetsExcel::PanelPathSheetsExcel;
  static PanelType panel_type();

 protected:
  std::optional<std::string> example_file() const override { return "Пример изменение РМ.xlsx"; }
};

class PanelDisableExcel final : public PanelPathSheetsExcel {
 public:
  using PanelPathSheetsExcel::PanelPathSheetsExcel;
  static PanelType panel_type();

 protected:
  std::optional<std::string> example_file() const override { return "Пример УР.xlsx"; }
};

class PanelEquipmentTKZ final : public PanelPathSheetsExcel {
 public:
  PanelEquipmentTKZ(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();

 protected:
  void additional_fill(wxSizer* sizer, wxWindow* panel) override;
  std::optional<std::string> example_file() const override { return "Пример ТКЗ (оборудование).xlsx"; }

 private:
  PivotOptionsWidgets pivot_options_;
};

class PanelSetEquipmentBindRM final : public PanelPathSheetsExcel {
 public:
  PanelSetEquipmentBindRM(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();

 protected:
  void additional_fill(wxSizer* sizer, wxWindow* panel) override;
  std::string message() const override { return "Выбор файл с оборудованием для добавления ссылок на узлы РМ"; }
};

}  // namespace velto::gui
