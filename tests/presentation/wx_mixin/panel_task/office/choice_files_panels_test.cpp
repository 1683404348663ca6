/*
 * Checks the cards that turn a list of files into PDF or Word output. The path list and the card's
 * value are kept in step: stored text is split into paths on loading, and a change of the list is
 * written back as lines joined by newlines. The save path depends on the merge box, which turns a
 * chosen folder into a file name and makes the field required. Tests also separate loading, which
 * must leave the task unchanged, from editing, which marks it dirty.
 */
#include "presentation/wx/wx_mixin/panel_task/office/choice_files_panels.h"

#include <gtest/gtest.h>

#include "presentation/wx/wx_mixin/panel_task/path_list/path_list_panel.h"
#include "presentation/wx_mixin/panel_task/card_fields.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"

namespace velto::test {
namespace {

class ChoiceFilesTest : public WorkspaceTest {
 protected:
  gui::PanelTask& add(gui::PanelType type) { return manager().insert_task_by_class(kept.keep(std::move(type)), -1); }
  KeptTypes kept;
  static gui::PathListPanel* paths(gui::PanelTask& card) {
    // The result is null when the field is absent or is not a path list.
    return dynamic_cast<gui::PathListPanel*>(field_of(card, "PATH"));
  }
  static void choose_folder(gui::PanelTask& card, const std::string& folder) {
    auto* picker = wxDynamicCast(field_of(card, "SAVE_PATH"), wxDirPickerCtrl);
    picker->SetPath(gui::to_wx(folder));
    // The change event is sent by hand so that the card's handler sees the folder as a user's
    // choice; setting the path alone would only alter the picker.
    wxFileDirPickerEvent event(wxEVT_DIRPICKER_CHANGED, picker, picker->GetId(), gui::to_wx(folder));
    picker->GetEventHandler()->ProcessEvent(event);
  }
};

TEST_F(ChoiceFilesTest, PageListsEnterTheValuesOnlyWhenTheCardIsFirstRead) {
  gui::PanelTask& card = add(gui::PanelSaveExcelToWord::panel_type());
  // The two page lists leave no value on insertion; reading the card with get_dict_task is what
  // enters "Авто выбор" for both.
  EXPECT_FALSE(card.value.contains("FORMAT"));
  EXPECT_FALSE(card.value.contains("ORIENTATION"));
  const yaml::Node values = card.get_dict_task();
  EXPECT_EQ(values.at("FORMAT").as_text(), "Авто выбор");
  EXPECT_EQ(values.at("ORIENTATION").as_text(), "Авто выбор");
  EXPECT_TRUE(values.at("PASTE_AS_PIC").as_bool());
  EXPECT_FALSE(values.at("MAKE_WORD").as_bool());
  EXPECT_EQ(values.at("PATH").as_text(), "");
  EXPECT_FALSE(card.validate_all_fields()) << "the list is required";
}

TEST_F(ChoiceFilesTest, StoredPathsLoadTrimmedAndFollowTheListOrder) {
  gui::PanelTask& card = add(gui::PanelSaveExcelToPDF::panel_type());
  yaml::Node stored = yaml::Node::mapping();
  // Spaces around a path and the blank line between the two must disappear, leaving two paths.
  stored.set("PATH", "  /a/Первая.xlsx \n\n/b/Вторая.docx\n");
  card.apply_stored_values(stored);
  card.update_fields();
  EXPECT_EQ(stored_text(card, "PATH"), "/a/Первая.xlsx\n/b/Вторая.docx");
  // No update_fields call follows, so the list's own notification has to put the new order into
  // the value.
  paths(card)->set_paths({"/b/Вторая.docx", "/a/Первая.xlsx"});
  EXPECT_EQ(card.value.at("PATH").as_text(), "/b/Вторая.docx\n/a/Первая.xlsx");
  EXPECT_TRUE(card.validate_all_fields());
}

// Folder then tick and tick then folder must both end at the same file inside /out. Clearing the
// box afterwards does not turn the file name back into the folder.
TEST_F(ChoiceFilesTest, TheMergedFileIsNamedWhicheverComesFirstAndAPdfPathIsLeftAlone) {
  gui::PanelTask& folder_first = add(gui::PanelSaveExcelToPDF::panel_type());
  choose_folder(folder_first, "/out");
  click(check_of(folder_first, "MERGE_INTO_ONE"), true);
  EXPECT_EQ(text_of(folder_first, "SAVE_PATH"), "/out/Объединённый файл.pdf");
  EXPECT_TRUE(folder_first.value.at("MERGE_INTO_ONE").as_bool());

  gui::PanelTask& tick_first = add(gui::PanelSaveExcelToPDF::panel_type());
  click(check_of(tick_first, "MERGE_INTO_ONE"), true);
  choose_folder(tick_first, "/out");
  EXPECT_EQ(text_of(tick_first, "SAVE_PATH"), "/out/Объединённый файл.pdf");
  click(check_of(tick_first, "MERGE_INTO_ONE"), false);
  EXPECT_EQ(text_of(tick_first, "SAVE_PATH"), "/out/Объединённый файл.pdf");

  // The ending is matched without regard to case, so .PDF counts as a file name already; an empty
  // path stays empty and gains no name.
  EXPECT_EQ(gui::PanelSaveExcelToPDF::merged_file_path("/out/Итог.PDF"), "/out/Итог.PDF");
  EXPECT_EQ(gui::PanelSaveExcelToPDF::merged_file_path(""), "");
}

// A card built late (scrolled into sight) fills its list from the task; that is no edit of the task.
TEST_F(ChoiceFilesTest, FillingTheListFromTheTaskDoesNotChangeTheTaskButAnEditDoes) {
  // The loop copies each type, since elements of an initializer list are const and could not be
  // moved into add.
  for (gui::PanelType type : {gui::PanelSaveExcelToPDF::panel_type(), gui::PanelSaveExcelToWord::panel_type()}) {
    gui::PanelTask& card = add(std::move(type));
    yaml::Node stored = yaml::Node::mapping();
    stored.set("PATH", "/a/Первая.xlsx\n/b/Вторая.xlsx");
    card.apply_stored_values(stored);
    // Counting starts after the stored values are applied, so only the filling of the list is
    // measured.
    reset_counts();
    card.update_fields();
    EXPECT_EQ(paths(card)->get_paths().size(), 2u);
    EXPECT_EQ(dirty_count, 0) << card.display_name();
    paths(card)->set_paths({"/b/Вторая.xlsx"});
    EXPECT_EQ(dirty_count, 1) << card.display_name();
  }
}

TEST_F(ChoiceFilesTest, MergingWithoutASavePathMarksTheCardInvalid) {
  gui::PanelTask& card = add(gui::PanelSaveExcelToPDF::panel_type());
  paths(card)->set_paths({"/a/Книга.xlsx"});
  // Without merging the save path is optional; ticking the box below makes the same card invalid
  // until a folder is chosen.
  EXPECT_TRUE(card.validate_all_fields());
  click(check_of(card, "MERGE_INTO_ONE"), true);
  EXPECT_FALSE(card.validate_all_fields());
  EXPECT_FALSE(card._validate_field("SAVE_PATH"));
  choose_folder(card, "/out");
  EXPECT_TRUE(card.validate_all_fields());
}

}  // namespace
}  // namespace velto::test
