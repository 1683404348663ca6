/*
 * Drives the updater against a local HTTPS server and temporary folders, from download to unpacked
 * files. The fixture builds one zip in memory, serves it for whatever path is requested and
 * describes it with matching size and hash. Each test takes that description, spoils one field
 * where it wants a refusal, and then checks the return value, the log, the requests received and
 * what is left on disk.
 */
#include "application/update/update_service.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "core/xlsx/zip_archive.h"
#include "infrastructure/http/https_session.h"
#include "infrastructure/update/file_sha256.h"
#include "support/local_https_server.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/local_tls.h"

namespace velto::update {
namespace {

std::string release_zip() {
  xlsx::ZipWriter writer;
  writer.add("Velto_1.3.4/velto", "new program");
  writer.add("Velto_1.3.4/_internal/lib.so", "new library");
  return writer.finish();
}

// Member order matters: the server's handler reads the archive and its folder is scratch, so both
// are built before it, and the trust variable needs the server's CA file. Destruction runs the
// other way round, so the server goes before the data it serves.
class UpdateServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::write_file(base / "settings.yaml", "update:\n  skipped_version: ''\n");
    test::write_file(scratch / "a.zip", archive);
  }
  // Size and hash come from the same bytes the server sends, so an unchanged copy passes
  // verification. The hash is read from a.zip, which SetUp must have written first.
  UpdateInfo release() const {
    UpdateInfo info{"1.3.4", "01.07.2026", "", server.base_url() + "/files/Velto_1.3.4_from_01_07_2026.zip",
                    std::nullopt, static_cast<std::int64_t>(archive.size()), 7, file_sha256(scratch / "a.zip")};
    return info;
  }
  InstallContext context() const { return {base.path(), base.path(), ""}; }

  const std::string archive = release_zip();
  test::TempDir base{"velto-base"};
  test::TempDir parent{"velto-parent"};
  test::TempDir scratch;
  test::LocalHttpsServer server{scratch.path(), [this](const test::HttpExchange&) {
                                  return test::HttpReply{200, archive, "application/zip"};
                                }};
  test::ScopedEnv trust{http::CA_BUNDLE_ENV, server.ca_file().string()};
};

TEST_F(UpdateServiceTest, NewFolderInstallDownloadsVerifiesAndCarriesSettings) {
  VELTO_SKIP_WITHOUT_LOCAL_TLS();
  std::vector<std::string> statuses;
  ASSERT_TRUE(UpdateService::install_to_new_folder(
      release(), parent.path(), [&statuses](const std::string& s) { statuses.push_back(s); }, {}, std::nullopt,
      context()));
  // The outer folder is the archive's file name without .zip, the inner one is the top folder
  // inside the zip.
  const auto root = parent / "Velto_1.3.4_from_01_07_2026" / "Velto_1.3.4";
  EXPECT_EQ(test::read_file(root / "velto"), "new program");
  // The zip holds no settings.yaml, so this file can only have come from the base folder.
  EXPECT_EQ(test::read_file(root / "settings.yaml"), test::read_file(base / "settings.yaml"));
  EXPECT_EQ(statuses.front(), "Скачивание обновления...");
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Скачивание обновления... 100%"), statuses.end());
  EXPECT_EQ(statuses.back(), "Установка завершена");
}

TEST_F(UpdateServiceTest, NothingIsInstalledWithoutAMatchingHash) {
  VELTO_SKIP_WITHOUT_LOCAL_TLS();
  test::LogCapture log;
  UpdateInfo unknown = release();
  unknown.archive_sha256.reset();
  EXPECT_FALSE(UpdateService::install_to_new_folder(unknown, parent.path(), {}, {}, "a", context()));
  // Must be checked before the tampered cases, which do download: without a hash the install is
  // refused before any request.
  EXPECT_TRUE(server.received().empty());
  UpdateInfo tampered = release();
  tampered.archive_sha256 = std::string(64, '0');
  EXPECT_FALSE(UpdateService::install_to_new_folder(tampered, parent.path(), {}, {}, "b", context()));
  EXPECT_FALSE(UpdateService::install_in_place(tampered, {}, {}, context()));
  EXPECT_TRUE(log.contains("SHA-256 скачанного файла не совпадает с ожидаемым"));
  // Only regular files count here; empty folders may remain.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(parent.path()))
    if (entry.is_regular_file()) left.push_back(entry.path().string());
  EXPECT_TRUE(left.empty());
}

TEST_F(UpdateServiceTest, AddressWithoutAFileNameInstallsNothingAndFetchesNothing) {
  VELTO_SKIP_WITHOUT_LOCAL_TLS();
  // The names are a parent step, nothing at all, an encoded parent step, and one that decodes to
  // ../../x.zip.
  for (const std::string& address : {server.base_url() + "/files/..", server.base_url() + "/files/",
                                     server.base_url() + "/files/%2E%2E", server.base_url() + "/files/..%2F..%2Fx.zip"}) {
    SCOPED_TRACE(address);
    UpdateInfo info = release();
    info.archive_url = address;
    test::LogCapture log;
    EXPECT_FALSE(UpdateService::install_to_new_folder(info, parent.path(), {}, {}, std::nullopt, context()));
    EXPECT_TRUE(log.contains("Ошибка установки в новую папку: Поле «archive_url» ответа сервера не называет файл архива"));
  }
  EXPECT_TRUE(server.received().empty());
  EXPECT_TRUE(std::filesystem::is_empty(parent.path()));
  EXPECT_TRUE(std::filesystem::exists(parent.path()));
}

TEST_F(UpdateServiceTest, DiskSpaceAndDetailsWithoutManifest) {
  try {
    UpdateService::check_disk_space(parent.path(), std::int64_t{1} << 60);
    FAIL() << "no error";
  } catch (const InsufficientDiskSpaceError& e) {
    // 2^60 times 2.5 is 2882303761517117440, which still fits in 64 bits.
    EXPECT_EQ(e.required(), static_cast<std::int64_t>(static_cast<double>(std::int64_t{1} << 60) * 2.5));
    EXPECT_TRUE(std::string(e.what()).starts_with("Недостаточно места на диске: требуется ")) << e.what();
  }
  EXPECT_NO_THROW(UpdateService::check_disk_space(parent.path(), 1));
  // 2.5 times the largest size is past the 64-bit range: still more than any disk holds.
  try {
    UpdateService::check_disk_space(parent.path(), std::numeric_limits<std::int64_t>::max());
    FAIL() << "no error";
  } catch (const InsufficientDiskSpaceError& e) {
    // The requirement stops at the largest value instead of wrapping to a negative one that would
    // pass.
    EXPECT_EQ(e.required(), std::numeric_limits<std::int64_t>::max());
  }
  test::LogCapture log;
  UpdateInfo huge = release();
  huge.archive_size_bytes = std::int64_t{1} << 60;
  // The installer turns the space error into false and a log line.
  EXPECT_FALSE(UpdateService::install_to_new_folder(huge, parent.path(), {}, {}, std::nullopt, context()));
  EXPECT_TRUE(log.contains("Недостаточно места на диске"));
  const auto details = UpdateService::get_update_details(release(), context());
  ASSERT_TRUE(details);
  EXPECT_EQ(details->changed_files_count, 0);
  EXPECT_EQ(details->total_size_bytes, static_cast<std::int64_t>(archive.size()));
}

}  // namespace
}  // namespace velto::update
