/*
 * Checks how two map cards start, validate and save. A card is either added blank or placed with
 * stored values; its widgets are then driven, and the validation result and saved values are
 * compared. Hidden rows matter as much as shown ones, since their contents must still reach the
 * task.
 */
#include "presentation/wx/wx_mixin/panel_task/map/map_panels.h"

#include <gtest/gtest.h>

#include "presentation/wx_mixin/panel_task/card_fields.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"

namespace velto::test {
namespace {

class MapPanelsTest : public WorkspaceTest {
 protected:
  // The manager gets the object held by kept, because the parameter itself is gone once this
  // helper returns.
  gui::PanelTask& add(gui::PanelType type) { return manager().insert_task_by_class(kept.keep(std::move(type)), -1); }
  KeptTypes kept;
};

TEST_F(MapPanelsTest, ANewMapNeedsItsRegionAndHidesTheUnderlayWhichKeepsItsText) {
  auto& card = dynamic_cast<gui::PanelCreateMapToDXF&>(add(gui::PanelCreateMapToDXF::panel_type()));
  EXPECT_FALSE(card.validate_all_fields());
  EXPECT_FALSE(card.underlay_row()->IsShown());
  EXPECT_EQ(text_of(card, "TILE_SOURCE"), "Авто");
  click(check_of(card, "ADD_MAP"), true);
  EXPECT_TRUE(card.underlay_row()->IsShown());
  click(check_of(card, "ADD_MAP"), false);
  // With the box off again, the underlay text and the tile source must still be saved.
  const yaml::Node values = card.get_dict_task();
  EXPECT_EQ(values.at("MAP_PARAMETERS").as_text(), gui::PanelCreateMapToDXF::UNDERLAY_TEXT);
  EXPECT_EQ(values.at("SET_REGION_NAME").as_text(), gui::PanelCreateMapToDXF::OBJECT_SIZE_TEXT);
  EXPECT_EQ(values.at("TILE_SOURCE").as_text(), "Авто");
}

TEST_F(MapPanelsTest, AFormerTileSourceNameShowsTheCurrentOne) {
  yaml::Node stored = yaml::Node::mapping();
  stored.set("TILE_SOURCE", "Google Maps (схема, lyrs=m)");
  stored.set("ADD_MAP", true);
  gui::PanelTask& card = place_stored(manager(), kept.keep(gui::PanelCreateMapToDXF::panel_type()), workspace.get(), stored);
  // The stored name is replaced on loading, so the widget and the value read back from it agree.
  EXPECT_EQ(text_of(card, "TILE_SOURCE"), "Google Maps (RU)");
  EXPECT_EQ(stored_text(card, "TILE_SOURCE"), "Google Maps (RU)");
}

TEST_F(MapPanelsTest, TheGraphicsCardRequiresItsFileAndFolderAndRefusesSel) {
  gui::PanelTask& card = add(gui::PanelCreateGrfForRm::panel_type());
  EXPECT_EQ(text_of(card, "CHOOSE_IN_RM_NODE"), "npa=2");
  EXPECT_FALSE(check_of(card, "MERGE_CLUSTERS")->GetValue());
  EXPECT_TRUE(check_of(card, "AI_HELPER")->GetValue());
  wxDynamicCast(field_of(card, "PATH_FILE"), wxFilePickerCtrl)->SetPath("/m/Зима.rg2");
  // The file alone is not enough; the folder set below completes the card.
  EXPECT_FALSE(card.validate_all_fields());
  wxDynamicCast(field_of(card, "SAVE_TO"), wxDirPickerCtrl)->SetPath("/m");
  EXPECT_TRUE(card.validate_all_fields());
  // Both paths stay filled, so the failure below comes from this text, where npa=2 was accepted.
  type_text(card, "CHOOSE_IN_RM_NODE", "SELECTION");
  EXPECT_FALSE(card.validate_all_fields());
}

}  // namespace
}  // namespace velto::test
