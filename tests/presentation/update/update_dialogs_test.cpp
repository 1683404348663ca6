/*
 * Drives the update flows from check to install against an HTTPS server on this machine, then
 * tests the progress runner, the offer dialog and the folder-name helper on their own. The fixture
 * serves a release record whose size and hash are computed from an archive built in memory, so
 * record and download agree. Modal dialogs are answered by hooks in place of a user, and the tests
 * mostly assert on what those hooks recorded. The flows share the global USER settings, so each
 * fixture test starts by clearing the skipped version.
 */
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/progdlg.h>
#include <wx/radiobut.h>

#include <atomic>
#include <thread>

#include "core/xlsx/zip_archive.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/http/https_session.h"
#include "infrastructure/update/file_sha256.h"
#include "presentation/shell_fixture.h"
#include "presentation/wx/update/check_updates.h"
#include "presentation/wx/update/progress_runner.h"
#include "presentation/wx/update/update_dialogs.h"
#include "presentation/wx/update/update_flows.h"
#include "presentation/wx/update/update_ui_utils.h"
#include "presentation/wx/wx_text.h"
#include "support/local_https_server.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto::gui {
namespace {

using namespace std::chrono_literals;

// Both entries sit under one top folder, and unpacking keeps it: the install test finds the
// program at chosen / "Velto_1.3.4" / "velto", one level below the folder the user picked.
std::string release_zip() {
  xlsx::ZipWriter writer;
  writer.add("Velto_1.3.4/velto", "new program");
  writer.add("Velto_1.3.4/_internal/lib.so", "new library");
  return writer.finish();
}

// A local update service: the release record names a verified archive it also serves.
class UpdateFlowTest : public ::testing::Test {
 protected:
  // The archive goes to disk because file_sha256() takes a path. USER outlives a single test, so a
  // version skipped by one test would otherwise hide the offer in the next background check.
  void SetUp() override {
    test::write_file(scratch / "a.zip", archive);
    USER.update.skipped_version.clear();
  }
  // `check` is the path of the latest-release request, and a test picks its scenario with it:
  // "/api/latest/" gets a good record, while a path that answer() does not know, such as
  // "/api/down/", gets a 503.
  update::UpdateEndpoints endpoints(const std::string& check) const {
    return {server.base_url() + check, server.base_url() + "/downloads/", APP.version, true};
  }
  // The replies quote server.base_url() and hash the file written by SetUp(), so this can run only
  // once the fixture is fully set up.
  test::HttpReply answer(const test::HttpExchange& exchange) const {
    if (exchange.path == "/api/latest/") {
      return {200, "{\"version\": \"1.3.4\", \"release_date\": \"01.07.2026\", \"changelog\": \"\", \"archive_url\": \"" +
                       server.base_url() + "/files/Velto_1.3.4_from_01_07_2026.zip\", \"archive_size_bytes\": " +
                       std::to_string(archive.size()) + ", \"id\": 3, \"archive_sha256\": \"" +
                       update::file_sha256(scratch / "a.zip") + "\"}"};
    }
    // The last segment of this archive URL is "..", which names no file; the program is expected
    // to refuse the record and to name archive_url as the reason.
    if (exchange.path == "/api/dotdot/") {
      return {200, R"({"version": "1.3.4", "release_date": "", "changelog": "", "archive_url": ")" + server.base_url() +
                       R"(/files/..", "archive_size_bytes": 4096, "id": 3, "archive_sha256": "00"})"};
    }
    // Repeats the running version and names no archive, so there is nothing newer to offer.
    if (exchange.path == "/api/same/") {
      return {200, R"({"version": ")" + APP.version +
                       R"(", "release_date": "", "changelog": "", "archive_url": "", "archive_size_bytes": 0, "id": 1})"};
    }
    if (exchange.path.starts_with("/files/")) return {200, archive, "application/zip"};
    return {503, "{}"};
  }

  // Members are built from top to bottom and the order counts: server takes the path of scratch,
  // and trust takes the CA file of server. They are destroyed in reverse, so the server goes
  // before the folder it was given.
  test::GuiFirst gui;
  test::ShellBaseFolder base;
  const std::string archive = release_zip();
  test::TempDir scratch;
  test::TempDir target{"velto-update-target"};
  test::LocalHttpsServer server{scratch.path(), [this](const test::HttpExchange& e) { return answer(e); }};
  test::ScopedEnv trust{http::CA_BUNDLE_ENV, server.ca_file().string()};
};

TEST_F(UpdateFlowTest, ManualCheckOffersInstallsIntoTheChosenFolderWithSettings) {
  std::vector<std::string> shots;
  const std::filesystem::path chosen = target / "Velto_1.3.4";
  // Returning wxID_NONE lets the dialog really open. The CallAfter queued just before then runs
  // inside the dialog's own event loop, takes the picture and ends the dialog. Any other ID
  // answers the dialog without showing it, which would leave nothing to photograph.
  test::RuleModalHook hook([&](wxDialog* dialog, const test::SeenDialog& seen) {
    if (seen.kind == "UpdateAvailableDialog") {
      dialog->CallAfter([&shots, dialog] {
        shots.push_back(test::screenshot_of(dialog, "update_available_dialog"));
        dialog->EndModal(UpdateAvailableDialog::ID_INSTALL);
      });
      return static_cast<int>(wxID_NONE);
    }
    if (seen.kind == "UpdateMethodDialog") {
      dialog->CallAfter([&shots, dialog] {
        shots.push_back(test::screenshot_of(dialog, "update_method_dialog"));
        dialog->EndModal(wxID_OK);
      });
      return static_cast<int>(wxID_NONE);
    }
    // All other boxes get No, including the closing question whether to open the new folder, so no
    // file manager starts during the run.
    return static_cast<int>(wxID_NO);
  });
  std::vector<std::filesystem::path> offered;
  // Takes the place of the folder picker: it records the default it was offered and answers with
  // `chosen`.
  set_install_folder_chooser([&](wxWindow*, const std::filesystem::path& default_path) {
    offered.push_back(default_path);
    return std::optional(chosen);
  });
  check_updates_manual(endpoints("/api/latest/"));
  // The chooser holds references to locals of this test, so it must be removed before they go out
  // of scope.
  set_install_folder_chooser({});
  // Asked exactly once, with a default whose last part comes from the archive name:
  // "Velto_1.3.4_from_01_07_2026.zip" gives "Velto_1.3.4".
  EXPECT_EQ(offered, std::vector<std::filesystem::path>{get_default_update_target_dir() / "Velto_1.3.4"});
  EXPECT_EQ(test::read_file(chosen / "Velto_1.3.4" / "velto"), "new program");
  EXPECT_EQ(test::read_file(chosen / "Velto_1.3.4" / "settings.yaml"), test::read_file(base.path() / "settings.yaml"));
  ASSERT_TRUE(hook.saw("Установка завершена"));
  EXPECT_TRUE(hook.saw("Установка завершена", "Обновление успешно установлено в:\n" + chosen.string() +
                                                  "\n\nОткрыть папку с новой версией?"));
  for (const std::string& shot : shots)
    if (!shot.empty()) std::printf("screenshot: %s\n", shot.c_str());
}

// Takes four outcomes through one hook in turn: an offer that is skipped, a 503 reply, a refused
// record and a version equal to the running one.
TEST_F(UpdateFlowTest, SkipIsStoredAndAFailedCheckIsNeverUpToDate) {
  test::RuleModalHook hook([](wxDialog*, const test::SeenDialog& seen) {
    return seen.kind == "UpdateAvailableDialog" ? UpdateAvailableDialog::ID_SKIP : static_cast<int>(wxID_OK);
  });
  check_updates_manual(endpoints("/api/latest/"));
  EXPECT_EQ(USER.update.skipped_version, "1.3.4");
  // The choice must reach the settings file as well as memory, or it would be lost on restart.
  EXPECT_NE(test::read_file(base.path() / "settings.yaml").find("skipped_version: 1.3.4"), std::string::npos);

  check_updates_manual(endpoints("/api/down/"));
  EXPECT_TRUE(hook.saw("Ошибка проверки обновлений",
                       "Не удалось проверить обновления.\nПроверьте подключение к интернету и повторите попытку позже."));
  // Has to stand before the "/api/same/" check: saw() looks through everything the hook has
  // recorded, and that later check does bring up this box.
  EXPECT_FALSE(hook.saw("Обновления не найдены"));
  // A record the program refuses is told as such, with its field, not as a lost connection.
  check_updates_manual(endpoints("/api/dotdot/"));
  EXPECT_TRUE(hook.saw("Ошибка проверки обновлений",
                       "Не удалось проверить обновления.\nОтвет сервера обновлений отклонён: Поле «archive_url» ответа "
                       "сервера не называет файл архива: " + server.base_url() + "/files/.."));
  check_updates_manual(endpoints("/api/same/"));
  EXPECT_TRUE(hook.saw("Обновления не найдены", "Вы используете последнюю версию программы."));
}

// Off Windows the in-place flow is expected to end in the install error box even after the user
// confirms; that last expectation is not compiled on Windows.
TEST_F(UpdateFlowTest, InPlaceAsksWithTheSizeAndReportsTheRefusalOffWindows) {
  test::RuleModalHook hook([](wxDialog* dialog, const test::SeenDialog& seen) {
    if (seen.kind == "UpdateAvailableDialog") return UpdateAvailableDialog::ID_INSTALL;
    if (seen.kind == "UpdateMethodDialog") {
      auto* method = static_cast<UpdateMethodDialog*>(dialog);
      // The kind was matched just above, which makes the cast valid. The choice must be set before
      // OK is returned, because that return ends the modal call.
      method->in_place->SetValue(true);
      return static_cast<int>(wxID_OK);
    }
    return static_cast<int>(seen.caption == "Подтверждение обновления" ? wxID_YES : wxID_OK);
  });
  // This is the very version on offer: a manual check offers it all the same, while the background
  // check stays silent about it.
  USER.update.skipped_version = "1.3.4";
  check_updates_manual(endpoints("/api/latest/"));
  // "Установить" clears a skipped version.
  EXPECT_TRUE(USER.update.skipped_version.empty());
  EXPECT_TRUE(hook.saw("Подтверждение обновления", "Будет обновлено: все файлы\nРазмер архива: " +
                                                        std::to_string(archive.size()) +
                                                        " Б\n\nПрограмма будет перезапущена.\nПродолжить?"));
#ifndef _WIN32
  EXPECT_TRUE(hook.saw("Ошибка установки",
                       "Не удалось установить обновление.\nПроверьте логи для получения подробной информации."));
#endif
}

TEST_F(UpdateFlowTest, BackgroundCheckHonoursTheSkippedVersionAndOffersLater) {
  test::RuleModalHook hook([](wxDialog*, const test::SeenDialog&) { return UpdateAvailableDialog::ID_LATER; });
  USER.update.skipped_version = "1.3.4";
  // The check runs on a thread of its own, and join() waits for that call to end. The dialog can
  // only appear later, while the GUI loop runs below.
  std::thread([this] { check_updates_background(endpoints("/api/latest/")); }).join();
  // Waits 300 ms past the dialog delay, so an offer scheduled in spite of the skip would have
  // shown up by now.
  test::run_gui_for(std::chrono::milliseconds(UPDATE_DIALOG_DELAY_MS + 300));
  EXPECT_TRUE(hook.seen().empty());

  USER.update.skipped_version.clear();
  std::thread([this] { check_updates_background(endpoints("/api/latest/")); }).join();
  // Stops 500 ms short of the delay to prove that the offer is held back, then allows up to 3 s
  // for it to come.
  test::run_gui_for(std::chrono::milliseconds(UPDATE_DIALOG_DELAY_MS - 500));
  EXPECT_TRUE(hook.seen().empty());
  EXPECT_TRUE(test::run_gui_until([&hook] { return !hook.seen().empty(); }, 3s));
  ASSERT_EQ(hook.seen().size(), 1u);
  EXPECT_EQ(hook.seen()[0].kind, "UpdateAvailableDialog");
  // "Напомнить позже" stores nothing.
  EXPECT_TRUE(USER.update.skipped_version.empty());
}

TEST(UpdateProgress, StatusIsShownAndCancelReachesTheWorker) {
  test::GuiFirst gui;
  std::string shot;
  std::atomic<bool> saw_cancel{false};
  const ProgressOutcome outcome = run_update_with_progress(
      nullptr, "Установка обновления", [&](const update::StatusCallback& status, const update::CancelTest& cancelled) {
        // The callback runs as the worker. The pause after this status gives the progress window
        // time to appear and show it before the picture is taken.
        status("Скачивание обновления... 40%");
        std::this_thread::sleep_for(300ms);
        // Windows may be touched only on the GUI thread, so the search, the picture and the click
        // on Cancel are queued there.
        wxTheApp->CallAfter([&shot] {
          for (wxWindow* window : wxTopLevelWindows) {
            auto* progress = dynamic_cast<wxProgressDialog*>(window);
            if (progress == nullptr) continue;
            shot = test::screenshot_of(progress, "update_progress");
            wxWindow* cancel = progress->FindWindow(wxID_CANCEL);
            if (cancel != nullptr) test::click_window(cancel);
          }
        });
        // Polls for at most 100 × 50 ms = 5 s, so a cancel that never arrives fails the test
        // instead of hanging it.
        for (int i = 0; i < 100 && !cancelled(); ++i) std::this_thread::sleep_for(50ms);
        saw_cancel = cancelled();
        return false;
      });
  EXPECT_TRUE(saw_cancel);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_FALSE(outcome.success);
  EXPECT_FALSE(outcome.error);

  const ProgressOutcome failed = run_update_with_progress(
      nullptr, "x", [](const update::StatusCallback&, const update::CancelTest&) -> bool {
        // An exception in the worker must not escape the runner: its text becomes outcome.error,
        // and the outcome is not counted as cancelled.
        throw std::runtime_error("диск отключен");
      });
  EXPECT_EQ(failed.error, "диск отключен");
  EXPECT_FALSE(failed.cancelled);
  if (!shot.empty()) std::printf("screenshot: %s\n", shot.c_str());
}

TEST(UpdateOffer, ReleaseWithoutHashIsOfferedAsADownloadOnly) {
  test::GuiFirst gui;
  update::UpdateInfo page_only{"1.3.5", "01.05.2026", "", "https://h/downloads/42/download", std::nullopt, 1024, 42,
                               std::nullopt};
  // The first pass has no hash and the button only offers a download; the second adds one of 64
  // hex digits, the length of a SHA-256, and the same button offers to install.
  for (const bool with_hash : {false, true}) {
    if (with_hash) page_only.archive_sha256 = std::string(64, 'a');
    auto* dialog = new UpdateAvailableDialog(nullptr, page_only);
    wxWindow* button = dialog->FindWindow("install");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(from_wx(button->GetLabel()), with_hash ? "Установить" : "Скачать");
    safe_destroy(dialog);
  }
  // Closing the dialog gives no answer at all, which is kept apart from an explicit "later".
  EXPECT_EQ(UpdateAvailableDialog::answer_of(wxID_CANCEL), std::nullopt);
  EXPECT_EQ(UpdateAvailableDialog::answer_of(UpdateAvailableDialog::ID_LATER), "later");
}

// The name is the last path segment without query, trailing slash, ".zip" and the "_from_" date
// part. When the URL has no segment left, "Velto_update" is used.
TEST(UpdateUiUtils, ArchiveFolderNames) {
  EXPECT_EQ(get_archive_folder_name("https://h/files/Velto_1.3.4_from_26_06_2026.zip"), "Velto_1.3.4");
  EXPECT_EQ(get_archive_folder_name("https://h/files/Velto_1.3.4.zip?x=1"), "Velto_1.3.4");
  EXPECT_EQ(get_archive_folder_name("https://h/downloads/42/download/"), "download");
  EXPECT_EQ(get_archive_folder_name("https://h/"), "Velto_update");
  EXPECT_EQ(get_archive_folder_name("https://h"), "Velto_update");
}

}  // namespace
}  // namespace velto::gui
