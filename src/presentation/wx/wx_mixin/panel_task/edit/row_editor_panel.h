#pragma once
// A panel whose VALUE text is edited as a list of rows: it owns the row editor, keeps the text
// aside while the base writes its fields, and passes the row actions through (also for tests).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

class wxScrolledWindow;

namespace velto::gui {

template <class Row>
class RowEditor;

template <class Row>
class RowEditorPanel : public PanelTask {
 public:
  ~RowEditorPanel() override;

  void fill(wxSizer* sizer, wxWindow* panel) override;
  void update_fields() override;

  const std::vector<std::unique_ptr<Row>>& rows() const;
  wxScrolledWindow* list() const;
  void move_row(Row* row, int step);
  void duplicate_row(Row* row);
  void delete_row(Row* row);

 protected:
  static constexpr const char* VALUE_KEY = "VALUE";

  // `copy` fills a duplicated row like its original; `setup` binds what the panel adds to every row.
  RowEditorPanel(const PanelType& type, WorkspaceHost* app, std::function<void(const Row&, Row&)> copy,
                 std::function<void(Row&)> setup = {});

  // The text the rows are built from.
  std::string stored_text() const;

  std::unique_ptr<RowEditor<Row>> editor_;

 private:
  std::optional<std::string> held_text_;  // VALUE while the base writes the fields it has
};

}  // namespace velto::gui
