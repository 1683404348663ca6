/*
 * Checks how a release manifest is obtained and held against an installed folder. Comparison
 * hashes the local files and returns the entries that need replacing together with a size, while
 * verification gives a plain yes or no for the same list. Manifests come from a local HTTPS server
 * or from a file, and a failure to get one shows as an empty result and, for the server, a log
 * message rather than an exception.
 */
#include "infrastructure/update/manifest_handler.h"

#include <gtest/gtest.h>

#include "infrastructure/http/https_session.h"
#include "infrastructure/update/file_sha256.h"
#include "support/local_tls.h"
#include "support/local_https_server.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto::update {
namespace {

// Hashes through a real file, so the expected values come from the same function the program uses
// on files.
std::string hash_of(const std::string& bytes) {
  test::TempDir scratch;
  test::write_file(scratch / "f", bytes);
  return file_sha256(scratch / "f");
}

TEST(ManifestHandler, ComparesAndVerifiesAgainstAFolder) {
  test::TempDir install;
  test::write_file(install / "velto", "same");
  test::write_file(install / "_internal" / "lib.so", "old library");  // 11 bytes, differs
  const Manifest manifest{"1.3.4",
                          {{"velto", hash_of("same")},
                           {"_internal/lib.so", hash_of("new library!")},
                           {"help/new.txt", hash_of("new")},
                           {"../outside", hash_of("x")}}};
  const auto [changed, size] = ManifestHandler::compare_with_local(manifest, install.path());
  // The changed entries keep the manifest's order: one differs, one is missing, and one leads out
  // of the folder and is reported rather than matched.
  EXPECT_EQ(changed, (std::vector<FileInfo>{manifest.files[1], manifest.files[2], manifest.files[3]}));
  // Only files that exist and differ count.
  EXPECT_EQ(size, 11);
  EXPECT_FALSE(ManifestHandler::verify_files(manifest, install.path()));
  // Only the matching entry is left. The folder still holds lib.so, which this manifest does not
  // name, so extra local files do not spoil the verification.
  const Manifest matching{"1.3.4", {manifest.files[0]}};
  EXPECT_TRUE(ManifestHandler::compare_with_local(matching, install.path()).first.empty());
  EXPECT_TRUE(ManifestHandler::verify_files(matching, install.path()));
  EXPECT_EQ(ManifestHandler::calculate_file_hash(install / "none"), std::nullopt);
}

TEST(ManifestHandler, FetchesAndRefusesIncompleteManifests) {
  VELTO_SKIP_WITHOUT_LOCAL_TLS();
  test::TempDir folder;
  test::LocalHttpsServer server(folder.path(), [](const test::HttpExchange& exchange) {
    // The good reply has an unknown key "x", which must be ignored; the other known path lacks the
    // hash, and any further path gets a 404.
    if (exchange.path == "/good.json")
      return test::HttpReply{200, R"({"version": "1.3.4", "files": [{"path": "velto", "sha256": "ab"}], "x": 1})"};
    if (exchange.path == "/no-hash.json") return test::HttpReply{200, R"({"version": "1.3.4", "files": [{"path": "velto"}]})"};
    return test::HttpReply{404, "{}"};
  });
  // The server's certificate is signed by its own authority, so the client must be told to trust
  // it before the first fetch.
  test::ScopedEnv trust(http::CA_BUNDLE_ENV, server.ca_file().string());
  const auto good = ManifestHandler::fetch_from_server(server.base_url() + "/good.json");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->files, (std::vector<FileInfo>{{"velto", "ab"}}));
  test::LogCapture log;
  EXPECT_FALSE(ManifestHandler::fetch_from_server(server.base_url() + "/no-hash.json"));
  EXPECT_TRUE(log.contains("Ошибка парсинга манифеста"));
  // The 404 comes with a body that is valid JSON, yet it must be logged as a failed download, not
  // as a parsing error.
  EXPECT_FALSE(ManifestHandler::fetch_from_server(server.base_url() + "/missing.json"));
  EXPECT_TRUE(log.contains("Ошибка загрузки манифеста"));
  test::write_file(folder / "m.json", "{\"version\": \"1\", \"files\": []}");
  // An empty file list is still a complete manifest; only the presence of a result is checked
  // here.
  EXPECT_TRUE(ManifestHandler::load_from_file(folder / "m.json"));
  EXPECT_FALSE(ManifestHandler::load_from_file(folder / "none.json"));
}

}  // namespace
}  // namespace velto::update
