// Model files: loading a model with its same-name side files by the templates, saving them together,
// new files, and the refusals that leave files and workspace alone.

#include <gtest/gtest.h>

#include "core/concurrency/locks.h"
#include "core/error/error.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "model_fixture.h"
#include "scripted_rastr.h"
#include "support/scoped_env.h"

namespace velto::rastr {
namespace {

using velto::test::error_of;
using velto::test::read_file;

// RastrFile::patterns is shared by all models of the process. It is set before each test and reset
// after it, so no test depends on the templates left by another.
class ModelFiles : public ::testing::Test {
 protected:
  void SetUp() override { RastrFile::patterns = test::shipped_templates(); }
  void TearDown() override { RastrFile::patterns.reset(); }

  // The model with a scripted workspace, so that loads are counted.
  static test::ScriptedRastr& script(RastrModel& rm) { return test::install_scripted_rastr(rm); }

  velto::test::TempDir dir_;
};

Rows table_rows(RastrModel& rm, const std::string& table) { return rm.tb->operator()(table).get_array("", ""); }

TEST_F(ModelFiles, SampleModelWithSideFilesChangedCalculatedSavedAndReloaded) {
  const auto source = test::copy_sample(dir_ / "src", {".rg2", ".sch", ".grf"});
  // The bytes are kept to show that saving to another folder leaves the source file as it was.
  const std::string source_bytes = read_file(source);
  test::use_folder_source(dir_ / "src");

  RastrModelGostCalc rm(source);
  EXPECT_FALSE(rm.loaded());
  // With true the load also takes the files of the same stem. The list keeps extension and path
  // together, .sch ahead of .grf.
  rm.fl.load_if_not(true);
  ASSERT_EQ(rm.fl.additional_uploaded_files.size(), 2u);
  EXPECT_EQ(rm.fl.additional_uploaded_files[0].first, ".sch");
  EXPECT_EQ(rm.fl.additional_uploaded_files[0].second, dir_ / "src" / text::to_path(test::SAMPLE_STEM + ".sch"));
  EXPECT_EQ(rm.fl.additional_uploaded_files[1].first, ".grf");
  EXPECT_GT(rm.tb->section().size(), 0);
  EXPECT_GT(rm.tb->operator()("graph_node").size(), 0);

  // Loads grow by five percent, so a pn of 100 becomes 105, and the regime is solved again. The
  // saved files must therefore carry changed data and new results, not a copy of the source.
  rm.tb->node().calc_sel("pn>0", "pn", Value{std::string("pn*1.05")});
  ASSERT_TRUE(rm.rgm("после изменения нагрузки"));

  const auto target_dir = dir_ / "out";
  const auto saved = target_dir / text::to_path(test::SAMPLE_STEM + ".rg2");
  rm.fl.save_all(saved, target_dir);
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_TRUE(std::filesystem::exists(target_dir / text::to_path(test::SAMPLE_STEM + ".sch")));
  EXPECT_TRUE(std::filesystem::exists(target_dir / text::to_path(test::SAMPLE_STEM + ".grf")));
  EXPECT_EQ(read_file(source), source_bytes);

  // The folder source moves to the output folder before the reload, so that the second model
  // starts from the saved set and not from src.
  test::use_folder_source(target_dir);
  RastrModelGostCalc reloaded(saved);
  reloaded.fl.load_if_not(true);
  EXPECT_EQ(reloaded.fl.additional_uploaded_files.size(), 2u);
  // The tables cover the network, the sections and the graphics, so a side file saved incompletely
  // shows up here and not just a faulty .rg2.
  for (const char* table : {"node", "vetv", "Generator", "sechen", "grline", "graph_node", "graph_vetv"})
    EXPECT_EQ(table_rows(reloaded, table), table_rows(rm, table)) << table;
}

TEST_F(ModelFiles, SideFilesFollowTheModelWhenSavedWithoutTarget) {
  const auto source = test::copy_sample(dir_ / "src", {".rg2", ".sch"}, "a");
  test::use_folder_source(dir_ / "src");
  RastrModel rm(source);
  rm.fl.load_if_not(true);
  ASSERT_EQ(rm.fl.additional_uploaded_files.size(), 1u);
  const auto saved = dir_ / "other" / "b.rg2";
  // With no target folder a side file takes both folder and stem from the new model name:
  // src/a.sch becomes other/b.sch. No .grf was loaded, so none is written.
  rm.fl.save_all(saved);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "other" / "b.sch"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "other" / "b.grf"));

  // Without side files only the model is loaded and saved.
  const auto alone = test::copy_sample(dir_ / "alone", {".rg2"}, "c");
  test::use_folder_source(dir_ / "alone");
  RastrModel single(alone);
  single.fl.load_if_not(true);
  EXPECT_TRUE(single.fl.additional_uploaded_files.empty());
  single.fl.save_all(dir_ / "alone_out" / "d.rg2");
  // One entry in the whole folder proves that nothing was written beside the model.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "alone_out"), {}), 1);

  // A side file registered by hand is written next to the saved model under its name.
  single.fl.load(dir_ / "src" / "a.sch");
  single.fl.add_additional_uploaded_files(dir_ / "src" / "a.sch");
  // The file is expected beside e.rg2 even though another folder is passed as the second argument.
  single.fl.save_all(dir_ / "alone_out" / "e.rg2", dir_ / "elsewhere");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "alone_out" / "e.sch"));
  // x.ut2 does not exist, yet the error is about its extension: the kind of file is what gets
  // refused.
  EXPECT_EQ(error_of<ValueError>([&] { single.fl.add_additional_uploaded_files(dir_ / "x.ut2"); }),
            "Расширение .ut2 не предусмотрено для добавления в дополнительные загруженные файлы");
}

TEST_F(ModelFiles, LoadedOnceAndNewFiles) {
  const auto source = test::copy_sample(dir_ / "src", {".rg2"});
  test::use_folder_source(dir_ / "src");
  RastrModel fresh(source);
  fresh.fl.load_if_not();
  ASSERT_GT(fresh.tb->node().size(), 0);
  // Emptying the table makes a repeated read visible, since it would bring the rows back.
  fresh.tb->node().set_size(0);
  fresh.fl.load_if_not();
  EXPECT_EQ(fresh.tb->node().size(), 0) << "loaded once: the second call reads nothing";

  // A workspace made from a template counts as loaded; new files always take the class-wide map,
  // whatever map a load was given.
  RastrModel graphics(dir_ / "new.grf", true);
  graphics.fl.new_file("grf");
  EXPECT_TRUE(graphics.loaded());
  graphics.fl.load_if_not();
  EXPECT_EQ(graphics.tb->operator()("graph_node").size(), 0);
  TemplateMap own = test::shipped_templates();
  // Only the graphics template is broken in this map. Loading an .rg2 does not need it, so the
  // load passes, while new_file would throw if it used this map.
  own["графика.grf"] = dir_ / "missing.grf";
  fresh.fl.load(source, &own);
  EXPECT_NO_THROW(fresh.fl.new_file("grf"));
}

TEST_F(ModelFiles, RefusalsNameTheFileAndTouchNothing) {
  const auto missing = dir_ / "нет.rg2";
  // rfind with position 0 tests the beginning of the message; the rest depends on the temporary
  // path.
  EXPECT_EQ(error_of<FileNotFoundError>([&] { RastrModel rm(missing); }).rfind("Не найден путь ", 0), 0u);

  // With the path check waived in the constructor, the missing file is reported by load instead.
  RastrModel absent(missing, true);
  auto& scripted = script(absent);
  EXPECT_EQ(error_of<FileNotFoundError>([&] { absent.fl.load(); }), "Файл не найден: " + text::path_text(missing));

  const auto source = test::copy_sample(dir_ / "src", {".rg2"});
  const std::string source_bytes = read_file(source);
  RastrModel rm(source, true);
  auto& counted = script(rm);
  TemplateMap broken = test::shipped_templates();
  broken["режим.rg2"] = dir_ / "шаблон.rg2";
  EXPECT_EQ(error_of<FileNotFoundError>([&] { rm.fl.load(source, &broken); }),
            "Шаблон не найден: " + text::path_text(dir_ / "шаблон.rg2"));
  // Extensions are matched with their case, so RG2 has no template although rg2 has one. The file
  // does not exist either, which shows that the template is looked up first.
  EXPECT_EQ(error_of<KeyError>([&] { rm.fl.load(dir_ / "a.RG2"); }),
            "Для расширения файла «RG2» не предусмотрен шаблон RastrWin3");
  // No load reached either workspace: the refusals above all come before the package is called.
  EXPECT_EQ(counted.loads + scripted.loads, 0);

  const auto foreign = dir_ / "чужой.rg2";
  // The file exists and has a known extension, so it passes the earlier checks and the failure
  // comes from the package itself.
  velto::test::write_file(foreign, "RastrWin3 binary model");
  RastrModel other(foreign);
  try {
    other.fl.load();
    FAIL() << "a file of another program loaded";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.message(), "Ошибка загрузки type_=1 path_file='" + text::path_text(foreign) + "' pattern='" +
                               text::path_text(RastrFile::patterns->at("режим.rg2")) + "'");
    try {
      // The package's own exception travels as the cause; rethrowing it is the way to read its
      // text, which must name the file too.
      std::rethrow_exception(e.cause());
    } catch (const std::exception& cause) {
      EXPECT_NE(std::string(cause.what()).find(text::path_text(foreign)), std::string::npos) << cause.what();
    }
  }
  EXPECT_EQ(read_file(foreign), "RastrWin3 binary model");

  // The refused loads have not spoiled the model: it still loads from its own path. A save without
  // an extension then fails before creating a file, because the extension selects the template.
  rm.fl.load();
  EXPECT_EQ(error_of<ValueError>([&] { rm.fl.save(dir_ / "без_расширения"); }),
            "Отсутствует расширение файла [" + text::path_text(dir_ / "без_расширения") + "] для определения шаблона");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "без_расширения"));
  EXPECT_EQ(read_file(source), source_bytes);

  RastrFile::patterns.reset();
  // A model can be built without templates; the load needs them, and after the refusal the model
  // still counts as not loaded.
  RastrModel unset(source);
  EXPECT_EQ(error_of<RuntimeError>([&] { unset.fl.load(); }), "Пути к шаблонам RastrWin3 не заданы");
  EXPECT_FALSE(unset.loaded());
}

// Loads and new files hold the run's lock while the package reads; saving does not take it.
TEST_F(ModelFiles, LoadsAndNewFilesUnderTheRunLock) {
  // Records its state instead of locking anything, so the test can ask whether the lock is held at
  // a given moment.
  struct FlagLock : InterProcessLock {
    bool held = false;
    int taken = 0;
    void lock() override {
      held = true;
      ++taken;
    }
    void unlock() override { held = false; }
  };
  const auto lock = std::make_shared<FlagLock>();
  const auto source = test::copy_sample(dir_ / "src", {".rg2"});
  RastrModel rm(source);
  auto& scripted = script(rm);
  std::vector<std::string> calls;
  // The hook runs during the workspace's file call, so a lock released too early would leave "
  // locked" out of the entry.
  scripted.on_file_call = [&](const std::string& call) { calls.push_back(call + (lock->held ? " locked" : "")); };
  LockProcess::install(lock);
  rm.fl.load();
  rm.fl.new_file("grf");
  rm.fl.save(dir_ / "out.rg2");
  // The installed lock is process-wide and must be taken out, or later tests would go on using
  // this one.
  LockProcess::install(nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"load locked", "new_file locked", "save"}));
  EXPECT_EQ(lock->taken, 2);
  EXPECT_FALSE(lock->held);
}

// The templates come from the user settings; one not set there is the package's own.
TEST(ModelTemplates, FromTheUserSettingsElseShipped) {
  // The variable is removed before the configuration is built, so the base folder cannot come from
  // the environment of the test run.
  velto::test::ScopedEnv source_tree("VELTO_BASE_DIR", std::nullopt);
  build_process_config();
  const CommonSettings saved = USER.common;
  USER.common = CommonSettings{};
  USER.common.path_pattern_sch = "/шаблоны/мои сечения.sch";
  const TemplateMap patterns = patterns_from_user_settings();
  // USER is global. It is restored ahead of the checks, because at() may throw and would otherwise
  // leave the changed settings to other tests.
  USER.common = saved;
  EXPECT_EQ(patterns.size(), 8u);
  EXPECT_EQ(patterns.at("сечения.sch"), text::to_path("/шаблоны/мои сечения.sch"));
  EXPECT_EQ(patterns.at("режим.rg2"), std::filesystem::absolute(velto::test::source_root()) / "resources" / "rastr_templates" / text::to_path("режим.rg2"));
  EXPECT_EQ(pattern_for_extension("grf", patterns).filename(), text::to_path("графика.grf"));
  // The extension is first turned into the template's name, so the error for an empty map names
  // режим.rg2 and not rg2.
  EXPECT_EQ(error_of<KeyError>([] { pattern_for_extension("rg2", {}); }), "Путь к шаблону «режим.rg2» не задан");
}

}  // namespace
}  // namespace velto::rastr
