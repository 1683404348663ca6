/*
 * Runs the balance cards inside a task manager, from stored values and reference workbooks to the
 * values the card hands back. Placing a PanelBM starts a load that leaves the event loop running;
 * it consults the reference-data client and the workbooks in the network-data folder, then fills
 * the lists. Tests usually go through place(), which waits for that load, so they look at a
 * settled card. The client and the folder are process-wide, set in SetUp() and taken back in
 * TearDown().
 */
#include "presentation/wx/wx_mixin/panel_task/balance/balance_panels.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <atomic>
#include <thread>

#include "domain/grid/network_data/network_data_folder.h"
#include "infrastructure/ui/dialogs_port.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "presentation/wx/style/format_radio_group.h"
#include "presentation/wx/wx_mixin/panel_task/balance/data_co_dialog.h"
#include "presentation/wx_mixin/panel_task/card_fields.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"
#include "support/bm_reference_workbooks.h"
#include "support/temp_dir.h"

namespace velto::test {
namespace {

// Answers as the network-data client would, after an optional wait.
class FakeReferenceClient final : public panel_data::ReferenceDataClient {
 public:
  // The default, an empty monostate, reports no error; a test puts a DataCoFetchError here to make
  // the fetch fail.
  grid::DataCoResult data_co = std::monostate{};
  std::optional<std::string> sipr;
  std::chrono::milliseconds delay{0};
  std::atomic<int> calls{0};

  grid::DataCoResult ensure_data_co() override {
    ++calls;
    // Blocks whichever thread calls it, so a load that ran on the GUI thread would freeze the
    // window for the whole delay.
    std::this_thread::sleep_for(delay);
    return data_co;
  }
  std::optional<std::string> ensure_balance_power_sipr() override { return sipr; }
};

class BalancePanelsTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    installed.emplace(dialogs);
    // Folder and client must be in place before a card is placed, because placing it starts the
    // load that uses them.
    grid::set_network_data_folder(data.path());
    panel_data::install_reference_data_client(client);
  }
  void TearDown() override {
    WorkspaceTest::TearDown();
    // Both settings outlive the test; left alone, the next one would meet this test's client and
    // its deleted temporary folder.
    panel_data::install_reference_data_client(nullptr);
    grid::set_network_data_folder({});
  }
  // `stored` holds the saved values of the task, empty for a new card. The reference cast throws
  // if the manager built another kind of panel, so a wrong type fails the test at once.
  gui::PanelBM& place(const yaml::Node& stored = yaml::Node::mapping()) {
    auto& card = dynamic_cast<gui::PanelBM&>(place_stored(manager(), bm_type, workspace.get(), stored));
    EXPECT_TRUE(run_gui_until([&] { return !card.loading(); }));
    return card;
  }
  static std::vector<std::string> items(gui::PanelTask& card, const std::string& key) {
    std::vector<std::string> names;
    auto* list = wxDynamicCast(field_of(card, key), wxComboBox);
    for (unsigned i = 0; i < list->GetCount(); ++i) names.push_back(gui::from_wx(list->GetString(i)));
    return names;
  }
  static void choose(gui::PanelTask& card, const std::string& key, const std::string& item) {
    auto* list = wxDynamicCast(field_of(card, key), wxComboBox);
    list->SetSelection(list->FindString(gui::to_wx(item), true));
    // Selecting from code sends no event in wx, so the one a user's choice would cause is built
    // and sent by hand; without it the dependent lists would not refresh.
    wxCommandEvent event(wxEVT_COMBOBOX, list->GetId());
    event.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(event);
  }

  TempDir data;
  std::shared_ptr<FakeReferenceClient> client = std::make_shared<FakeReferenceClient>();
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  // Installed after the application object, which installs its own dialogs when it is made.
  std::optional<InstalledDialogs> installed;
  // bm_type refers to the type held by kept, so kept must be declared first.
  KeptTypes kept;
  const gui::PanelType& bm_type = kept.keep(gui::PanelBM::panel_type());
};

// "из РМ" without the area's number would produce nothing: the card refuses the run beforehand.
TEST_F(BalancePanelsTest, FromTheModelWithoutANumberMarksTheFieldAndRefusesTheRun) {
  write_bm_reference_workbooks(data / "data_co");
  yaml::Node stored = yaml::Node::mapping();
  stored.set("FROM_RM", true);
  gui::PanelBM& card = place(stored);
  EXPECT_FALSE(card.validate_all_fields());
  EXPECT_EQ(gui::from_wx(field_of(card, "RM_TABLE_SAMPLE")->GetToolTipText()), "Обязательное поле");
  wxDynamicCast(field_of(card, "RM_TABLE_SAMPLE"), wxTextCtrl)->SetValue("12");
  EXPECT_TRUE(card.validate_all_fields());
  // Emptying the field brings back the refused state, so it is the unticked box alone that lets
  // the last check pass.
  wxDynamicCast(field_of(card, "RM_TABLE_SAMPLE"), wxTextCtrl)->SetValue("");
  click(wxDynamicCast(field_of(card, "FROM_RM"), wxCheckBox), false);
  EXPECT_TRUE(card.validate_all_fields()) << "without \"из РМ\" the number is not needed";
}

TEST_F(BalancePanelsTest, TheCascadeFillsAndASwitchedOesKeepsAStoredEntryItAlsoHas) {
  write_bm_reference_workbooks(data / "data_co");
  yaml::Node stored = yaml::Node::mapping();
  stored.set("OES", "ОЭС Центра");
  stored.set("COEFF_TEMP", "ЭС Пограничная");
  stored.set("BALANCE_POWER_SIPR", "Кубань");
  gui::PanelBM& card = place(stored);
  ASSERT_TRUE(card.loaded());
  EXPECT_EQ(items(card, "OES"), (std::vector<std::string>{"ОЭС Центра", "ОЭС Юга"}));
  EXPECT_EQ(items(card, "COEFF_TEMP"),
            (std::vector<std::string>{"ЭС Москвы", "ЭС Москвы — Москва", "ЭС Пограничная"}));
  // COEFF_TEMP keeps its stored entry, while COEFF_AND_TEMP had none and takes the first one.
  EXPECT_EQ(text_of(card, "COEFF_TEMP"), "ЭС Пограничная");
  EXPECT_EQ(text_of(card, "COEFF_AND_TEMP"), "ЭС Москвы");
  EXPECT_EQ(text_of(card, "BALANCE_POWER_SIPR"), "Кубань");
  // "ЭС Пограничная" is listed under both values of OES, so COEFF_TEMP survives the switch. "ЭС
  // Москвы" is not offered under the new one, and COEFF_AND_TEMP moves to "ЭС Кубани".
  choose(card, "OES", "ОЭС Юга");
  EXPECT_EQ(items(card, "COEFF_TEMP"), (std::vector<std::string>{"ЭС Кубани", "ЭС Пограничная"}));
  EXPECT_EQ(text_of(card, "COEFF_TEMP"), "ЭС Пограничная");
  EXPECT_EQ(text_of(card, "COEFF_AND_TEMP"), "ЭС Кубани");
  EXPECT_FALSE(card.status_line()->IsShown());
}

TEST_F(BalancePanelsTest, AStoredOesNoLongerOfferedFallsBackToTheFirstAndAnUnknownScopeToAreas) {
  write_bm_reference_workbooks(data / "data_co");
  yaml::Node stored = yaml::Node::mapping();
  stored.set("OES", "ОЭС Сибири");
  stored.set("COEFF_TEMP", "ЭС Пограничная");
  stored.set("RM_SCOPE", "Кварталы");
  gui::PanelBM& card = place(stored);
  // The stored OES is not on offer, so the first takes its place. The stored COEFF_TEMP is still
  // honoured because that first OES has it too.
  EXPECT_EQ(text_of(card, "OES"), "ОЭС Центра");
  EXPECT_EQ(text_of(card, "COEFF_TEMP"), "ЭС Пограничная");
  EXPECT_EQ(text_of(card, "BALANCE_POWER_SIPR"), "Москва");
  // The replacements are also what the task hands back: neither the unknown OES nor the unknown
  // scope is carried on.
  const yaml::Node values = card.get_dict_task();
  EXPECT_EQ(values.at("OES").as_text(), "ОЭС Центра");
  EXPECT_EQ(values.at("RM_SCOPE").as_text(), "Районы");
}

TEST_F(BalancePanelsTest, MissingWorkbooksLeaveTheCardWithItsStoredValuesAndTheDialogShownOnce) {
  // No workbooks are written here, and the client reports that it could not fetch them.
  client->data_co = grid::DataCoFetchError{"https://portal/", data / "data_co", {"Коэффициенты.xlsx"}};
  // Must exist before the card is placed, since the dialog opens during the load and would
  // otherwise wait for a user.
  ScriptedModalHook hook;
  yaml::Node stored = yaml::Node::mapping();
  stored.set("OES", "ОЭС Центра");
  stored.set("COEFF_TEMP", "ЭС Москвы");
  stored.set("FROM_RM", true);
  gui::PanelBM& card = place(stored);
  ASSERT_EQ(manager().tasks.size(), 1u);
  EXPECT_FALSE(card.loaded());
  EXPECT_TRUE(card.status_line()->IsShown());
  ASSERT_EQ(hook.seen().size(), 1u);
  EXPECT_EQ(hook.seen()[0].kind, gui::DataCoFetchDialog::NAME);
  EXPECT_EQ(hook.seen()[0].caption, "БМ: загрузка данных");
  // The lists could not be filled, yet the stored choices must come back unchanged, or saving the
  // task would lose them. A field with nothing stored gives empty text.
  const yaml::Node values = card.get_dict_task();
  EXPECT_EQ(values.at("OES").as_text(), "ОЭС Центра");
  EXPECT_EQ(values.at("COEFF_TEMP").as_text(), "ЭС Москвы");
  EXPECT_EQ(values.at("COEFF_AND_TEMP").as_text(), "");
  EXPECT_TRUE(values.at("FROM_RM").as_bool());
  // A repeated update must not open the dialog again; the short run of the loop gives a second one
  // time to appear.
  card.update_fields();
  run_gui_for(std::chrono::milliseconds(50));
  EXPECT_EQ(hook.seen().size(), 1u);
}

TEST_F(BalancePanelsTest, AMalformedWorkbookGivesTheParseBoxAndTheCardStays) {
  write_bm_reference_workbooks(data / "data_co");
  // Overwrites one of the good workbooks just written, so the order of these two lines matters.
  write_file(data / "data_co" / BM_COEFF_AND_TEMP_FILE, "<html>нет</html>");
  gui::PanelBM& card = place();
  // The parse error goes through the installed dialogs, so the scripted ones record it and no
  // modal hook is needed.
  ASSERT_EQ(dialogs->warnings().size(), 1u);
  EXPECT_EQ(dialogs->warnings()[0].caption, "БМ: ошибка парсинга");
  EXPECT_EQ(dialogs->warnings()[0].text,
            "Ошибка при чтении файла значений коэффициентов и температур.\nПроверьте формат файла в папке data_co.");
  EXPECT_EQ(manager().tasks.size(), 1u);
  EXPECT_TRUE(card.status_line()->IsShown());
}

TEST_F(BalancePanelsTest, AMessageOfTheClientIsShownInTheLoadingBox) {
  // A string here is a message for the user, not data, and it is expected to give exactly one box.
  client->sipr = std::string("Не удалось скачать файл балансовых показателей по СИПР.");
  place();
  ASSERT_EQ(dialogs->warnings().size(), 1u);
  EXPECT_EQ(dialogs->warnings()[0].caption, "БМ: загрузка данных");
}

TEST_F(BalancePanelsTest, TheWindowKeepsRunningWhileTheClientWaits) {
  write_bm_reference_workbooks(data / "data_co");
  client->delay = std::chrono::milliseconds(2000);
  int ticks = 0;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++ticks; });
  timer.Start(100);
  // place() is not used because it would wait out the load, and loading() could not be seen as
  // true.
  auto& card = dynamic_cast<gui::PanelBM&>(place_stored(manager(), bm_type, workspace.get(), yaml::Node::mapping()));
  EXPECT_TRUE(card.loading());
  EXPECT_TRUE(run_gui_until([&] { return !card.loading(); }, std::chrono::seconds(10)));
  timer.Stop();
  // A 100 ms timer could tick about 20 times in the 2 s wait; asking for 10 leaves room for a slow
  // machine and still fails if the loop stood still.
  EXPECT_GE(ticks, 10);
  EXPECT_TRUE(card.loaded());
}

TEST_F(BalancePanelsTest, TheReactiveBalanceChecksItsSelection) {
  gui::PanelTask& card = manager().insert_task_by_class(kept.keep(gui::PanelBRM::panel_type()), -1);
  EXPECT_TRUE(card.validate_all_fields());
  // The bracket is never closed, so the selection cannot be read and the card refuses the run.
  type_text(card, "SELECTION", "na=(");
  EXPECT_FALSE(card.validate_all_fields());
  // Nothing was stored or clicked for this field, so true is its default.
  EXPECT_TRUE(card.get_dict_task().at("SPLIT_BY_YEAR").as_bool());
}

}  // namespace
}  // namespace velto::test
