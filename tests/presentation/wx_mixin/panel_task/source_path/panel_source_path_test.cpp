/*
 * Exercises the source block of a task: three kinds of source, each with its own picker, and a
 * list of exclusions that belongs to the folder tree. The fixture acts as a user through the
 * block's widgets or loads a stored map, and the tests read the result back as a map and as the
 * visibility of the frames. The rule running through them is that visibility and values are
 * separate: hiding a picker or the exclusions leaves what they hold in the map.
 */
#include "presentation/wx/wx_mixin/panel_task/source_path/panel_source_path.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/filepicker.h>
#include <wx/radiobut.h>

#include "presentation/wx/wx_mixin/panel_task/path_list/path_list_panel.h"
#include "presentation/wx/wx_text.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"

namespace velto::test {
namespace {

// These are positions passed to radio(), picker() and picker_frame(), not window ids: position 0
// has id 2, position 1 has id 1 and position 2 has id 3.
constexpr std::size_t FOLDER_ALL = 0;
constexpr std::size_t FOLDER = 1;
constexpr std::size_t FILE = 2;

class SourcePathTest : public WorkspaceTest {
 protected:
  gui::PanelSourcePath& block() { return workspace->source_path; }

  // A user's click: the button is selected and its event travels up.
  void click(std::size_t kind) {
    wxRadioButton* button = block().radio(kind);
    button->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, button->GetId());
    event.SetEventObject(button);
    // A real radio event carries 1 for a selected button, which is what IsChecked() reads.
    event.SetInt(1);
    button->ProcessWindowEvent(event);
  }
  void set_path(std::size_t kind, const std::string& path) {
    wxPickerBase* picker = block().picker(kind);
    // The cast gives null for a picker of the other class, so one of these two lines acts and the
    // other does nothing.
    if (auto* file = wxDynamicCast(picker, wxFilePickerCtrl)) file->SetPath(gui::to_wx(path));
    if (auto* folder = wxDynamicCast(picker, wxDirPickerCtrl)) folder->SetPath(gui::to_wx(path));
  }
  void tick_exclusions(bool on) {
    // Setting the box raises no event, so the block learns of the change from the event sent
    // below.
    block().exclusions_check()->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, block().exclusions_check()->GetId());
    event.SetEventObject(block().exclusions_check());
    block().exclusions_check()->ProcessWindowEvent(event);
  }
  bool shown(wxWindow* window) const { return window->IsShown(); }
  static yaml::Node source_map(const std::string& type, const std::string& file, bool enabled,
                               const std::string& paths) {
    // The two folder paths are fixed, so a test can tell which of them a later map has replaced.
    return yaml::Node::mapping({{"SOURCE_TYPE", type},
                                {"FOLDER_ALL", "C:/models"},
                                {"FOLDER", "C:/one"},
                                {"FILE", file},
                                {"exclusions_enabled", enabled},
                                {"exclusions_path", paths}});
  }
};

TEST_F(SourcePathTest, NewBlockShowsTheFolderTreeWithoutExclusionsAndGivesTheDefaultMap) {
  EXPECT_EQ(block().radio(FOLDER_ALL)->GetId(), 2);
  EXPECT_EQ(block().radio(FOLDER)->GetId(), 1);
  EXPECT_EQ(block().radio(FILE)->GetId(), 3);
  EXPECT_EQ(gui::from_wx(block().radio(FOLDER_ALL)->GetLabel()), "Папка со вложенными папками");
  EXPECT_TRUE(block().radio(FOLDER_ALL)->GetValue());
  EXPECT_TRUE(shown(block().picker_frame(FOLDER_ALL)));
  EXPECT_FALSE(shown(block().picker_frame(FILE)));
  // Visibility has two levels here: the container with the check box follows the source kind,
  // while the frame with the list inside it also needs the box ticked.
  EXPECT_TRUE(shown(block().exclusions_container()));
  EXPECT_FALSE(block().exclusions_check()->GetValue());
  EXPECT_FALSE(shown(block().exclusions_frame()));
  const yaml::Node expected = yaml::Node::mapping({{"SOURCE_TYPE", "FOLDER_ALL"},
                                                   {"FOLDER_ALL", ""},
                                                   {"FOLDER", ""},
                                                   {"FILE", ""},
                                                   {"exclusions_enabled", false},
                                                   {"exclusions_path", ""}});
  const yaml::Node got = block().get_source_path_for_task();
  EXPECT_EQ(got, expected);
  EXPECT_EQ(got.keys(), expected.keys());
}

TEST_F(SourcePathTest, SwitchingKindsKeepsEveryPathAndTheExclusions) {
  set_path(FOLDER_ALL, "/data/tree");
  tick_exclusions(true);
  EXPECT_TRUE(shown(block().exclusions_frame()));
  block().exclusions_list()->set_paths({"/data/tree/skip"});
  click(FILE);
  EXPECT_EQ(block().source_type(), "FILE");
  EXPECT_TRUE(shown(block().picker_frame(FILE)));
  EXPECT_FALSE(shown(block().picker_frame(FOLDER_ALL)));
  // A single file has nothing to exclude, so the whole container goes, though the box inside stays
  // ticked.
  EXPECT_FALSE(shown(block().exclusions_container()));
  set_path(FILE, "/data/one.rg2");
  click(FOLDER_ALL);
  // The box was still ticked, so returning to the folder tree brings the list back without another
  // click.
  EXPECT_TRUE(shown(block().exclusions_frame()));
  EXPECT_EQ(block().exclusions_list()->get_paths(), std::vector<std::string>{"/data/tree/skip"});
  const yaml::Node got = block().get_source_path_for_task();
  EXPECT_EQ(got.at("FOLDER_ALL").as_text(), "/data/tree");
  EXPECT_EQ(got.at("FILE").as_text(), "/data/one.rg2");
  EXPECT_TRUE(got.at("exclusions_enabled").as_bool());
  // Unticking hides the list but keeps its paths.
  tick_exclusions(false);
  EXPECT_FALSE(shown(block().exclusions_frame()));
  EXPECT_EQ(block().get_source_path_for_task().at("exclusions_path").as_text(), "/data/tree/skip");
}

TEST_F(SourcePathTest, StoredMapIsRestoredAndSavedAgainUnchanged) {
  // Exclusions are enabled here for a kind that hides them. The map must still come back equal,
  // with the two paths joined by a line break.
  const yaml::Node stored = source_map("FILE", "C:/models/a.rg2", true, "C:/x\nC:/y");
  block().set_source_path_from_task(stored);
  EXPECT_TRUE(block().radio(FILE)->GetValue());
  EXPECT_FALSE(shown(block().exclusions_container()));
  EXPECT_EQ(block().get_source_path_for_task(), stored);
}

TEST_F(SourcePathTest, ExclusionLinesAreTrimmedWithoutBlanksAndRepeats) {
  // The text splits into four lines: C:/x, a blank, C:/y and C:/x again. Trimming comes before the
  // comparison, so the last one counts as a repeat, and two paths remain in order of first
  // appearance.
  block().set_source_path_from_task(source_map("FOLDER_ALL", "", true, "  C:/x \n\n C:/y\nC:/x  "));
  EXPECT_EQ(block().exclusions_list()->get_paths(), (std::vector<std::string>{"C:/x", "C:/y"}));
  EXPECT_EQ(block().get_source_path_for_task().at("exclusions_path").as_text(), "C:/x\nC:/y");
}

TEST_F(SourcePathTest, AbsentKeysAndUnknownKindsLeaveTheWidgetsAsTheyWere) {
  // This first map gives the widgets known contents, against which the partial map below is
  // measured.
  block().set_source_path_from_task(source_map("FOLDER", "", true, "C:/keep"));
  // An older file: no exclusion keys; a kind that names nothing.
  block().set_source_path_from_task(yaml::Node::mapping({{"SOURCE_TYPE", "DISK"}, {"FOLDER", "C:/two"}}));
  // DISK matches no button, so the earlier choice stands. FOLDER changes from C:/one to C:/two
  // because its key is present, while the absent keys keep the values of the first map.
  EXPECT_TRUE(block().radio(FOLDER)->GetValue());
  EXPECT_EQ(block().source_type(), "FOLDER");
  const yaml::Node got = block().get_source_path_for_task();
  EXPECT_EQ(got.at("FOLDER").as_text(), "C:/two");
  EXPECT_EQ(got.at("FOLDER_ALL").as_text(), "C:/models");
  EXPECT_TRUE(got.at("exclusions_enabled").as_bool());
  EXPECT_EQ(got.at("exclusions_path").as_text(), "C:/keep");
}

TEST_F(SourcePathTest, ClearFieldsGivesTheStateOfANewTask) {
  // The starting state differs from a new task in the kind, the paths and the exclusions, so a
  // field missed by clear_fields() would show in the comparison.
  block().set_source_path_from_task(source_map("FILE", "C:/a.rst", true, "C:/x"));
  block().clear_fields();
  EXPECT_EQ(block().get_source_path_for_task(), yaml::Node::mapping({{"SOURCE_TYPE", "FOLDER_ALL"},
                                                                      {"FOLDER_ALL", ""},
                                                                      {"FOLDER", ""},
                                                                      {"FILE", ""},
                                                                      {"exclusions_enabled", false},
                                                                      {"exclusions_path", ""}}));
  // The frames are checked as well as the map, since resetting the values alone would leave the
  // FILE picker in sight.
  EXPECT_TRUE(shown(block().picker_frame(FOLDER_ALL)));
  EXPECT_FALSE(shown(block().exclusions_frame()));
}

}  // namespace
}  // namespace velto::test
