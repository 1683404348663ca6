/*
 * Checks how a model source (a file, a folder or a folder tree) is turned into the list of models
 * to run, and where the results and side files go. The fixture builds a small tree on disk, and
 * runner_files combines listing, exclusions and the filter for earlier results in the way a runner
 * does. The later tests cover the errors, the lookup of side files, the save paths and the YAML
 * record.
 */
#include "infrastructure/config/work/source_path.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/fs/use_yaml.h"
#include "core/text/path_text.h"
#include "infrastructure/config/work/source_kinds.h"
#include "infrastructure/rastr/name_rm.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;
using Paths = std::vector<stdfs::path>;

// Fills only the field that belongs to the kind. An unknown kind leaves all three empty, which the
// test of bad kinds relies on.
SourcePath source(std::string_view kind, const stdfs::path& p) {
  SourcePath out;
  out.source_type = std::string(kind);
  const std::string text = text::path_text(p);
  if (kind == "FILE") out.file = text;
  if (kind == "FOLDER") out.folder = text;
  if (kind == "FOLDER_ALL") out.folder_all = text;
  return out;
}

class ModelSource : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names are created out of order, so a sorted listing cannot come from creation order.
    // A.RG2 appears in no expected list: where case matters its ending is not ".rg2", and
    // elsewhere it is the same file as a.rg2. The file under calc has a matching ending, so only
    // the results filter keeps it out.
    for (const char* name : {"b.rg2", "a.rg2", "A.RG2", "c.rst", "заметки.txt", "excluded.rg2", "zone2/m.rg2",
                             "zone1/m.rg2", "zone1/m.sch", "zone1/old/x.rg2", "common/m.sch",
                             "calc/2025-01-21 13_15_37.68/saved.rg2"})
      test::write_file(src / name, "");
  }

  // What a runner keeps: listed files not excluded and not results of an earlier calc run.
  Paths runner_files(const SourcePath& s, const std::vector<std::string>& endings = {".rg2"}) const {
    // Resolved once for the whole listing, then handed to each is_excluded check. The paths
    // returned are relative to the temporary folder, so the tests can write them as "src/a.rg2".
    const auto excluded = s.excluded_paths_resolved();
    Paths out;
    for (const auto& p : s.gen_all_path_rm(endings))
      if (!SourcePath::is_excluded(p, excluded) && !s.lies_in_calc_results(p)) out.push_back(p.lexically_relative(dir.path()));
    return out;
  }

  // Must stay declared before src, whose initialiser uses it: members are initialised in order of
  // declaration.
  test::TempDir dir;
  stdfs::path src = dir / "src";
};

TEST_F(ModelSource, ListsTheFilesOfEachKindInNameOrder) {
  // A FILE source gives its path as it stands, even when the ending does not match or the file
  // does not exist. FOLDER stays in the top folder, FOLDER_ALL descends. A missing tree gives an
  // empty list, whereas a missing FOLDER throws, as a later test shows.
  const struct {
    const char* kind;
    stdfs::path path;
    std::vector<std::string> endings;
    Paths expected;
  } cases[] = {
      {"FILE", src / "c.rst", {".rg2"}, {"src/c.rst"}},
      {"FILE", src / text::to_path("нет.rg2"), {".rg2"}, {text::to_path("src/нет.rg2")}},
      {"FOLDER", src, {".rg2"}, {"src/a.rg2", "src/b.rg2", "src/excluded.rg2"}},
      {"FOLDER", src, {".rst", ".rg2"}, {"src/a.rg2", "src/b.rg2", "src/c.rst", "src/excluded.rg2"}},
      {"FOLDER_ALL",
       src,
       {".rg2"},
       {"src/a.rg2", "src/b.rg2", "src/excluded.rg2", "src/zone1/m.rg2", "src/zone1/old/x.rg2", "src/zone2/m.rg2"}},
      {"FOLDER_ALL", dir / "нет", {".rg2"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.path.string());
    EXPECT_EQ(runner_files(source(c.kind, c.path), c.endings), c.expected);
  }
}

TEST_F(ModelSource, ExclusionsOfFilesAndFolders) {
  SourcePath s = source("FOLDER_ALL", src);
  // One path per line. The padding, the blank line and the path that does not exist are there on
  // purpose: the first two must be ignored, the last skipped with a warning.
  s.exclusions_path = "  " + text::path_text(src / "excluded.rg2") + "\n\n  " + text::path_text(src / "zone1/old") +
                      " \n" + text::path_text(dir / "нет/такого") + "\n";
  EXPECT_EQ(runner_files(s).size(), 6u);  // not enabled: no effect
  s.exclusions_enabled = true;
  test::LogCapture log;
  // Of the six files, excluded.rg2 is dropped by its own path and zone1/old/x.rg2 by its folder,
  // which leaves four.
  EXPECT_EQ(runner_files(s), (Paths{"src/a.rg2", "src/b.rg2", "src/zone1/m.rg2", "src/zone2/m.rg2"}));
  EXPECT_EQ(s.excluded_paths_resolved().size(), 2u);
  EXPECT_TRUE(log.contains("Путь из списка исключений не найден и пропущен: " + text::path_text(dir / "нет/такого"), "warning"));
  // The list applies to a single file too.
  SourcePath one = source("FILE", src / "excluded.rg2");
  one.exclusions_enabled = true;
  one.exclusions_path = s.exclusions_path;
  EXPECT_TRUE(runner_files(one).empty());
}

TEST_F(ModelSource, OnlyACalcFolderBelowTheSourceFolderHoldsEarlierResults) {
  // Here the source folder itself lies inside a folder named calc. Only the part of the path below
  // the source counts, so its models must not be taken for results.
  test::write_file(dir / "calc/проект/m.rg2", "");
  EXPECT_EQ(runner_files(source("FOLDER_ALL", dir / "calc/проект")), Paths{text::to_path("calc/проект/m.rg2")});
  EXPECT_TRUE(source("FOLDER_ALL", src).lies_in_calc_results(src / "calc/2025-01-21 13_15_37.68/saved.rg2"));
  // The folder name has to match as a whole; a name that merely begins with calc does not count.
  EXPECT_FALSE(source("FOLDER_ALL", src).lies_in_calc_results(src / "calculation/m.rg2"));
}

TEST_F(ModelSource, BadKindsAndMissingFolders) {
  // Kinds are case-sensitive, so "folder" is as wrong as the empty text.
  for (const char* kind : {"", "folder", "ALL"}) {
    try {
      source(kind, src).gen_all_path_rm();
      FAIL() << kind;
    } catch (const ValueError& e) {
      EXPECT_EQ(e.message(), std::string("Неверный тип источника РМ: ") + kind);
    }
    EXPECT_THROW(source(kind, src).path(), ValueError);
  }
  try {
    source("FOLDER", dir / "нет").gen_all_path_rm();
    FAIL();
  } catch (const FileNotFoundError& e) {
    EXPECT_EQ(e.message(), "Папка с РМ не найдена: " + text::path_text(dir / "нет"));
  }
  EXPECT_EQ(source("FILE", src / "a.rg2").dir(), src);
  // For a folder source dir() is the folder above it, and it is worked out without the path having
  // to exist.
  EXPECT_EQ(source("FOLDER", dir / "нет/подпапка").dir(), dir / "нет");
  EXPECT_EQ(ALL_CLASS_SOURCE_RM().keys(), (std::vector<std::string>{"FILE", "FOLDER", "FOLDER_ALL"}));
}

TEST_F(ModelSource, SideFilesOfTheModel) {
  test::write_file(src / "a.sch", "");
  EXPECT_EQ(source("FILE", src / "a.rg2").find_file("a.sch"), text::path_text(src / "a.sch"));
  // A side file that is not found gives an empty text, not an exception.
  EXPECT_EQ(source("FOLDER", src).find_file("a.trn"), "");
  const SourcePath tree = source("FOLDER_ALL", src);
  EXPECT_EQ(tree.find_file("m.sch", src / "zone1"), text::path_text(src / "zone1" / "m.sch"));
  // Not beside the model: the first of that name in the tree, in name order.
  EXPECT_EQ(tree.find_file("m.sch", src / "zone2"), text::path_text(src / "common" / "m.sch"));
  EXPECT_EQ(tree.find_file("m.anc", src / "zone2"), "");
  // In a tree several folders may hold a file of that name, so the model's own folder must be
  // given; leaving it out is an error.
  EXPECT_THROW(tree.find_file("m.sch"), ValueError);
}

TEST_F(ModelSource, SavePathsMirrorTheSourceAndNeverHitTheSourceFile) {
  const stdfs::path out = dir / "out";
  const NameRM model(src / "zone1/m.rg2");
  // The source folder spelled another way: the saved tree still mirrors the folders below it.
  for (const stdfs::path& folder : {src, src / "zone1/.."}) {
    const SourcePath tree = source("FOLDER_ALL", folder);
    EXPECT_EQ(tree.create_path_rm_for_save(model, out), out / "zone1/m.rg2");
    EXPECT_EQ(tree.create_path_add_file_for_save(src / "zone1/m.sch", model, out, ".sch"), out / "zone1/m.sch");
    EXPECT_EQ(tree.create_path_add_file_for_save(src / "common/m.sch", model, out, ".sch"), out / "common/m.sch");
  }
  NameRM tagged(src / "a.rg2");
  tagged.new_basename = "a (X).rg2";
  EXPECT_EQ(source("FOLDER", src).create_path_rm_for_save(tagged, out), out / "a (X).rg2");
  // The side file takes the model's new name, so a.sch becomes "a (X).sch" and still matches the
  // saved model.
  EXPECT_EQ(source("FOLDER", src).create_path_add_file_for_save(src / "a.sch", tagged, out, ".sch"), out / "a (X).sch");
  const SourcePath one = source("FILE", src / "a.rg2");
  // For a FILE source the target is the new file itself, not a folder. The side file goes next to
  // it with the same stem: new.rg2 gives new.sch.
  EXPECT_EQ(one.create_path_rm_for_save(NameRM(src / "a.rg2"), out / "new.rg2"), out / "new.rg2");
  EXPECT_EQ(one.create_path_add_file_for_save(src / "a.sch", NameRM(src / "a.rg2"), out / "new.rg2", ".sch"),
            out / "new.sch");

  try {
    // Saving into the source folder mirrors the model onto its own path, so it is refused before
    // the original can be overwritten.
    source("FOLDER_ALL", src).create_path_rm_for_save(model, src);
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_EQ(e.message(), "Путь сохранения совпадает с исходным файлом: " + text::path_text(src / "zone1" / "m.rg2"));
  }
  // The same file spelled through "zone1/.." must be recognised too, so comparing the path texts
  // would not be enough.
  EXPECT_THROW(one.create_path_rm_for_save(NameRM(src / "a.rg2"), src / "zone1/../a.rg2"), ValueError);
  EXPECT_THROW(source("FOLDER", src).create_path_add_file_for_save(src / "a.sch", NameRM(src / "a.rg2"), src, ".sch"),
               ValueError);
}

TEST(SourcePathRecord, ReadsTheTaskSourceMap) {
  // The unknown key "extra" is ignored on reading and missing from to_yaml, whose key order is
  // checked below.
  const SourcePath s = SourcePath::from_yaml(yaml::parse_yaml(
      "SOURCE_TYPE: FOLDER\nFOLDER_ALL: ''\nFOLDER: /м\nFILE: ''\nexclusions_enabled: true\nexclusions_path: /м/x\nextra: 1\n"));
  EXPECT_EQ(s.source_type, "FOLDER");
  EXPECT_EQ(s.folder, "/м");
  EXPECT_TRUE(s.exclusions_enabled);
  EXPECT_EQ(SourcePath::from_yaml(s.to_yaml()), s);
  EXPECT_EQ(s.to_yaml().keys(), (std::vector<std::string>{"SOURCE_TYPE", "FOLDER_ALL", "FOLDER", "FILE",
                                                             "exclusions_enabled", "exclusions_path"}));
  // A list where a text belongs is an error, unlike an unknown key.
  EXPECT_THROW(SourcePath::from_yaml(yaml::parse_yaml("FOLDER: [a]\n")), ValueError);
}

}  // namespace
}  // namespace velto
