/*
 * Downloads a generated archive from a local HTTPS server that can cut its answers short, ignore
 * ranges or return an error, and checks the file left on disk, the Range headers and the pauses. A
 * test takes a request from request(), adjusts it and calls download(), and the server gets each
 * reply from answer(), which decides by path and by how many calls came before. That shared
 * counter makes the first answer a cut one, so tests that need a whole body at once set it to 1
 * beforehand.
 */
#include "infrastructure/update/update_downloader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>

#include "infrastructure/http/https_session.h"
#include "infrastructure/update/file_sha256.h"
#include "support/local_tls.h"
#include "support/local_https_server.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto::update {
namespace {

// The letters repeat every 26 bytes, and 26 does not divide the half length of 20000. Byte 20000
// is 'q' while byte 0 is 'a', so a resume that appended the wrong part would show in the
// comparison.
std::string archive_bytes() {
  std::string bytes;
  for (int i = 0; i < 40000; ++i) bytes.push_back(static_cast<char>('a' + (i * 7) % 26));
  return bytes;
}

class UpdateDownloaderTest : public ::testing::Test {
 protected:
  void SetUp() override { VELTO_SKIP_WITHOUT_LOCAL_TLS(); }
  DownloadRequest request(const std::string& path) {
    DownloadRequest made;
    made.url = server.base_url() + path;
    made.destination = folder / "archive.zip";
    // Records the pause and returns at once, so retry tests read the waiting times without
    // spending them.
    made.pause = [this](std::chrono::seconds pause) { pauses.push_back(static_cast<int>(pause.count())); };
    return made;
  }
  // Gives an empty string when request i had no Range header. If there was no such request, at()
  // throws and the test fails.
  std::string range_of(std::size_t i) const {
    const auto& headers = server.received().at(i).headers;
    const auto found = headers.find("Range");
    return found == headers.end() ? "" : found->second;
  }

  const std::string body = archive_bytes();
  // The hash comes from a scratch copy that is deleted when the lambda returns. Calling
  // archive_bytes() again gives the same text as body, because its output is fixed.
  const std::string hash = [] {
    test::TempDir scratch;
    test::write_file(scratch / "a", archive_bytes());
    return file_sha256(scratch / "a");
  }();
  // Atomic because the test sets it and answer() changes it while serving requests.
  std::atomic<int> calls{0};
  // "/cut-206": the first answer stops at half, the next honours the Range header with 206.
  // "/cut-200": the same, but the next answer ignores the range and sends everything with 200.
  // "/always-cut": every answer stops at half. "/gone": 404.
  test::HttpReply answer(const test::HttpExchange& exchange) {
    const int call = calls++;
    if (exchange.path == "/gone") return {404, "нет"};
    // The call == 0 test applies to other paths too: "/whole" would also be cut on its first
    // request unless the test has set calls to 1.
    if (exchange.path == "/always-cut" || call == 0) {
      test::HttpReply cut{200, body, "application/zip"};
      // Half of 40000, so the connection ends after 20000 bytes and a resume must ask for
      // "bytes=20000-".
      cut.cut_after = body.size() / 2;
      return cut;
    }
    if (exchange.path == "/cut-206") return {206, body, "application/zip"};  // the server cuts the range itself
    if (exchange.path == "/cut-200") {
      test::HttpReply whole{200, body, "application/zip"};
      whole.ignore_range = true;
      return whole;
    }
    return {200, body, "application/zip"};
  }

  test::TempDir folder;
  std::vector<int> pauses;
  // Uses folder, body and calls, so it is declared after them and destroyed before them.
  test::LocalHttpsServer server{folder.path(), [this](const test::HttpExchange& e) { return answer(e); }};
  test::ScopedEnv trust{http::CA_BUNDLE_ENV, server.ca_file().string()};
};

TEST_F(UpdateDownloaderTest, CutAtHalfResumesWithRangeAndMatchesItsHash) {
  DownloadRequest resumed = request("/cut-206");
  resumed.expected_sha256 = hash;
  std::vector<std::int64_t> totals;
  std::vector<std::int64_t> loaded;
  resumed.progress = [&](std::int64_t so_far, std::int64_t total) {
    loaded.push_back(so_far);
    totals.push_back(total);
  };
  const auto file = UpdateDownloader::download(resumed);
  ASSERT_TRUE(file);
  EXPECT_EQ(test::read_file(*file), body);
  ASSERT_EQ(server.received().size(), 2u);
  EXPECT_EQ(range_of(0), "");
  EXPECT_EQ(range_of(1), "bytes=" + std::to_string(body.size() / 2) + "-");
  // A transfer that broke off is resumed at once; pauses belong to error statuses, as the "/gone"
  // test shows.
  EXPECT_TRUE(pauses.empty());
  // The total is that of the whole archive, 40000, although the second answer carries only the
  // remaining 20000 bytes.
  EXPECT_EQ(totals.back(), static_cast<std::int64_t>(body.size()));
  // Appended: the count never starts again from zero.
  EXPECT_TRUE(std::is_sorted(loaded.begin(), loaded.end()));
}

TEST_F(UpdateDownloaderTest, TwoHundredToARangeRestartsFromZero) {
  DownloadRequest restarted = request("/cut-200");
  // A hash given in capitals matches as well.
  std::vector<std::int64_t> loaded;
  // Keeps every reported count. When the 200 answer starts over, the count drops below the 20000
  // already reached, and the last check looks for that drop.
  restarted.progress = [&loaded](std::int64_t so_far, std::int64_t) { loaded.push_back(so_far); };
  restarted.expected_sha256 = hash;
  // The lambda takes unsigned char because std::toupper is undefined for negative values, which a
  // plain char may hold.
  std::transform(restarted.expected_sha256->begin(), restarted.expected_sha256->end(), restarted.expected_sha256->begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  const auto file = UpdateDownloader::download(restarted);
  ASSERT_TRUE(file);
  EXPECT_EQ(test::read_file(*file), body);
  EXPECT_EQ(range_of(1), "bytes=" + std::to_string(body.size() / 2) + "-");
  // Written again from the start.
  EXPECT_FALSE(std::is_sorted(loaded.begin(), loaded.end()));
}

TEST_F(UpdateDownloaderTest, TamperedArchiveIsRefusedAndRemoved) {
  DownloadRequest tampered = request("/whole");
  // Skips the cut first answer, so the body arrives whole and only the hash can cause the refusal.
  calls = 1;
  // The right length and valid hex digits, so it is refused for not matching, not for its form.
  tampered.expected_sha256 = std::string(64, 'a');
  test::LogCapture log;
  EXPECT_FALSE(UpdateDownloader::download(tampered));
  EXPECT_TRUE(log.contains("SHA-256 скачанного файла не совпадает с ожидаемым"));
  EXPECT_FALSE(std::filesystem::exists(folder / "archive.zip"));
}

TEST_F(UpdateDownloaderTest, StillIncompleteAfterThreeAttemptsIsRemoved) {
  test::LogCapture log;
  // Half a file is on disk after the first attempt, yet once the attempts run out nothing may stay
  // at the destination.
  EXPECT_FALSE(UpdateDownloader::download(request("/always-cut")));
  EXPECT_EQ(server.received().size(), 3u);
  EXPECT_TRUE(log.contains("Все попытки загрузки исчерпаны"));
  EXPECT_FALSE(std::filesystem::exists(folder / "archive.zip"));
}

TEST_F(UpdateDownloaderTest, ErrorStatusRetriesWithGrowingPauses) {
  EXPECT_FALSE(UpdateDownloader::download(request("/gone")));
  EXPECT_EQ(server.received().size(), 3u);
  // Three attempts have two gaps, 2 and then 4 seconds. There is no pause after the last one, when
  // nothing is left to wait for.
  EXPECT_EQ(pauses, (std::vector<int>{2, 4}));
  EXPECT_FALSE(std::filesystem::exists(folder / "archive.zip"));
}

TEST_F(UpdateDownloaderTest, CancelRemovesThePartialFile) {
  DownloadRequest cancelled = request("/whole");
  calls = 1;
  int blocks = 0;
  // Says no twice and yes from the third question on, so the download is stopped after it has
  // begun.
  cancelled.cancelled = [&blocks] { return ++blocks > 2; };
  EXPECT_FALSE(UpdateDownloader::download(cancelled));
  EXPECT_FALSE(std::filesystem::exists(folder / "archive.zip"));
  // Cancelling ends the whole download; it does not count as a failed attempt to be tried again.
  EXPECT_EQ(server.received().size(), 1u);
}

TEST_F(UpdateDownloaderTest, CertificateThatDoesNotVerifyGetsNothing) {
  // Takes away the local authority set by the fixture, so the connection is refused before a
  // request is sent.
  test::ScopedEnv system_store(http::CA_BUNDLE_ENV, std::nullopt);
  EXPECT_FALSE(UpdateDownloader::download(request("/whole")));
  EXPECT_TRUE(server.received().empty());
  EXPECT_FALSE(std::filesystem::exists(folder / "archive.zip"));
}

TEST_F(UpdateDownloaderTest, WithoutDestinationATemporaryZipIsKept) {
  DownloadRequest anywhere = request("/whole");
  calls = 1;
  anywhere.destination.reset();
  const auto file = UpdateDownloader::download(anywhere);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->extension(), ".zip");
  EXPECT_EQ(test::read_file(*file), body);
  // With no destination given, the finished file belongs to the caller, so the test has to delete
  // it.
  std::filesystem::remove(*file);
}

}  // namespace
}  // namespace velto::update
