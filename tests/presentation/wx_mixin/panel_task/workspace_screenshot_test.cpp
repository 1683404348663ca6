// Pictures of the workspace for a look by eye: a collapsed, a switched-off, an invalid and a result
// card, and a filled path list.

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "presentation/shell_fixture.h"
#include "presentation/wx/wx_mixin/panel_task/path_list/path_list_panel.h"
#include "workspace_fixture.h"

namespace velto::test {
namespace {

using WorkspaceScreenshot = WorkspaceTest;

TEST_F(WorkspaceScreenshot, CardsInTheirStates) {
  gui::PanelTask& collapsed = insert(SELECTION);
  set_note(collapsed, "свёрнутая");
  collapsed.clic_panel_visibility();
  gui::PanelTask& off = insert(SELECTION);
  set_note(off, "выключенная");
  off.clic_panel_disable();
  gui::PanelTask& invalid = insert(REQUIRED_TEXT);
  for (const auto& [key, widget] : invalid.widgets)
    if (key == "VALUE") static_cast<wxTextCtrl*>(widget)->ChangeValue(wxString::FromUTF8("# только комментарий"));
  invalid.validate_all_fields();
  insert(RESULT);
  gui::PanelTask& paths = insert(PATH_LIST);
  for (const auto& [key, widget] : paths.widgets)
    if (key == "PATH")
      dynamic_cast<gui::PathListPanel*>(widget)->add_paths(
          {"/work/Книги/Баланс 2026.xlsx", "/work/Книги/Нагрузки зима.xlsx", "/work/Книги/Режимы"});
  frame->Layout();
  run_gui_for(std::chrono::milliseconds(200));
  const std::string file = screenshot_of(frame, "workspace_cards");
  EXPECT_FALSE(file.empty());
  EXPECT_EQ(manager().tasks.size(), 5u);
}

}  // namespace
}  // namespace velto::test
