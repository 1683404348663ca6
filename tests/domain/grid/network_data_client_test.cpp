/*
 * Runs NetworkDataClient against the fixture's local HTTPS server and checks which files land in
 * the data folder, which requests are sent and which messages come back. A test prepares local
 * files, registers answers with serve or serve_manifest, then calls an ensure_ method on a client
 * from make_client. A target with no answer gives a 404, which is how an absent manifest or export
 * is staged. Answers and received requests pile up within one test, so later steps overwrite
 * answers and compare request counts with an earlier number. The last tests cover the helper
 * functions without a server.
 */
#include "domain/grid/network_data/network_data_client.h"

#include <fmt/chrono.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/error/error.h"
#include "domain/grid/network_data/manifest.h"
#include "network_data_fixture.h"
#include "support/local_tls.h"
#include "support/log_capture.h"

namespace velto::grid {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;
using test_support::set_mtime;
namespace stdfs = std::filesystem;

// The two platform calls take the same arguments in opposite order. Both fill the caller's own
// structure instead of a shared static one.
void network_data_utc(const std::time_t& moment, std::tm& utc) {
#ifdef _WIN32
  gmtime_s(&utc, &moment);
#else
  gmtime_r(&moment, &utc);
#endif
}

// Writes UTC without a zone suffix, which parse_iso_time reads back as UTC.
std::string iso(std::chrono::system_clock::time_point moment) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
  std::tm utc{};
  network_data_utc(seconds, utc);
  return fmt::format("{:%Y-%m-%dT%H:%M:%S}", utc);
}

// Same day.month.year form as in the name under which a fresh CIM export is saved.
std::string today_utc() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  network_data_utc(now, utc);
  return fmt::format("{:%d.%m.%Y}", utc);
}

// Begins with the four bytes that looks_like_ooxml_zip looks for; the rest need not be a real
// archive.
const std::string kWorkbook = std::string("PK\x03\x04", 4) + "workbook";

class ClientTest : public test_support::NetworkDataTest {
 protected:
  void SetUp() override { VELTO_SKIP_WITHOUT_LOCAL_TLS(); }
  // Cut to whole seconds because iso writes no fraction. Otherwise the file time and the manifest
  // time would differ by the lost part, and the equal-time case would not be tested.
  std::chrono::system_clock::time_point stamp =
      std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now() - 48h);

  void serve_manifest(const Json& manifest) { serve("/nd/", manifest.dump(), 200, "application/json"); }
  stdfs::path local(const std::string& relative) { return data / relative; }
};

TEST_F(ClientTest, ModificationTimeAndSizeDecideReplacement) {
  velto::test::write_file(local("portal_tp/p.xlsx"), "old");
  set_mtime(local("portal_tp/p.xlsx"), stamp);
  serve("/nd/portal_tp/p.xlsx", "new");

  // Equal times keep the local file. This manifest nests the list under "categories" and "files";
  // the next one puts it directly under the category name, and both forms are read.
  serve_manifest({{"categories", {{"portal_tp", {{"files", {{{"name", "p.xlsx"}, {"last_modified", iso(stamp)}}}}}}}}});
  make_client()->ensure_category("portal_tp");
  EXPECT_FALSE(requested("/nd/portal_tp/p.xlsx"));
  EXPECT_EQ(velto::test::read_file(local("portal_tp/p.xlsx")), "old");

  // One second newer than the local file is enough to replace it.
  serve_manifest({{"portal_tp", {{{"name", "p.xlsx"}, {"last_modified", iso(stamp + 1s)}}}}});
  make_client()->ensure_category("portal_tp");
  EXPECT_EQ(velto::test::read_file(local("portal_tp/p.xlsx")), "new");
  EXPECT_FALSE(stdfs::exists(local("portal_tp/p.xlsx.tmp")));

  const auto before = requests();
  serve_manifest({{"portal_tp", {{{"name", "p.xlsx"}, {"size", 3}}, {{"name", "q.json"}}}}});
  make_client()->ensure_category("portal_tp");  // equal size keeps; a .json entry is never walked
  // A time that cannot be parsed gives no reason to download, so the present file stays.
  serve_manifest({{"portal_tp", {{{"name", "p.xlsx"}, {"last_modified", "вчера"}}}}});
  make_client()->ensure_category("portal_tp");
  EXPECT_EQ(requests(), before + 2) << "only the two manifests";

  serve("/nd/portal_tp/p.xlsx", "longer");
  // The local file holds "new", 3 bytes, against 99 in the manifest, so it is fetched. The 6-byte
  // answer is kept although it does not match 99 either.
  serve_manifest({{"portal_tp", {{{"name", "p.xlsx"}, {"size", 99}}}}});
  make_client()->ensure_category("portal_tp");
  EXPECT_EQ(velto::test::read_file(local("portal_tp/p.xlsx")), "longer");
}

TEST_F(ClientTest, WithoutManifestMissingFilesAreStillFetchedByName) {
  // The key is the escaped target because the server looks answers up by the target as received.
  serve("/nd/osm/osm_%D0%A2%D0%BE%D0%BC%D1%81%D0%BA%D0%B0%D1%8F%20%D0%BE%D0%B1%D0%BB%D0%B0%D1%81%D1%82%D1%8C.xlsx",
        kWorkbook);
  serve("/nd/border_region/b.json", "[]");
  auto client = make_client();
  client->ensure_file("osm", "osm_Томская область.xlsx");
  EXPECT_EQ(velto::test::read_file(local("osm/osm_Томская область.xlsx")), kWorkbook);
  client->ensure_file("border_region", "b.json");
  EXPECT_TRUE(stdfs::exists(local("border_region/b.json")));
  const auto before = requests();
  client->ensure_file("border_region", "b.json");  // present, no manifest: no file request
  // The one extra request is another try for the manifest.
  EXPECT_EQ(requests(), before + 1);
}

// Names with a parent step, a backslash, a drive letter, a leading slash or no characters are
// passed over one by one, and the good entry after them is still downloaded.
TEST_F(ClientTest, UnsafeManifestNamesWriteNothing) {
  serve_manifest({{"portal_tp", {{{"name", "../x.xlsx"}}, {{"name", "a\\b.xlsx"}}, {{"name", "C:b.xlsx"}},
                                 {{"name", "/etc/b.xlsx"}}, {{"name", ""}}, {{"name", "ok.xlsx"}}}}});
  // Answers exist for both spellings of the outside path, so a request sent by mistake would
  // succeed and leave a file for the checks below to find.
  serve("/nd/portal_tp/../x.xlsx", kWorkbook);
  serve("/nd/x.xlsx", kWorkbook);
  serve("/nd/portal_tp/ok.xlsx", kWorkbook);
  velto::test::LogCapture log;
  make_client()->ensure_category("portal_tp");
  // Joined to the category folder, "../x.xlsx" would land in the data folder; joined to the data
  // folder, in its parent. Both places are checked.
  EXPECT_FALSE(stdfs::exists(data.path().parent_path() / "x.xlsx"));
  EXPECT_FALSE(stdfs::exists(local("x.xlsx")));
  EXPECT_TRUE(stdfs::exists(local("portal_tp/ok.xlsx")));
  EXPECT_TRUE(log.contains("../x.xlsx", "warning"));
  for (const auto& exchange : server.received()) EXPECT_EQ(exchange.target.find(".."), std::string::npos);

  // An entry with no "name" at all is an error for the whole category, unlike a bad name, which is
  // skipped.
  serve_manifest({{"portal_tp", {{{"size", 3}}}}});
  EXPECT_THROW(make_client()->ensure_category("portal_tp"), KeyError);
}

TEST_F(ClientTest, CimExportRefreshedAfterAWeek) {
  velto::test::write_file(local("cim_co/cim_co_old.csv"), "a;b\n");
  set_mtime(local("cim_co/cim_co_old.csv"), std::chrono::system_clock::now() - 24h * 6);
  serve("/cim/export.csv", "fresh");
  auto client = make_client();
  client->ensure_category("cim_co");
  // At six days old the export is fresh enough that not even the manifest is asked for.
  EXPECT_EQ(requests(), 0u);

  set_mtime(local("cim_co/cim_co_old.csv"), std::chrono::system_clock::now() - 24h * 8);
  // These three files are new but must not count as a recent export. If one did, its fresh time
  // would hide the 8-day-old file and no download would follow.
  velto::test::write_file(local("cim_co/new~.csv"), "x");
  velto::test::write_file(local("cim_co/upper.CSV"), "x");
  velto::test::write_file(local("cim_co/half.csv.tmp"), "x");
  // The name passed in plays no part for this category: the export is saved under today's date.
  client->ensure_file("cim_co", "ignored.csv");
  EXPECT_TRUE(requested("/cim/export.csv"));
  EXPECT_EQ(velto::test::read_file(local("cim_co/cim_co_" + today_utc() + ".csv")), "fresh");
}

TEST_F(ClientTest, CimFallsBackToTheServiceCopies) {
  // Nothing is served at the export address, so the client gets a 404 there and turns to the
  // copies listed in the manifest.
  serve_manifest({{"cim_co", {{{"name", "cim_co_01.01.2026.csv"}}}}});
  serve("/nd/cim_co/cim_co_01.01.2026.csv", "copy");
  velto::test::LogCapture log;
  make_client()->ensure_category("cim_co");
  EXPECT_EQ(velto::test::read_file(local("cim_co/cim_co_01.01.2026.csv")), "copy");
  EXPECT_TRUE(log.contains("Не удалось скачать CIM CO с серверов, используется", "warning"));
}

// The result is a variant with three outcomes: monostate when both workbooks are in place,
// DataCoFetchError naming those still missing, and a string when the download address is not
// configured.
TEST_F(ClientTest, PortalWorkbooks) {
  const std::string first = "/design?DOWNLOAD_FILE=Y&FILE_ID=12537";
  const std::string second = "/design?DOWNLOAD_FILE=Y&FILE_ID=12538";
  serve(first, kWorkbook);
  // Status 200 with an HTML body: only the content shows that this is not a workbook.
  serve(second, "<html>Ошибка</html>", 200, "text/html");
  auto result = make_client()->ensure_data_co();
  ASSERT_TRUE(std::holds_alternative<DataCoFetchError>(result));
  const auto& error = std::get<DataCoFetchError>(result);
  EXPECT_EQ(error.portal_url, base + "/design/");
  EXPECT_EQ(error.folder, stdfs::absolute(local("data_co")));
  EXPECT_EQ(error.filenames, std::vector<std::string>{DATA_CO_FILES()[1].name});
  EXPECT_TRUE(stdfs::exists(local("data_co") / DATA_CO_FILES()[0].name));
  EXPECT_FALSE(stdfs::exists(local("data_co") / DATA_CO_FILES()[1].name)) << "the HTML page is deleted";

  // A 3-day-old HTML page is fetched again; a 20-day-old workbook with the portal down stays but counts missing.
  velto::test::write_file(local("data_co") / DATA_CO_FILES()[1].name, "<html>");
  set_mtime(local("data_co") / DATA_CO_FILES()[1].name, std::chrono::system_clock::now() - 72h);
  set_mtime(local("data_co") / DATA_CO_FILES()[0].name, std::chrono::system_clock::now() - 24h * 20);
  serve(first, "down", 503);
  serve(second, kWorkbook);
  result = make_client()->ensure_data_co();
  ASSERT_TRUE(std::holds_alternative<DataCoFetchError>(result));
  EXPECT_EQ(std::get<DataCoFetchError>(result).filenames, std::vector<std::string>{DATA_CO_FILES()[0].name});
  EXPECT_TRUE(stdfs::exists(local("data_co") / DATA_CO_FILES()[0].name));
  EXPECT_TRUE(looks_like_ooxml_zip(local("data_co") / DATA_CO_FILES()[1].name));

  // With both addresses answering with workbooks, nothing counts as missing any more.
  serve(first, kWorkbook);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(make_client()->ensure_data_co()));
  // Built directly because make_client replaces an empty design address with the default one. The
  // message names the setting, and the data folder is not even created.
  const auto no_base = NetworkDataClient({base, base, "", data.path() / "other"}).ensure_data_co();
  ASSERT_TRUE(std::holds_alternative<std::string>(no_base));
  EXPECT_NE(std::get<std::string>(no_base).find("design_data_download_base"), std::string::npos);
  EXPECT_FALSE(stdfs::exists(data.path() / "other"));
}

// An empty result means success; otherwise the text is meant for the user. A failed download and a
// downloaded file that is not a workbook give different messages, and the latter file is deleted.
TEST_F(ClientTest, BalanceWorkbookMessages) {
  auto message = make_client()->ensure_balance_power_sipr();
  ASSERT_TRUE(message);
  EXPECT_EQ(*message, "Не удалось скачать файл балансовых показателей по СИПР.\n\nСкачайте вручную и сохраните в:\n" +
                          stdfs::absolute(local("data_co")).string() + "\n\n  balance_power_sipr.xlsx");
  serve("/nd/data_co/balance_power_sipr.xlsx", "<html>", 200, "text/html");
  message = make_client()->ensure_balance_power_sipr();
  ASSERT_TRUE(message);
  // rfind with position 0 tests only the start of the message.
  EXPECT_EQ(message->rfind("Файл балансовых показателей по СИПР не является корректным xlsx", 0), 0u);
  EXPECT_FALSE(stdfs::exists(local("data_co/balance_power_sipr.xlsx")));
  serve("/nd/data_co/balance_power_sipr.xlsx", kWorkbook);
  EXPECT_FALSE(make_client()->ensure_balance_power_sipr());
}

TEST(ClientHelpers, TimesNamesAndAddresses) {
  using std::chrono::sys_days;
  const auto midnight = sys_days(std::chrono::year(2026) / 1 / 15);
  EXPECT_EQ(parse_iso_time("2026-01-15"), midnight);
  EXPECT_EQ(parse_iso_time("2026-01-15T10:20:30"), midnight + 10h + 20min + 30s);
  EXPECT_EQ(parse_iso_time("2026-01-15T10:20:30Z"), midnight + 10h + 20min + 30s);
  // The offset is subtracted: 13:20:30 at +03:00 is 10:20:30 UTC.
  EXPECT_EQ(parse_iso_time("2026-01-15T13:20:30+03:00"), midnight + 10h + 20min + 30s);
  EXPECT_EQ(parse_iso_time("2026-01-15T10:20:30.5"), midnight + 10h + 20min + 30s + 500ms);
  EXPECT_FALSE(parse_iso_time("15.01.2026"));
  // Well formed, but February has no 30th day.
  EXPECT_FALSE(parse_iso_time("2026-02-30"));
  // Each UTF-8 byte of a Cyrillic letter is escaped separately, so "Т" becomes %D0%A2, and a space
  // becomes %20.
  EXPECT_EQ(percent_encode_path("osm_Томская область.xlsx"),
            "osm_%D0%A2%D0%BE%D0%BC%D1%81%D0%BA%D0%B0%D1%8F%20%D0%BE%D0%B1%D0%BB%D0%B0%D1%81%D1%82%D1%8C.xlsx");
  EXPECT_EQ(percent_encode_path("a/b-c_d.e~"), "a/b-c_d.e~");
  EXPECT_TRUE(is_safe_file_name("energy/ok.xlsx"));
  // The explicit length keeps the zero byte; a plain literal would end at "a" and pass as an
  // ordinary name.
  EXPECT_FALSE(is_safe_file_name(std::string("a\0b", 3)));
  EXPECT_FALSE(is_safe_file_name("a/../b"));
  velto::test::TempDir dir;
  // Three bytes are one short of the signature, so a truncated file is refused without an error.
  velto::test::write_file(dir / "pk3", "PK\x03");
  velto::test::write_file(dir / "pk4", "PK\x03\x04");
  EXPECT_FALSE(looks_like_ooxml_zip(dir / "pk3"));
  EXPECT_TRUE(looks_like_ooxml_zip(dir / "pk4"));
  EXPECT_FALSE(looks_like_ooxml_zip(dir / "absent"));
  // The region's name is lowercased and its word "область" dropped.
  EXPECT_EQ(prebuilt_file_name("Томская область"), "structure_томская.json.gz");
  try {
    check_region_name("Атлантида");
    FAIL();
  } catch (const ValueError& error) {
    EXPECT_STREQ(error.what(), "Неизвестный регион: «Атлантида»");
  }
}

// Both an absent and an unreadable file give an empty result, so callers need one check; the
// unreadable one also leaves a warning in the log.
TEST(Prebuilt, CorruptFileCountsAsAbsent) {
  velto::test::TempDir dir;
  EXPECT_FALSE(load_prebuilt("Томская область", dir.path()));
  velto::test::write_file(dir / "pre_built_network_structures/structure_томская.json.gz", "not gzip");
  velto::test::LogCapture log;
  EXPECT_FALSE(load_prebuilt("Томская область", dir.path()));
  EXPECT_TRUE(log.contains("Не удалось прочитать pre-built структуру", "warning"));
}

}  // namespace
}  // namespace velto::grid
