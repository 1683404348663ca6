// Crafted task files: a save must write only what its own load reads back, a load renames every former
// panel name at once, and bad YAML reaches the user as an error naming the file.
#include "application/task/task_all.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/fs/use_yaml.h"
#include "core/text/path_text.h"
#include "core/text/utf8.h"
#include "application/checks/checked_task.h"
#include "support/error_of.h"
#include "support/temp_dir.h"
#include "support/test_rm_tasks.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

std::vector<std::string> panel_keys(const TaskAll& task) {
  std::vector<std::string> keys;
  for (const auto& entry : task.panels.entries()) keys.push_back(entry.key);
  return keys;
}

std::vector<stdfs::path> listing(const stdfs::path& folder) {
  std::vector<stdfs::path> paths;
  for (const auto& entry : stdfs::directory_iterator(folder)) paths.push_back(entry.path());
  return paths;
}

TEST(TaskFileBadInput, ASaveThatWouldNotLoadBackFailsAndKeepsTheOldFile) {
  test::TempDir dir;
  const stdfs::path path = dir / text::to_path("Задание.calc");
  TaskAll good;
  good.name_module = "calc";
  good.panels.add("0 Контролируемые элементы", yaml::Node::mapping({{"DISABLE_PANEL", false}}));
  good.save(path);
  const std::string before = test::read_file(path);

  // 300 control characters load (the file holds them raw) but are written as 1,200 characters of
  // escapes, past the reader's length of a key.
  test::write_file(dir / "crafted.calc", "panels:\n  \"" + std::string(300, '\x01') + "\": {}\n");
  const TaskAll crafted = TaskAll::load(dir / "crafted.calc");
  const std::string error = test::error_of<ValueError>([&] { crafted.save(path); });
  EXPECT_TRUE(error.starts_with("Задание не сохранено в файл " + text::path_text(path) + ": записанный файл не читается"))
      << error;
  EXPECT_EQ(test::read_file(path), before);
  EXPECT_EQ(listing(dir.path()).size(), 2u);  // no temporary file left behind
  EXPECT_EQ(TaskAll::load(path), good);
}

// A switch is read one way everywhere: the pre-run checks see on what the run sees on, for every
// value a file can hold.
TEST(TaskFileBadInput, ChecksAndRunReadASwitchAlike) {
  for (const yaml::Node& value : {yaml::Node(true), yaml::Node(false), yaml::Node(1), yaml::Node(1.0), yaml::Node("да"),
                                  yaml::Node(), yaml::Node::sequence({yaml::Node(1), yaml::Node(2)})}) {
    const yaml::Node values = yaml::Node::mapping({{"FIELD_CONTROL", value}});
    const DataPanel run("2 Контролируемые элементы", values);
    const CheckedPanel checked{"Контролируемые элементы", false, values};
    EXPECT_EQ(checked.flag("FIELD_CONTROL"), run.flag("FIELD_CONTROL")) << yaml::dump_yaml(values);
    EXPECT_EQ(run.flag("FIELD_CONTROL"), value.is_bool() && value.as_bool());
  }
}

// The shipped calc task with one switch written otherwise than true or false is refused on loading,
// naming the file, the card and the key; the shipped file itself loads.
TEST(TaskFileBadInput, ASwitchNotTrueOrFalseIsRefusedNamingFileCardAndKey) {
  const std::string shipped = test::read_file(test::test_rm_source_folder() / text::to_path("Тестовое задание.calc"));
  ASSERT_NE(shipped.find("    FIELD_CONTROL: true\n"), std::string::npos);
  ASSERT_NE(shipped.find("    NORMAL_SCHEME: true\n"), std::string::npos);
  test::TempDir dir;
  const stdfs::path path = dir / text::to_path("Задание.calc");
  test::write_file(path, shipped);
  EXPECT_NO_THROW(TaskAll::load(path));
  struct Case {
    std::string line, written, card, key, shown;
  };
  const std::string control = "0 Контролируемые элементы", combinations = "1 Отключаемые элементы: комбинации";
  for (const Case& c : std::vector<Case>{
           {"    FIELD_CONTROL: true\n", "    FIELD_CONTROL: 1\n", control, "FIELD_CONTROL", "1"},
           {"    NORMAL_SCHEME: true\n", "    NORMAL_SCHEME: [1, 2]\n", combinations, "NORMAL_SCHEME", "[1, 2]"},
           {"    FIELD_CONTROL: true\n", "    FIELD_CONTROL: да\n", control, "FIELD_CONTROL", "да"}}) {
    std::string text = shipped;
    text.replace(text.find(c.line), c.line.size(), c.written);
    test::write_file(path, text);
    const std::string error = test::error_of<ValueError>([&] { TaskAll::load(path); });
    EXPECT_EQ(error, "Файл задания " + text::path_text(path) + ": в карточке «" + c.card + "» ключ " + c.key +
                         " — переключатель, его значение должно быть true или false, а записано «" + c.shown + "»");
  }
}

// The first former name found renames a key; a renamed key is a current one and stays so.
TEST(TaskFileBadInput, FormerPanelNamesAreRenamedOnceOnLoad) {
  test::TempDir dir;
  const stdfs::path path = dir / "old.calc";
  test::write_file(path,
                   "panels:\n"
                   "  0 Таблицы КО: {}\n"
                   "  1 Контролируемые элементы сети: {}\n"
                   "  \"2 Результаты расчетов: сводные таблицы с нарушениями\": {}\n");
  const std::vector<std::string> expected{"0 Расчёты в табличном виде", "1 Контролируемые элементы",
                                          "2 Сводные таблицы с нарушениями"};
  const TaskAll first = TaskAll::load(path);
  EXPECT_EQ(panel_keys(first), expected);
  // Saving and loading again changes nothing more.
  first.save(path);
  EXPECT_EQ(panel_keys(TaskAll::load(path)), expected);
}

TEST(TaskFileBadInput, CyclicAliasFailsNamingTheFile) {
  test::TempDir dir;
  const stdfs::path path = dir / "cycle.calc";
  test::write_file(path, "panels: &p\n  \"0 Контролируемые элементы\": *p\n");
  const std::string error = test::error_of<yaml::YamlError>([&] { TaskAll::load(path); });
  EXPECT_TRUE(error.starts_with("Ошибка чтения файла " + text::path_text(path) + ": ")) << error;
}

TEST(TaskFileBadInput, EscapedBlanksKeepTheCyrillicOfTheTaskOverSaveAndLoad) {
  test::TempDir dir;
  const stdfs::path path = dir / "escapes.calc";
  test::write_file(path,
                   "version: 1.3.3 от 26.06.2026\n"
                   "panels:\n"
                   "  0 Контролируемые элементы:\n"
                   "    EXPLANATION_PANEL: \"зимний\\_режим\\N\"\n");
  const TaskAll task = TaskAll::load(path);
  task.save(path);
  EXPECT_TRUE(text::is_valid_utf8(test::read_file(path)));
  const TaskAll again = TaskAll::load(path);
  EXPECT_EQ(again, task);
  EXPECT_EQ(again.version, "1.3.3 от 26.06.2026");
  EXPECT_EQ(again.panels.find("0 Контролируемые элементы")->at("EXPLANATION_PANEL").as_text(),
            "зимний\u00A0режим\u0085");
}

}  // namespace
}  // namespace velto
