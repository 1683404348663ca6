/*
 * Runs the update check end to end against a local HTTPS server and compares the outcome, the
 * release data, the log and the requests that reached the server. Each fixture test builds its
 * URLs with endpoints(), the server passes every request to the reply member, and that member
 * picks the answer by path alone. A record that cannot be had or parsed sends the check on to the
 * downloads page, while a record that parses but breaks a rule ends it. The page and size parsers
 * are also called directly, with no server.
 */
#include "infrastructure/update/update_checker.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/error/error.h"
#include "infrastructure/http/https_session.h"
#include "infrastructure/update/release_record.h"
#include "support/local_tls.h"
#include "support/local_https_server.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto::update {
namespace {

// Builds a complete record that the check accepts, so a test can remove or spoil one field and
// know that field caused the result. The version also goes into the archive name: "1.3.4" gives
// Velto_1.3.4.zip.
std::string release_record(const std::string& version) {
  return nlohmann::json{{"version", version},
                        {"release_date", "01.07.2026"},
                        {"changelog", "Исправления"},
                        {"archive_url", "https://127.0.0.1/files/Velto_" + version + ".zip"},
                        {"archive_size_bytes", 4096},
                        {"id", 17},
                        {"archive_sha256", "ab12"},
                        {"extra", true}}
      .dump();
}

// The cards are deliberately out of order. The greatest version, 1.3.5, stands in the middle, so
// taking the first or the last card would give a wrong answer. Its link also lacks the closing
// slash that the other two have, so both forms must be recognised.
const char* const kDownloadsPage = R"(<div class="card"><h3>Вельто v1.3.2</h3>
  <p><span>12,5 МБ</span></p><p><span>01.02.2026</span></p><a href="/downloads/40/download/">Скачать</a></div>
<div class="card"><h3>Вельто v1.3.5</h3>
  <p><span>13 МБ</span></p><p><span>01.05.2026</span></p><a href="/downloads/42/download">Скачать</a></div>
<div class="card"><h3>Вельто v1.3.4-hotfix</h3>
  <p><span>1.5 ГБ</span></p><p><span>01.04.2026</span></p><a href="/downloads/41/download/">Скачать</a></div>)";

// GoogleTest builds a new fixture for each test, so the list of received requests starts empty
// every time. The members are set up before SetUp() runs, and in the order they are declared.
class UpdateCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override { VELTO_SKIP_WITHOUT_LOCAL_TLS(); }
  // The current version is fixed at 1.3.3, so "/api/same/" offers nothing new, while 1.3.4 and
  // 1.4.0 count as newer. The check path may carry a query, because it is simply appended to the
  // server's base address.
  UpdateEndpoints endpoints(const std::string& check_path) const {
    return {server.base_url() + check_path, server.base_url() + "/downloads/", "1.3.3", false};
  }
  // Paths come without their query, in order of arrival. Comparing the whole list shows both which
  // requests were made and that no other was.
  std::vector<std::string> paths() const {
    std::vector<std::string> found;
    for (const auto& exchange : server.received()) found.push_back(exchange.path);
    return found;
  }

  test::TempDir folder;
  // The body served for "/api/bad/". It is read when a request arrives, so a test can change it
  // between checks without restarting the server.
  nlohmann::json bad_record;
  std::function<test::HttpReply(const test::HttpExchange&)> reply = [this](const test::HttpExchange& exchange) {
    if (exchange.path == "/downloads/") return test::HttpReply{200, kDownloadsPage, "text/html"};
    if (exchange.path == "/api/latest/") return test::HttpReply{200, release_record("1.3.4")};
    if (exchange.path == "/api/same/") return test::HttpReply{200, release_record("1.3.3")};
    // Version 1.4.0 would be newer than 1.3.3, so the missing id is the only reason for this
    // record to fail.
    if (exchange.path == "/api/no-id/") {
      auto record = nlohmann::json::parse(release_record("1.4.0"));
      record.erase("id");
      return test::HttpReply{200, record.dump()};
    }
    // Status 200 with a body that is not JSON: the request succeeds and the parsing does not.
    if (exchange.path == "/api/not-json/") return test::HttpReply{200, "<html>", "text/html"};
    if (exchange.path == "/api/bad/") return test::HttpReply{200, bad_record.dump()};
    // Every path not named above ends here. "/api/down/" relies on this to act as a service that
    // is out of order.
    return test::HttpReply{503, "{}"};
  };
  // Must stay below folder and reply, which it uses, and above trust, which needs its certificate
  // file. Destruction runs in reverse, so the server goes before the folder it was given.
  test::LocalHttpsServer server{folder.path(), [this](const test::HttpExchange& e) { return reply(e); }};
  test::ScopedEnv trust{http::CA_BUNDLE_ENV, server.ca_file().string()};
};

TEST_F(UpdateCheckerTest, NewerReleaseFromTheRecord) {
  const CheckOutcome outcome = UpdateChecker::check(endpoints("/api/latest/?category=velto"));
  ASSERT_EQ(outcome.kind, CheckOutcome::Kind::newer);
  EXPECT_EQ(outcome.release->version, "1.3.4");
  EXPECT_EQ(outcome.release->download_file_id, 17);
  EXPECT_EQ(outcome.release->archive_size_bytes, 4096);
  EXPECT_EQ(outcome.release->archive_sha256, "ab12");
  // The record has no manifest address, and that absence must stay an empty optional.
  EXPECT_FALSE(outcome.release->manifest_url);
  EXPECT_EQ(server.received().at(0).query.at("category"), "velto");
}

TEST_F(UpdateCheckerTest, SameVersionOrIncompleteRecordGivesNothingWithoutTheDownloadsPage) {
  EXPECT_EQ(UpdateChecker::check(endpoints("/api/same/")).kind, CheckOutcome::Kind::up_to_date);
  test::LogCapture log;
  const CheckOutcome incomplete = UpdateChecker::check(endpoints("/api/no-id/"));
  EXPECT_FALSE(incomplete.release);
  EXPECT_EQ(incomplete.kind, CheckOutcome::Kind::failed);
  EXPECT_TRUE(log.contains("Неполный ответ от сервера"));
  // The exact list proves the point: neither "already current" nor "incomplete" led to a request
  // for "/downloads/".
  EXPECT_EQ(paths(), (std::vector<std::string>{"/api/same/", "/api/no-id/"}));
}

TEST_F(UpdateCheckerTest, RecordWithoutAProperArchiveNameSizeOrIdIsRefusedNamingTheField) {
  struct Case {
    const char* field;
    nlohmann::json value;
  };
  const std::string files = "https://127.0.0.1/files/";
  // The addresses end in a name that is empty, a dot name, or one that turns harmful once decoded:
  // "..%2F..%2FVelto.zip" becomes "../../Velto.zip", and "C%3A" becomes "C:". Among the numbers,
  // 18446744073709551615 is 2^64-1, which would turn into -1 in a signed 64-bit integer, and
  // 9.3e18 lies just above the signed limit of about 9.22e18. "4096 байт" and "17x" begin with
  // digits, so reading only the leading number would wrongly accept them.
  for (const Case& bad : std::initializer_list<Case>{{"archive_url", files + ".."},
                                                     {"archive_url", files},
                                                     {"archive_url", files + "."},
                                                     {"archive_url", ""},
                                                     {"archive_url", "https://127.0.0.1"},
                                                     {"archive_url", files + "..%2F..%2FVelto.zip"},
                                                     {"archive_url", files + "%2E%2E?name=Velto.zip"},
                                                     {"archive_url", files + "a%5C..%5C..%5Cb.zip"},
                                                     {"archive_url", files + "C%3A"},
                                                     {"archive_size_bytes", 1e300},
                                                     {"archive_size_bytes", -4096},
                                                     {"archive_size_bytes", 0},
                                                     {"archive_size_bytes", 4096.5},
                                                     {"archive_size_bytes", 18446744073709551615ull},
                                                     {"archive_size_bytes", "4096 байт"},
                                                     {"archive_size_bytes", nullptr},
                                                     {"id", -1},
                                                     {"id", 0},
                                                     {"id", 9.3e18},
                                                     {"id", "17x"}}) {
    SCOPED_TRACE(std::string(bad.field) + " = " + bad.value.dump());
    // Starts from a good record each time, otherwise the faults of earlier cases would pile up and
    // hide which field was refused.
    bad_record = nlohmann::json::parse(release_record("1.3.4"));
    bad_record[bad.field] = bad.value;
    // A new capture for each case, so a message logged for an earlier one cannot satisfy the check
    // below.
    test::LogCapture log;
    const CheckOutcome outcome = UpdateChecker::check(endpoints("/api/bad/"));
    EXPECT_EQ(outcome.kind, CheckOutcome::Kind::failed);
    EXPECT_FALSE(outcome.release);
    EXPECT_TRUE(log.contains(std::string("Поле «") + bad.field + "» ответа сервера", "error")) << log.text();
    EXPECT_TRUE(outcome.refusal.starts_with(std::string("Поле «") + bad.field + "» ответа сервера")) << outcome.refusal;
  }
  // A refused record is no reason to believe the page instead.
  for (const std::string& path : paths()) EXPECT_EQ(path, "/api/bad/");

  // Whole numbers may come as text or as whole floating numbers; escapes in the file name are decoded.
  bad_record = nlohmann::json::parse(release_record("1.3.4"));
  bad_record["archive_size_bytes"] = "4096";
  bad_record["id"] = 17.0;
  // The escape is exactly two digits long: "%20" becomes a space and the "1" after it belongs to
  // the version. The query "?x=1" is not part of the name.
  bad_record["archive_url"] = files + "Velto%201.3.4.zip?x=1";
  const CheckOutcome outcome = UpdateChecker::check(endpoints("/api/bad/"));
  ASSERT_EQ(outcome.kind, CheckOutcome::Kind::newer);
  EXPECT_EQ(outcome.release->archive_size_bytes, 4096);
  EXPECT_EQ(outcome.release->download_file_id, 17);
  EXPECT_EQ(release_file_name(*outcome.release), "Velto 1.3.4.zip");
}

TEST_F(UpdateCheckerTest, FailedRecordFallsBackToTheGreatestNewerCard) {
  // Two ways to lose the record: status 503, and status 200 with HTML in place of JSON. Both must
  // lead to the page.
  for (const char* path : {"/api/down/", "/api/not-json/"}) {
    const CheckOutcome outcome = UpdateChecker::check(endpoints(path));
    ASSERT_EQ(outcome.kind, CheckOutcome::Kind::newer) << path;
    EXPECT_EQ(outcome.release->version, "1.3.5");
    EXPECT_EQ(outcome.release->release_date, "01.05.2026");
    EXPECT_EQ(outcome.release->archive_url, server.base_url() + "/downloads/42/download");
    // The page has no id field; 42 comes from the link "/downloads/42/download".
    EXPECT_EQ(outcome.release->download_file_id, 42);
    // Units are binary: "13 МБ" is 13 * 1048576 = 13631488 bytes.
    EXPECT_EQ(outcome.release->archive_size_bytes, 13 * 1048576);
    EXPECT_TRUE(outcome.release->changelog.empty());
    // Known from the page only: no hash, so never installed.
    EXPECT_FALSE(outcome.release->archive_sha256);
  }
  // Nothing newer on the page: the check was made and found nothing.
  UpdateEndpoints newest = endpoints("/api/down/");
  newest.current_version = "1.3.5";
  EXPECT_EQ(UpdateChecker::check(newest).kind, CheckOutcome::Kind::up_to_date);
}

// 8589934592 ГБ is 2^33 * 2^30 = 2^63, one more than a signed 64-bit integer can hold. The 400
// nines go further and exceed even the range of a double.
TEST(UpdateCheckerPage, SizeBeyondTheWholeNumberRangeIsRefusedAndItsCardSkipped) {
  for (const std::string& size : {std::string("8888888888888888888888888888888888 ГБ"), std::string(400, '9') + " КБ",
                                  std::string("8589934592 ГБ")}) {
    SCOPED_TRACE(size);
    try {
      UpdateChecker::parse_size_to_bytes(size);
      ADD_FAILURE() << "no error";
    } catch (const ValueError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with("Размер архива «")) << e.what();
    }
  }
  // The largest whole number of ГБ that fits: 2^63 - 2^30 bytes. Together with the refused value
  // above it pins the limit from both sides.
  EXPECT_EQ(UpdateChecker::parse_size_to_bytes("8589934591 ГБ"), std::int64_t{8589934591} * 1073741824);
  // The added card has the highest version of all, so if it were not skipped it would win the
  // choice of release.
  const std::string page = std::string(kDownloadsPage) + R"(<div class="card"><h3>Вельто v1.9.0</h3>
  <p><span>8888888888888888888888888888888888 ГБ</span></p><p><span>01.06.2026</span></p>
  <a href="/downloads/43/download">Скачать</a></div>)";
  test::LogCapture log;
  const auto cards = UpdateChecker::parse_downloads_page(page, "https://h/downloads/");
  ASSERT_EQ(cards.size(), 3u);
  // The last card left is the last good one on the page, so the parser keeps page order and does
  // not sort by version.
  EXPECT_EQ(cards.back().version, "1.3.4-hotfix");
  EXPECT_TRUE(log.contains("Карточка версии 1.9.0 пропущена: Размер архива «8888888888888888888888888888888888 ГБ» слишком велик"));
}

TEST_F(UpdateCheckerTest, TestModeAsksTheTestCategoryAndNeverThePage) {
  UpdateEndpoints test_mode = endpoints("/api/down/?category=velto");
  test_mode.test_mode = true;
  EXPECT_EQ(UpdateChecker::check(test_mode).kind, CheckOutcome::Kind::failed);
  // One request only: the record failed with 503, and in test mode the page is not asked in its
  // place.
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].query.at("category"), "velto-test");
  // Only the category value at the end changes; the odd second question mark and "a=1" stay as
  // they were.
  EXPECT_EQ(UpdateChecker::test_mode_url("https://h/api/?a=1?category=velto"), "https://h/api/?a=1?category=velto-test");
  test::ScopedEnv mode(UpdateChecker::TEST_MODE_ENV, "1");
  EXPECT_TRUE(UpdateEndpoints::from_settings().test_mode);
}

TEST_F(UpdateCheckerTest, UntrustedCertificateIsAFailedCheck) {
  // Hides the fixture's variable for this test, so the client no longer knows the local server's
  // authority. "/api/latest/" would otherwise report a newer release, and the empty request list
  // shows that the connection ended before any request was sent.
  test::ScopedEnv system_store(http::CA_BUNDLE_ENV, std::nullopt);
  EXPECT_EQ(UpdateChecker::check(endpoints("/api/latest/")).kind, CheckOutcome::Kind::failed);
  EXPECT_TRUE(server.received().empty());
}

}  // namespace
}  // namespace velto::update
