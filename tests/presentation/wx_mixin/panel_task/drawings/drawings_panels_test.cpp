/*
 * Tests the drawings cards: the values they start with, the fields their check boxes show and
 * hide, and when an empty name pattern fails validation. Cards are either added fresh or rebuilt
 * from stored values with place_stored(). The tests then act through click() and type_text() and
 * read the outcome from the widgets or the values to be saved. Hiding a field must not lose its
 * text.
 */
#include "presentation/wx/wx_mixin/panel_task/drawings/drawings_panels.h"

#include <gtest/gtest.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>

#include "application/panel_data/panel_data.h"
#include "presentation/wx/wx_mixin/panel_task/workspace_host.h"
#include "presentation/wx_mixin/panel_task/card_fields.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"

namespace velto::test {
namespace {

// A window of another module, for the values a card starts with there.
class MarkedHost final : public gui::WorkspaceHost {
 public:
  explicit MarkedHost(std::string mark) : mark_(std::move(mark)) {}
  std::string mark() const override { return mark_; }
  // No window is needed, because the cards made with this host are only constructed and never
  // placed on a panel.
  wxWindow* host_window() override { return nullptr; }

 private:
  std::string mark_;
};

class DrawingsPanelsTest : public WorkspaceTest {
 protected:
  gui::PanelTask& add(gui::PanelType type) { return manager().insert_task_by_class(kept.keep(std::move(type)), -1); }
  KeptTypes kept;
};

TEST_F(DrawingsPanelsTest, ModelDrawingsTakeTheShortCircuitTextsOnlyInTheTkzWindow) {
  // Both cards come from one type, so the host's mark is the only difference between them.
  const gui::PanelType& type = kept.keep(gui::PanelSaveDrawingsRM::panel_type());
  // The hosts are declared before the cards and are therefore destroyed after them.
  MarkedHost tkz("tkz");
  MarkedHost edit("edit");
  const std::unique_ptr<gui::PanelTask> in_tkz = type.make(&tkz);
  const std::unique_ptr<gui::PanelTask> in_edit = type.make(&edit);
  EXPECT_EQ(in_tkz->value.at("DRAWINGS_NAME_PATTERN").as_text(), panel_data::DRAWINGS_PATTERN_TKZ);
  EXPECT_EQ(in_tkz->value.at("DOCX_TITLE").as_text(), panel_data::DOCX_TITLE_TKZ);
  EXPECT_EQ(in_edit->value.at("DRAWINGS_NAME_PATTERN").as_text(), panel_data::DRAWINGS_PATTERN_EDIT);
  EXPECT_EQ(in_edit->value.at("DOCX_TITLE").as_text(), panel_data::DOCX_TITLE_DEFAULT);
}

TEST_F(DrawingsPanelsTest, UnknownPageValuesShowTheSecondItemAndDxfOffHidesItsFields) {
  yaml::Node stored = yaml::Node::mapping();
  // Neither value is among the choices of its radio box, so each box falls back to its second
  // item, A3 and Альбомная.
  stored.set("DOCX_FORMAT", "A5");
  stored.set("DOCX_ORIENTATION", "Боком");
  gui::PanelTask& card = place_stored(manager(), kept.keep(gui::PanelSaveDrawingsRM::panel_type()), workspace.get(), stored);
  EXPECT_EQ(gui::from_wx(wxDynamicCast(field_of(card, "DOCX_FORMAT"), wxRadioBox)->GetStringSelection()), "A3");
  EXPECT_EQ(gui::from_wx(wxDynamicCast(field_of(card, "DOCX_ORIENTATION"), wxRadioBox)->GetStringSelection()),
            "Альбомная");
  type_text(card, "DXF_PARAMETERS", "ny=1,2");
  click(check_of(card, "SAVE_DXF"), false);
  EXPECT_FALSE(check_of(card, "SAVE_PDF")->IsShown());
  // The field's parent is asked, since a window's own flag stays true when only its parent is
  // hidden.
  EXPECT_FALSE(field_of(card, "DXF_PARAMETERS")->GetParent()->IsShown());
  EXPECT_EQ(stored_text(card, "DXF_PARAMETERS"), "ny=1,2");
  EXPECT_EQ(card.context_menu().size(), 4u);
  click(check_of(card, "SAVE_DXF"), true);
  auto* area = wxDynamicCast(field_of(card, "DXF_PARAMETERS"), wxTextCtrl);
  // With the insertion point at 0 the new text goes in front: "ny=1,2,3" followed by the old
  // "ny=1,2", with no separator added.
  area->SetInsertionPoint(0);
  card.insert_text("ny=1,2,3");
  EXPECT_EQ(gui::from_wx(area->GetValue()), "ny=1,2,3ny=1,2");
}

// The warning shows only while SAVE_DATA_DRAWINGS is on and SAVE_ALL_SRS is off. The data box is
// ticked once and stays ticked, so the warning returns as soon as SAVE_ALL_SRS is cleared.
TEST_F(DrawingsPanelsTest, AllSituationsHideTheirOptionsAndTheWarningFollowsTheDataBox) {
  auto& card = dynamic_cast<gui::PanelSaveDrawings&>(add(gui::PanelSaveDrawings::panel_type()));
  EXPECT_FALSE(card.warning()->IsShown());
  click(check_of(card, "SAVE_DATA_DRAWINGS"), true);
  EXPECT_TRUE(card.warning()->IsShown());
  click(check_of(card, "SAVE_ALL_SRS"), true);
  EXPECT_FALSE(check_of(card, "VIOLATIONS_ONLY")->IsShown());
  EXPECT_FALSE(card.warning()->IsShown());
  click(check_of(card, "SAVE_ALL_SRS"), false);
  EXPECT_TRUE(check_of(card, "SAVE_INITIAL_MODES")->IsShown());
  EXPECT_TRUE(card.warning()->IsShown());
  EXPECT_TRUE(card.get_dict_task().at("SAVE_DATA_DRAWINGS").as_bool());
}

TEST_F(DrawingsPanelsTest, ThePatternIsRequiredOnlyWhereDrawingsAreMade) {
  gui::PanelTask& rm = add(gui::PanelSaveDrawingsRM::panel_type());
  type_text(rm, "DRAWINGS_NAME_PATTERN", "");
  EXPECT_FALSE(rm.validate_all_fields());
  auto& tkz = dynamic_cast<gui::PanelTKZGraphics&>(add(gui::PanelTKZGraphics::panel_type()));
  // The drawings fields start hidden on this card and appear once ONLY_RM_FOR_GRAPHICS is
  // unticked.
  EXPECT_FALSE(tkz.drawings_container()->IsShown());
  type_text(tkz, "DRAWINGS_NAME_PATTERN", "");
  // The same empty pattern passes while its container is hidden and fails once it is shown, so
  // validation depends on whether drawings are made.
  EXPECT_TRUE(tkz.validate_all_fields());
  click(check_of(tkz, "ONLY_RM_FOR_GRAPHICS"), false);
  EXPECT_TRUE(tkz.drawings_container()->IsShown());
  EXPECT_FALSE(tkz.validate_all_fields());
}

TEST_F(DrawingsPanelsTest, TheShortCircuitDocumentSuffixIsStoredWithoutAField) {
  gui::PanelTask& fresh = add(gui::PanelTKZGraphics::panel_type());
  // The suffix has no widget to be read from, so it must reach the saved values from the card's
  // own defaults.
  const yaml::Node values = fresh.get_dict_task();
  EXPECT_EQ(values.at("DOCX_FILE_SUFFIX").as_text(), "Токи КЗ в графическом виде");
  EXPECT_EQ(values.at("CHOICE").as_text(), "npa=1");
  EXPECT_EQ(values.at("DOCX_TITLE").as_text(), panel_data::DOCX_TITLE_TKZ);
  yaml::Node stored = yaml::Node::mapping();
  // A stored suffix must win over the default and survive saving, although no field shows it.
  stored.set("DOCX_FILE_SUFFIX", "Рисунки КЗ");
  gui::PanelTask& loaded = place_stored(manager(), kept.keep(gui::PanelTKZGraphics::panel_type()), workspace.get(), stored);
  EXPECT_EQ(stored_text(loaded, "DOCX_FILE_SUFFIX"), "Рисунки КЗ");
}

}  // namespace
}  // namespace velto::test
