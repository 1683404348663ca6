// Pictures of the result, drawings, conversion and map cards for a look by eye: a calc window with the
// explanatory note, a filled and a failed "БМ" and the drawings cards, and an other window with
// "Создать PDF" and the map card.

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <atomic>

#include "domain/grid/network_data/network_data_folder.h"
#include "infrastructure/ui/dialogs_port.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "presentation/shell_fixture.h"
#include "presentation/wx/wx_mixin/panel_task/balance/balance_panels.h"
#include "presentation/wx/wx_mixin/panel_task/drawings/drawings_panels.h"
#include "presentation/wx/wx_mixin/panel_task/map/map_panels.h"
#include "presentation/wx/wx_mixin/panel_task/notes/explanatory_note_panels.h"
#include "presentation/wx/wx_mixin/panel_task/office/choice_files_panels.h"
#include "presentation/wx/wx_mixin/panel_task/path_list/path_list_panel.h"
#include "presentation/wx_mixin/panel_task/card_fields.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"
#include "support/bm_reference_workbooks.h"
#include "support/temp_dir.h"

namespace velto::test {
namespace {

// Finds the workbooks while `available`, else answers as without a portal address.
class SwitchableClient final : public panel_data::ReferenceDataClient {
 public:
  // Atomic because the test sets it while ensure_data_co() may be reading it on another thread
  // during a card's load.
  std::atomic<bool> available{true};
  grid::DataCoResult ensure_data_co() override {
    // std::monostate means the data is there; a string carries the reason why it is not.
    if (available) return std::monostate{};
    return std::string("Не задан URL для загрузки данных БМ (design_data_download_base). Укажите в настройках или "
                       "скачайте файлы вручную в папку data_co.");
  }
  std::optional<std::string> ensure_balance_power_sipr() override { return std::nullopt; }
};

// Fixture that gives the cards reference workbooks in a temporary folder, a switchable data client
// and scripted dialogs, so both a successful and a failed load can be pictured without a real data
// source.
class CardsScreenshot : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    installed.emplace(dialogs);
    frame->SetSize(wxSize(1000, 1000));
    // The workbooks go into data_co below the folder that is then set as the network data folder.
    // They are in place before a test adds its first card.
    write_bm_reference_workbooks(data / "data_co");
    grid::set_network_data_folder(data.path());
    panel_data::install_reference_data_client(client);
  }
  void TearDown() override {
    // The base is torn down first, while the client and the folder are still set. Resetting them
    // afterwards keeps them from leaking into later tests.
    WorkspaceTest::TearDown();
    panel_data::install_reference_data_client(nullptr);
    grid::set_network_data_folder({});
  }
  // The type is stored in the fixture first, because the card refers to it. KeptTypes uses a
  // deque, so adding more types leaves earlier references valid.
  gui::PanelTask& add(gui::PanelType type) { return manager().insert_task_by_class(kept.keep(std::move(type)), -1); }
  // Lays out the frame and runs the event loop for 200 ms so the cards can paint. Only the taking
  // of the picture is checked, not its content.
  void picture(const std::string& name) {
    frame->Layout();
    run_gui_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(screenshot_of(frame, name).empty());
  }

  TempDir data;
  std::shared_ptr<SwitchableClient> client = std::make_shared<SwitchableClient>();
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  // Installed after the application object, which installs its own dialogs when it is made.
  std::optional<InstalledDialogs> installed;
  KeptTypes kept;
};

TEST_F(CardsScreenshot, CalcWindowWithTheNoteAndABalanceWithoutData) {
  add(gui::PanelExplanatoryNote::panel_type());
  // Switched off before the balance card is placed, so its load meets the error answer.
  client->available = false;
  yaml::Node stored = yaml::Node::mapping();
  stored.set("OES", "ОЭС Центра");
  stored.set("COEFF_TEMP", "ЭС Москвы");
  auto& failed = dynamic_cast<gui::PanelBM&>(
      place_stored(manager(), kept.keep(gui::PanelBM::panel_type()), workspace.get(), stored));
  // The load finishes while the event loop runs, so loaded() and the warnings are read only after
  // loading() has turned false.
  ASSERT_TRUE(run_gui_until([&] { return !failed.loading(); }));
  EXPECT_FALSE(failed.loaded());
  EXPECT_EQ(dialogs->warnings().size(), 1u);
  picture("calc_note_and_failed_balance");
}

TEST_F(CardsScreenshot, CalcWindowWithAFilledBalanceAndTheDrawingsCards) {
  auto& filled = dynamic_cast<gui::PanelBM&>(add(gui::PanelBM::panel_type()));
  ASSERT_TRUE(run_gui_until([&] { return !filled.loading(); }));
  EXPECT_TRUE(filled.loaded());
  add(gui::PanelSaveDrawings::panel_type());
  gui::PanelTask& model = add(gui::PanelSaveDrawingsRM::panel_type());
  // Unticking the box hides the fields that depend on it, so the picture shows the shortened card.
  click(check_of(model, "SAVE_DXF"), false);
  picture("calc_balance_and_drawings");
}

TEST_F(CardsScreenshot, OtherWindowWithPdfAndMap) {
  gui::PanelTask& pdf = add(gui::PanelSaveExcelToPDF::panel_type());
  // One workbook, one document and one PDF, so the picture shows a list of mixed file types.
  dynamic_cast<gui::PathListPanel*>(field_of(pdf, "PATH"))
      ->set_paths({"/work/Книги/Баланс 2026.xlsx", "/work/Записки/Записка.docx", "/work/Схемы/Схема.pdf"});
  click(check_of(pdf, "MERGE_INTO_ONE"), true);
  gui::PanelTask& map = add(gui::PanelCreateMapToDXF::panel_type());
  // click() also sends the event, so handlers run and the picture shows the card as it looks after
  // a user's tick.
  click(check_of(map, "ADD_MAP"), true);
  picture("other_pdf_and_map");
}

}  // namespace
}  // namespace velto::test
