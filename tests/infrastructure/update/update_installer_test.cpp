/*
 * Builds small ZIP archives, sound and crafted, and checks what the installer and the extractor
 * leave on disk, log or throw. The folder base plays the running installation with its settings,
 * while new versions are unpacked elsewhere. The extractor reports trouble by throwing, whereas
 * the install calls turn it into a log message and false, so tests pick the level they need. Most
 * refusal tests unpack into a fresh outer folder and then look at the whole of it, which also
 * reveals anything written beside the target.
 */
#include "infrastructure/update/update_installer.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>

#include "core/text/path_text.h"
#include "core/xlsx/zip_archive.h"
#include "infrastructure/update/file_sha256.h"
#include "infrastructure/update/manifest_handler.h"
#include "infrastructure/update/safe_zip_extract.h"
#include "infrastructure/update/update_errors.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto::update {
namespace {

namespace stdfs = std::filesystem;

// The Unix file type of a symbolic link, as ZIP's external attributes carry it on any system.
constexpr zip_uint32_t unix_symlink_mode = 0120000;

// A ZIP file of (name, bytes) members; a member whose bytes start with "->" is stored as a symbolic link.
stdfs::path make_zip(const stdfs::path& file, const std::vector<std::pair<std::string, std::string>>& members) {
  // Members are written in the order given, which matters to tests that place a bad one after a
  // good one.
  int error = 0;
  zip_t* archive = zip_open(velto::text::path_text(file).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  for (const auto& [name, bytes] : members) {
    // The last argument 0 means libzip neither frees nor copies the bytes. They belong to the
    // caller's members and must live until zip_close(), which is when they are read.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    // The Unix mode sits in the upper 16 bits of the attributes: 0120777 octal is 0xA1FF, stored
    // as 0xA1FF0000. The "->" marker stays in the member's data.
    if (bytes.starts_with("->")) zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, (unix_symlink_mode | 0777) << 16);
  }
  zip_close(archive);
  return file;
}

// The prefix top sets the layout: "Velto_1.3.4/" nests the release in a folder of its own, and ""
// puts velto.exe at the root of the archive.
std::vector<std::pair<std::string, std::string>> release(const std::string& top) {
  return {{top + "velto.exe", "new program"}, {top + "_internal/lib.dll", "new library"}, {top + "help/a.txt", "справка"}};
}

class UpdateInstallerTest : public ::testing::Test {
 protected:
  // "old program" differs from the "new program" in release(), so a test can tell whether the
  // running copy was overwritten.
  void SetUp() override {
    test::write_file(base / "settings.yaml", "general:\n  max_processors: 3\n");
    test::write_file(base / "velto.exe", "old program");
  }
  InstallContext context() const { return {base.path(), base.path(), ""}; }
  // Lists files only, relative to root and with forward slashes. They are sorted because directory
  // iteration has no set order. Empty folders do not show, so tests that must rule those out use
  // is_empty() instead.
  std::vector<std::string> tree(const stdfs::path& root) const {
    std::vector<std::string> files;
    for (const auto& entry : stdfs::recursive_directory_iterator(root))
      if (!entry.is_directory()) files.push_back(entry.path().lexically_relative(root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
  }

  test::TempDir base{"velto-install"};
  test::TempDir parent{"velto-parent"};
};

TEST_F(UpdateInstallerTest, NewFolderUnpacksTheNestedReleaseAndCarriesSettingsOver) {
  const auto archive = make_zip(parent / "Velto_1.3.4_from_01_07_2026.zip", release("Velto_1.3.4/"));
  std::vector<std::string> statuses;
  ASSERT_TRUE(UpdateInstaller::install_to_new_folder(archive, parent.path(), "Velto_1.3.4.zip",
                                                     [&statuses](const std::string& s) { statuses.push_back(s); }, {},
                                                     std::nullopt, context()));
  // The name appears twice for two reasons: the outer folder is the requested "Velto_1.3.4.zip"
  // without its extension, and the inner one comes from the archive. Settings must land in the
  // inner one, beside velto.exe.
  const stdfs::path root = parent / "Velto_1.3.4" / "Velto_1.3.4";
  EXPECT_EQ(test::read_file(root / "velto.exe"), "new program");
  EXPECT_EQ(test::read_file(root / "settings.yaml"), test::read_file(base / "settings.yaml"));
  EXPECT_EQ(statuses, (std::vector<std::string>{"Распаковка архива...", "Копирование настроек...", "Установка завершена"}));
  // The running installation is untouched.
  EXPECT_EQ(test::read_file(base / "velto.exe"), "old program");
}

TEST_F(UpdateInstallerTest, UnpackedTreeMustMatchTheManifest) {
  const auto archive = make_zip(parent / "r.zip", release(""));
  test::TempDir scratch;
  test::write_file(scratch / "x", "new program");
  // The first entry matches the archive and the second names a file it lacks, so the absence alone
  // makes the install fail.
  Manifest manifest{"1.3.4", {{"velto.exe", file_sha256(scratch / "x")}, {"_internal/missing.dll", "00"}}};
  test::LogCapture log;
  EXPECT_FALSE(UpdateInstaller::install_to_new_folder(archive, parent.path(), "r", {}, {}, manifest, context()));
  EXPECT_TRUE(log.contains("Файл отсутствует: _internal/missing.dll"));
  // Settings are copied only into a verified tree.
  EXPECT_FALSE(stdfs::exists(parent / "r" / "settings.yaml"));
  // With that entry gone the same archive passes, though _internal/lib.dll and help/a.txt are not
  // listed. The manifest says what must be there, not what else may be.
  manifest.files.pop_back();
  EXPECT_TRUE(UpdateInstaller::install_to_new_folder(archive, parent.path(), "r", {}, {}, manifest, context()));
}

TEST_F(UpdateInstallerTest, MembersThatLeaveTheFolderOrAreLinksAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // "a/../../x" begins inside the target and still climbs out: "a" and the first ".." cancel, and
  // the second ".." leaves the folder. The last case is a link whose name is harmless.
  for (const Case& bad : std::initializer_list<Case>{{"../x", "escape"},
                                                     {"a/../../x", "escape"},
                                                     {"/etc/velto-x", "absolute"},
                                                     {"C:/x", "drive"},
                                                     {"link", "->/etc/passwd"}}) {
    SCOPED_TRACE(bad.name);
    auto members = release("");
    // Put second, after velto.exe, so an extractor that checked each member just before writing it
    // would already have left one file behind.
    members.insert(members.begin() + 1, {bad.name, bad.bytes});
    const auto archive = make_zip(parent / "bad.zip", members);
    test::TempDir outer{"velto-outer"};
    // Two levels below outer, so "../x" would land in outer/a/x, where tree() can find it.
    const stdfs::path target = outer / "a" / "target";
    EXPECT_THROW(extract_zip_safely(archive, target), ArchiveFormatError);
    EXPECT_EQ(tree(outer.path()), std::vector<std::string>{});
  }
}

TEST_F(UpdateInstallerTest, FileAndFolderOfOneNameIsRefusedAndLeavesNothing) {
  struct Case {
    std::vector<std::string> members;
    const char* message;
  };
  // The first two cases hold the same names in opposite order and expect the same message, so the
  // result may not depend on which came first. In the third the clash is with a distant ancestor,
  // and in the fourth with an explicit folder entry.
  for (const Case& bad : std::initializer_list<Case>{{{"a", "a/b"}, "«a» и «a/b»"},
                                                     {{"a/b", "a"}, "«a» и «a/b»"},
                                                     {{"d/a", "d/a/b/c"}, "«d/a» и «d/a/b/c»"},
                                                     {{"a/", "a"}, "«a» и «a/»"}}) {
    SCOPED_TRACE(bad.message);
    auto members = release("");
    // A name that ends in a slash is a folder entry and gets no data.
    for (const std::string& name : bad.members) members.emplace_back(name, name.ends_with('/') ? "" : "x");
    const auto archive = make_zip(base / "clash.zip", members);
    test::TempDir outer{"velto-outer"};
    test::LogCapture log;
    EXPECT_FALSE(UpdateInstaller::install_to_new_folder(archive, outer.path(), "Velto_1.3.4", {}, {}, std::nullopt, context()));
    EXPECT_TRUE(log.contains(std::string("Файл и папка с одним именем в архиве: ") + bad.message)) << log.text();
    // Stricter than an empty tree(): a leftover folder without files would fail here too.
    EXPECT_TRUE(stdfs::is_empty(outer.path()));
  }
}

// The archive with one byte of a stored member's data changed: it opens, and the member fails its CRC.
stdfs::path damage_member(const stdfs::path& file, const std::vector<std::pair<std::string, std::string>>& members,
                          const std::string& bytes) {
  int error = 0;
  zip_t* archive = zip_open(velto::text::path_text(file).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  for (const auto& [name, data] : members) {
    const zip_int64_t index =
        zip_file_add(archive, name.c_str(), zip_source_buffer(archive, data.data(), data.size(), 0), ZIP_FL_ENC_UTF_8);
    // Stored without compression, so the member's text appears literally in the file and can be
    // found below.
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  zip_close(archive);
  // The archive is read back only after zip_close(), which is what writes it and records the CRC
  // of the undamaged data.
  std::string zip = test::read_file(file);
  // Flips one bit of the first matching byte, turning 'd' into 'D' for "damaged member". The text
  // must occur in the file, and first in the member's data, because the result of find() is used
  // unchecked.
  zip[zip.find(bytes)] ^= 0x20;
  test::write_file(file, zip);
  return file;
}

// A ZIP64 archive of stored members whose central directory declares the given uncompressed sizes
// while each holds one byte: a crafted archive whose declared sizes may not add up in 64 bits.
stdfs::path zip64_declaring(const stdfs::path& file, const std::vector<std::pair<std::string, std::uint64_t>>& members) {
  std::string out;
  // Appends the low bytes of value, lowest first, as ZIP requires: le(0x04034b50, 4) writes 50 4B
  // 03 04, which begins with "PK".
  auto le = [&out](std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  const std::string data = "x";
  const std::uint32_t crc = 0x8CDC1683;  // CRC-32 of "x"
  std::vector<std::uint64_t> offsets;
  for (const auto& [name, declared] : members) {
    // Taken before the header is written, since the directory must point at the start of each
    // local header.
    offsets.push_back(out.size());
    le(0x04034b50, 4), le(45, 2), le(0, 2), le(0, 2), le(0, 2), le(0, 2), le(crc, 4);
    // 0xFFFFFFFF in both size fields says that the real sizes are in the ZIP64 extra field. Its
    // length of 20 is a 4-byte head plus two 8-byte sizes.
    le(0xFFFFFFFF, 4), le(0xFFFFFFFF, 4), le(name.size(), 2), le(20, 2);
    out += name;
    // The uncompressed size comes first and carries the declared, false value; the compressed size
    // after it is the true one byte.
    le(0x0001, 2), le(16, 2), le(declared, 8), le(data.size(), 8);
    out += data;
  }
  const std::uint64_t directory_at = out.size();
  for (std::size_t i = 0; i < members.size(); ++i) {
    const auto& [name, declared] = members[i];
    le(0x02014b50, 4), le(45, 2), le(45, 2), le(0, 2), le(0, 2), le(0, 2), le(0, 2), le(crc, 4);
    // The extra field is 28 bytes here, not 20, because the directory entry also holds the 8-byte
    // offset of the local header.
    le(0xFFFFFFFF, 4), le(0xFFFFFFFF, 4), le(name.size(), 2), le(28, 2), le(0, 2), le(0, 2), le(0, 2), le(0, 4);
    le(0xFFFFFFFF, 4);
    out += name;
    le(0x0001, 2), le(24, 2), le(declared, 8), le(data.size(), 8), le(offsets[i], 8);
  }
  // Both values must be taken now, before the closing records are added, or the directory would
  // seem to include them.
  const std::uint64_t directory_size = out.size() - directory_at;
  const std::uint64_t zip64_end_at = out.size();
  // The record states its own size without the 12 bytes of signature and size field: 56 - 12 = 44.
  le(0x06064b50, 4), le(44, 8), le(45, 2), le(45, 2), le(0, 4), le(0, 4);
  le(members.size(), 8), le(members.size(), 8), le(directory_size, 8), le(directory_at, 8);
  // The locator gives the position of the ZIP64 end record, so a reader coming from the end of the
  // file can find it.
  le(0x07064b50, 4), le(0, 4), le(zip64_end_at, 8), le(1, 4);
  // The classic end record comes last, with its counts, size and offset at their maximum to send
  // the reader to the ZIP64 values.
  le(0x06054b50, 4), le(0, 2), le(0, 2), le(0xFFFF, 2), le(0xFFFF, 2), le(0xFFFFFFFF, 4), le(0xFFFFFFFF, 4), le(0, 2);
  test::write_file(file, out);
  return file;
}

// Declared sizes that wrap past 64 bits must not add up to a small need for free space.
TEST_F(UpdateInstallerTest, DeclaredSizesPastSixtyFourBitsAreRefusedBeforeAnythingIsWritten) {
  // In 64 bits 0xFFFFFFFFFFFFFFFF + 2 wraps to 1, so a plain sum would ask for one byte of free
  // space. The first size alone still fits, which is why the error has to name b.txt, where the
  // sum overflows.
  const auto archive = zip64_declaring(base / "wrap.zip", {{"a.txt", 0xFFFFFFFFFFFFFFFFull}, {"b.txt", 2}});
  test::TempDir outer{"velto-outer"};
  try {
    extract_zip_safely(archive, outer / "target");
    ADD_FAILURE() << "the archive was unpacked";
  } catch (const ArchiveFormatError& error) {
    EXPECT_NE(std::string(error.what()).find("«b.txt»"), std::string::npos) << error.what();
  }
  EXPECT_EQ(tree(outer.path()), std::vector<std::string>{});
}

TEST_F(UpdateInstallerTest, MemberThatFailsToUnpackIsNamedAndLeavesNothing) {
  auto members = release("");
  // The damaged member follows three good ones, so a failure here has to undo files as well as
  // stop.
  members.emplace_back("help/b.txt", "damaged member");
  const auto archive = damage_member(base / "crc.zip", members, "damaged member");
  test::TempDir outer{"velto-outer"};
  test::LogCapture log;
  EXPECT_FALSE(UpdateInstaller::install_to_new_folder(archive, outer.path(), "Velto_1.3.4", {}, {}, std::nullopt, context()));
  EXPECT_TRUE(log.contains("Ошибка распаковки архива: «help/b.txt»: ")) << log.text();
  EXPECT_TRUE(stdfs::is_empty(outer.path()));
  // A folder that was there before is the user's and stays.
  stdfs::create_directories(outer / "Velto_1.3.4");
  // The same failure again, but now the folder existed before the call, so the clean-up may not
  // delete it.
  EXPECT_FALSE(UpdateInstaller::install_to_new_folder(archive, outer.path(), "Velto_1.3.4", {}, {}, std::nullopt, context()));
  EXPECT_TRUE(stdfs::is_directory(outer / "Velto_1.3.4"));
}

TEST_F(UpdateInstallerTest, FolderNameThatLeavesTheParentIsRefused) {
  const auto archive = make_zip(base / "r.zip", release(""));
  test::TempDir outer{"velto-outer"};
  // One level below outer, so a name that climbs out with ".." would leave its files where
  // tree(outer) sees them.
  const stdfs::path parent_dir = outer / "parent";
  stdfs::create_directories(parent_dir);
  // Covers the parent itself, a path that ends in "..", a climbing path left after ".tar.gz" is
  // dropped, a dot with spaces around it, and a colon. The colon is refused on every system,
  // though only Windows gives it a special meaning.
  for (const char* name : {"..", "a/..", "../x.tar.gz", ".", " . ", "x:"}) {
    SCOPED_TRACE(name);
    test::LogCapture log;
    EXPECT_FALSE(UpdateInstaller::install_to_new_folder(archive, parent_dir, name, {}, {}, std::nullopt, context()));
    EXPECT_TRUE(log.contains("Недопустимое имя папки установки")) << log.text();
    EXPECT_EQ(tree(outer.path()), std::vector<std::string>{});
  }
  // An archive's name keeps only its last component.
  EXPECT_TRUE(UpdateInstaller::install_to_new_folder(archive, parent_dir, "../../x.zip", {}, {}, std::nullopt, context()));
  // "../../x.zip" is reduced to "x", so the release lands inside parent_dir and not two levels up.
  EXPECT_TRUE(stdfs::is_regular_file(parent_dir / "x" / "velto.exe"));
}

TEST_F(UpdateInstallerTest, BadArchivesAndCancellation) {
  // The extension is right and the content is not, so the format has to be judged by the content.
  test::write_file(parent / "not.zip", "plain text");
  test::LogCapture log;
  EXPECT_FALSE(UpdateInstaller::install_to_new_folder(parent / "not.zip", parent.path(), "n", {}, {}, std::nullopt, context()));
  EXPECT_TRUE(log.contains("Неподдерживаемый формат архива: not.zip. Ожидается ZIP."));
  // A missing archive is a different error from a malformed one, and the extractor throws it
  // directly.
  EXPECT_THROW(extract_zip_safely(parent / "none.zip", parent / "n"), FileNotFoundError);

  const auto archive = make_zip(parent / "r.zip", release(""));
  int asked = 0;
  // The first question is answered no and velto.exe is written; the second is answered yes and
  // stops the work. The extractor leaves that one file in place, so whoever calls it directly has
  // to clean up after a cancellation.
  EXPECT_THROW(extract_zip_safely(archive, parent / "c", [&asked] { return ++asked > 1; }), UpdateCancelledError);
  EXPECT_EQ(tree(parent / "c"), std::vector<std::string>{"velto.exe"});
}

TEST_F(UpdateInstallerTest, InPlaceRefusesOffWindowsAndLeavesNoTemporaryFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "the in-place path starts a batch file";
#endif
  const auto archive = make_zip(parent / "r.zip", release(""));
  // A temporary folder of the test's own: other tests beside it make and remove theirs.
  const test::TempDir own_temp("velto-update-tmp");
  // On POSIX systems temp_directory_path() reads TMPDIR, so this must be set before the install
  // starts. It is declared after own_temp, so the variable is restored before that folder is
  // deleted.
  const test::ScopedEnv temp_env("TMPDIR", text::path_text(own_temp.path()));
  test::LogCapture log;
  std::vector<std::string> statuses;
  EXPECT_FALSE(UpdateInstaller::install_in_place(archive, std::nullopt,
                                                 [&statuses](const std::string& s) { statuses.push_back(s); }, {}, context()));
  EXPECT_TRUE(log.contains("Обновление на месте поддерживается только на Windows."));
  // The refusal comes only after unpacking and backup, so both statuses appear and no later one
  // does.
  EXPECT_EQ(statuses, (std::vector<std::string>{"Распаковка архива...", "Создание резервной копии..."}));
  EXPECT_EQ(test::read_file(base / "velto.exe"), "old program");
  // The backup stays in the installation folder after the refusal; only the temporary folder has
  // to go.
  EXPECT_EQ(test::read_file(base / ".backup_before_update" / "settings.yaml"), test::read_file(base / "settings.yaml"));
  for (const auto& entry : stdfs::directory_iterator(stdfs::temp_directory_path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with("velto_update_") && entry.is_directory())
        << entry.path();
}

TEST(UpdateInstallerNames, FolderNamesAndReleaseRoots) {
  const stdfs::path archive = "/t/Velto_1.3.4_from_01_07_2026.zip";
  EXPECT_EQ(UpdateInstaller::resolve_install_folder_name(archive, std::nullopt), "Velto_1.3.4_from_01_07_2026");
  // A name of spaces only counts as no name, so the archive's own name is used.
  EXPECT_EQ(UpdateInstaller::resolve_install_folder_name(archive, "  "), "Velto_1.3.4_from_01_07_2026");
  EXPECT_EQ(UpdateInstaller::resolve_install_folder_name(archive, "Velto_1.3.4.zip"), "Velto_1.3.4");
  EXPECT_EQ(UpdateInstaller::resolve_install_folder_name(archive, "Velto_1.3.4.tar.gz"), "Velto_1.3.4");
  // The text after the last dot is "4 копия", which is no archive extension. Cutting at the last
  // dot regardless would shorten the name to "Velto_1.3".
  EXPECT_EQ(UpdateInstaller::resolve_install_folder_name(archive, "Velto_1.3.4 копия"), "Velto_1.3.4 копия");
  EXPECT_EQ(UpdateInstaller::resolve_install_folder_name(archive, "Velto_1.3.1 обн"), "Velto_1.3.1 обн");

  test::TempDir folder;
  // The same folder is checked three times as it fills up. A program file in the subfolder is
  // enough to choose it, and adding _internal beside that changes nothing.
  test::write_file(folder / "Velto_1.3.4" / "Velto_1.3.4.exe", "x");
  EXPECT_EQ(UpdateInstaller::resolve_extracted_source_dir(folder.path()), folder / "Velto_1.3.4");
  test::write_file(folder / "Velto_1.3.4" / "_internal" / "a", "x");
  EXPECT_EQ(UpdateInstaller::resolve_extracted_source_dir(folder.path()), folder / "Velto_1.3.4");
  // With _internal at the top level, the top folder itself is the release, even though the
  // subfolder still looks like one.
  test::write_file(folder / "_internal" / "a", "x");
  EXPECT_EQ(UpdateInstaller::resolve_extracted_source_dir(folder.path()), folder.path());
}

TEST(UpdateInstallerNames, RestartPicksTheHighestVersionNotTheLastName) {
  test::TempDir root;
  // As text "1.3.9" sorts after "1.3.10", since '9' is greater than '1'; compared as numbers, 10
  // beats 9. The files helper.exe and notes.txt carry no version and must not be picked.
  for (const char* name : {"Velto_1.3.9.exe", "Velto_1.3.10.exe", "helper.exe", "notes.txt"}) test::write_file(root / name, "x");
  EXPECT_EQ(UpdateInstaller::windows_restart_name(root.path(), "velto.exe"), "Velto_1.3.10.exe");
  test::write_file(root / "velto.exe", "x");
  // Once a file with the requested name exists it wins over any versioned one.
  EXPECT_EQ(UpdateInstaller::windows_restart_name(root.path(), "velto.exe"), "velto.exe");
  test::TempDir bare;
  // With an empty folder and an empty name there is nothing to choose from, and the result is
  // still a usable default name.
  EXPECT_EQ(UpdateInstaller::windows_restart_name(bare.path(), ""), "velto.exe");
}

}  // namespace
}  // namespace velto::update
