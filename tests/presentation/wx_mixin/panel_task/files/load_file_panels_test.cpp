/*
 * Exercises the cards that take a file, a folder or a node filter. Picking a file is played
 * through the picker's own event, so the card's handler can refuse it, report it and clear the
 * field. Dialogs are replaced by a recorder whose list grows through a test, so an unchanged count
 * means that nothing new was reported. Defaults, stored keys and the filter rule are read back
 * from the cards.
 */
#include "presentation/wx/wx_mixin/panel_task/files/load_file_panels.h"

#include <gtest/gtest.h>

#include "infrastructure/ui/dialogs_port.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "presentation/wx/wx_mixin/panel_task/files/network_structure_panel.h"
#include "presentation/wx_mixin/panel_task/card_fields.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"

namespace velto::test {
namespace {

class LoadFilePanelsTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    // The optional stays empty while the fixture is constructed, which lets the installation wait
    // until the base set-up is done.
    installed.emplace(dialogs);
  }
  gui::PanelTask& add(gui::PanelType type) { return manager().insert_task_by_class(kept.keep(std::move(type)), -1); }
  KeptTypes kept;
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  // Installed after the application object, which installs its own dialogs when it is made.
  std::optional<InstalledDialogs> installed;
};

// Setting the path in code is not a user's choice, so the change event is built and sent by hand.
// The card's handler has finished when this returns.
void pick_file(gui::PanelTask& card, const std::string& path) {
  auto* picker = wxDynamicCast(field_of(card, "PATH_FILE"), wxFilePickerCtrl);
  picker->SetPath(gui::to_wx(path));
  wxFileDirPickerEvent event(wxEVT_FILEPICKER_CHANGED, picker, picker->GetId(), gui::to_wx(path));
  picker->GetEventHandler()->ProcessEvent(event);
}

TEST_F(LoadFilePanelsTest, FullModelFilesAreRefusedOnThePackageFileCardWhateverTheirLetterCase) {
  gui::PanelTask& card = add(gui::PanelLoadFileRastrWin::panel_type());
  // The upper-case extension is recognised and appears as .rg2 in the message.
  pick_file(card, "/models/Зима.RG2");
  ASSERT_EQ(dialogs->shown().size(), 1u);
  EXPECT_EQ(dialogs->shown()[0].caption, "Ошибка");
  EXPECT_EQ(dialogs->shown()[0].text,
            "На панели «Загрузка файла формата RastrWin3» не допускаются файлы .rg2 и .rst. Выбран файл с расширением "
            ".rg2. Укажите файл формата RastrWin3 (sch, grf, trn, anc, ut2, kpr).");
  // The refused path is also removed from the field, so the card then fails as unfilled.
  EXPECT_EQ(text_of(card, "PATH_FILE"), "");
  EXPECT_FALSE(card.validate_all_fields());
  // A name without an extension is not refused either. The count below is still 1, from the first
  // pick.
  pick_file(card, "/models/сечения");
  pick_file(card, "/models/сечения.sch");
  EXPECT_EQ(dialogs->shown().size(), 1u);
  EXPECT_EQ(stored_text(card, "PATH_FILE"), "/models/сечения.sch");
  EXPECT_TRUE(gui::PanelLoadFileRastrWin::refusal_for("a.rst").has_value());
}

TEST_F(LoadFilePanelsTest, RenumberingNeedsNoFileAndGraphViewsStartWithTheirDefaults) {
  EXPECT_TRUE(add(gui::PanelGetNyForARM::panel_type()).validate_all_fields());
  EXPECT_FALSE(add(gui::PanelLoadFileTask::panel_type()).validate_all_fields());
  gui::PanelTask& views = add(gui::PanelGuiNX::panel_type());
  EXPECT_EQ(text_of(views, "PARAMETERS"), "setsel=;");
  EXPECT_TRUE(check_of(views, "CREATE_VIS_JS")->GetValue());
  EXPECT_TRUE(check_of(views, "CREATE_GEPHI")->GetValue());
}

// The key is spelled PATH_FOlDER with a small l. Stored tasks are read by key, so correcting the
// spelling in one place would lose the folder.
TEST_F(LoadFilePanelsTest, TheFolderKeyKeepsItsLowerCaseLThroughADuplicate) {
  gui::PanelTask& card = add(gui::PanelLoadFolderTask::panel_type());
  wxDynamicCast(field_of(card, "PATH_FOlDER"), wxDirPickerCtrl)->SetPath("/tasks");
  manager().duplicate_panel(card);
  ASSERT_EQ(manager().tasks.size(), 2u);
  // The copy is placed below its source, so it is task 1.
  const yaml::Node values = manager().tasks[1]->get_dict_task();
  EXPECT_EQ(values.at("PATH_FOlDER").as_text(), "/tasks");
  EXPECT_EQ(values.find("PATH_FOLDER"), nullptr);
}

TEST_F(LoadFilePanelsTest, NodeFilterRefusesSelInAnyCaseAndChecksTheSelectionOtherwise) {
  struct Case {
    const char* filter;
    std::optional<std::string> message;
  };
  // "sel" is looked for anywhere in the text and in any letter case, so "setsel=1" is refused as
  // well as "SEL".
  for (const Case& c : std::vector<Case>{{"setsel=1", "Использование 'sel' запрещено"},
                                         {"SEL", "Использование 'sel' запрещено"},
                                         {"npa=2", std::nullopt}}) {
    EXPECT_EQ(gui::NODE_FILTER_RULE().validate(c.filter), c.message) << c.filter;
  }
  EXPECT_EQ(gui::NODE_FILTER_RULE().validate(""), std::nullopt);
  // There is no "sel" here, so it is the open bracket that the selection check refuses.
  EXPECT_TRUE(gui::NODE_FILTER_RULE().validate("npa=(").has_value());
  gui::PanelTask& card = add(gui::PanelNetworkStructure::panel_type());
  EXPECT_EQ(text_of(card, "CHOOSE_IN_RM_NODE"), "npa=2");
  EXPECT_TRUE(check_of(card, "AI_HELPER")->GetValue());
  // Shows that the card's field really uses the rule, not just that the rule works by itself.
  type_text(card, "CHOOSE_IN_RM_NODE", "Sel=1");
  EXPECT_FALSE(card.validate_all_fields());
}

}  // namespace
}  // namespace velto::test
