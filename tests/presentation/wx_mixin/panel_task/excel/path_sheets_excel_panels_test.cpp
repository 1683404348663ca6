/*
 * Adds the workbook cards to a real workspace and checks what they start with, what they accept
 * and what they store. Cards are built from their panel types through the manager, then read
 * through their widgets or through get_dict_task. The example button is covered from two sides:
 * its presence on a card, and the error shown when the example file cannot be found.
 */
#include "presentation/wx/wx_mixin/panel_task/excel/path_sheets_excel_panels.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/panel.h>

#include "infrastructure/ui/dialogs_port.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx_mixin/panel_task/card_fields.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"

namespace velto::test {
namespace {

class PathSheetsExcelTest : public WorkspaceTest {
 protected:
  // The type is moved into kept before the card is made, so it lives as long as the fixture and
  // not just for this call.
  gui::PanelTask& add(gui::PanelType type) { return manager().insert_task_by_class(kept.keep(std::move(type)), -1); }
  KeptTypes kept;
  // Looks at the direct children of panel_task and matches by label. The cast gives null for other
  // kinds of widget, so it is tested before the label is read.
  static int example_buttons(gui::PanelTask& card) {
    int count = 0;
    for (wxWindow* child : card.panel_task->GetChildren())
      if (auto* button = dynamic_cast<gui::ThemedButton*>(child); button && button->GetLabel() == "Открыть пример")
        ++count;
    return count;
  }
};

TEST_F(PathSheetsExcelTest, EveryWorkbookCardButTheBindingOffersItsExampleAndStartsOnAllSheets) {
  for (const gui::PanelType& type : {gui::PanelEditExcel::panel_type(), gui::PanelDisableExcel::panel_type(),
                                     gui::PanelEquipmentTKZ::panel_type()}) {
    gui::PanelTask& card = add(type);
    EXPECT_EQ(card.display_name(), type.display_name());
    EXPECT_EQ(example_buttons(card), 1) << type.class_name;
    EXPECT_EQ(text_of(card, "SHEETS"), "*");
    // SHEETS is already filled with "*", so the empty workbook path is what fails here.
    EXPECT_FALSE(card.validate_all_fields()) << "the workbook is required";
  }
  gui::PanelTask& binding = add(gui::PanelSetEquipmentBindRM::panel_type());
  EXPECT_EQ(example_buttons(binding), 0);
  EXPECT_EQ(text_of(binding, "NODE_SELECTION"), "na=1");
  EXPECT_TRUE(check_of(binding, "AI_HELPER")->GetValue());
}

TEST_F(PathSheetsExcelTest, ACommentedSheetListStillCountsAsFilled) {
  gui::PanelTask& card = add(gui::PanelDisableExcel::panel_type());
  wxDynamicCast(field_of(card, "PATH_XL"), wxFilePickerCtrl)->SetPath("/книги/УР.xlsx");
  // The "#" inside the brackets is part of a sheet name and does not start a comment, so the list
  // counts as filled.
  type_text(card, "SHEETS", "[Лист#1]");
  EXPECT_TRUE(card.validate_all_fields());
  // A line that starts with "#" is all comment, which leaves no sheet and fails the required
  // field.
  type_text(card, "SHEETS", "# всё закомментировано");
  EXPECT_FALSE(card.validate_all_fields());
}

TEST_F(PathSheetsExcelTest, AMissingExampleIsReportedByName) {
  auto dialogs = std::make_shared<ScriptedDialogs>();
  // Messages are recorded in dialogs while installed is in scope, so no real window opens and
  // blocks the test.
  InstalledDialogs installed(dialogs);
  gui::PanelPathSheetsExcel::open_example("Пример нет такого.xlsx");
  ASSERT_EQ(dialogs->shown().size(), 1u);
  EXPECT_EQ(dialogs->shown()[0].caption, "Ошибка");
  EXPECT_EQ(dialogs->shown()[0].text, "Файл примера \"Пример нет такого.xlsx\" не найден.");
}

TEST_F(PathSheetsExcelTest, TheEquipmentCheckStoresItsFiveDefaults) {
  gui::PanelTask& card = add(gui::PanelEquipmentTKZ::panel_type());
  // Nothing was edited, so these values are the defaults the card writes into a new task.
  const yaml::Node values = card.get_dict_task();
  EXPECT_FALSE(values.at("BREAKERS_ONLY").as_bool());
  EXPECT_EQ(values.at("DOCX_TITLE").as_text(),
            "Приложение Г.1 Результаты проверки оборудования на соответствие токам КЗ");
  EXPECT_FALSE(values.at("CUSTOM_PIVOT").as_bool());
  EXPECT_FALSE(values.at("SAVE_SOURCE_DATA").as_bool());
  // Only the beginning of the pattern is compared; the rest may change without failing this test.
  EXPECT_TRUE(values.at("PATTERN_NAME").as_text().starts_with("[Рисунок Г.1.][1]"));
}

}  // namespace
}  // namespace velto::test
