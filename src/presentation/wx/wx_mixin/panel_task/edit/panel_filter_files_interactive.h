#pragma once
// "Фильтр РМ": which model files a module processes, as rows of conditions in braces. A model passes
// when any active condition holds; the value is the filter text, one line per row.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

class wxScrolledWindow;

namespace velto::gui {

class FilterRow;
template <class Row>
class RowEditor;

class PanelFilterFilesInteractive final : public PanelTask {
 public:
  PanelFilterFilesInteractive(const PanelType& type, WorkspaceHost* app);
  ~PanelFilterFilesInteractive() override;
  static PanelType panel_type();

  void fill(wxSizer* sizer, wxWindow* panel) override;
  void get_value_from_panel() override;
  void loc_update() override;
  void update_fields() override;
  FieldRules get_field_rules() const override;
  std::string _get_field_value(const std::string& key) const override;

  const std::vector<std::unique_ptr<FilterRow>>& rows() const;
  wxScrolledWindow* list() const;
  void move_row(FilterRow* row, int step);
  void duplicate_row(FilterRow* row);
  void delete_row(FilterRow* row);

 private:
  std::string collected() const;

  std::unique_ptr<RowEditor<FilterRow>> editor_;
  std::optional<std::string> held_text_;
};

}  // namespace velto::gui
