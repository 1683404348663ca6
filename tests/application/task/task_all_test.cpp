/*
 * Checks the task file in both directions: the current format, the older layouts brought up to
 * date on loading, and the errors for files that cannot be read. Loading decodes the text,
 * converts old keys and renames former panel names in memory, and the file on disk changes only
 * through save. The last tests cover the object itself: the panels it hands out share their values
 * with the task, while copies and dictionaries made from it are independent.
 */
#include "application/task/task_all.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/fs/use_yaml.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// Golden files are read from the source tree; tests save into temporary folders and leave them
// unchanged.
stdfs::path golden(const std::string& name) { return test::source_root() / "tests/application/task/golden" / name; }

// Every file and folder under `folder`.
std::vector<stdfs::path> folder_listing(const stdfs::path& folder) {
  std::vector<stdfs::path> paths;
  // The walk is recursive, so a stray file in a new subfolder would show up as well.
  for (const auto& entry : stdfs::recursive_directory_iterator(folder)) paths.push_back(entry.path());
  return paths;
}

TEST(TaskAllFile, CurrentFilesRoundTripByteForByte) {
  for (const std::string name : {"current.calc", "empty_panels.edit"}) {
    SCOPED_TRACE(name);
    const TaskAll task = TaskAll::load(golden(name));
    test::TempDir dir;
    const stdfs::path saved = dir / text::to_path("копия") / name;  // the parent folder is created
    task.save(saved);
    // Comparing bytes and not only values also pins the order of keys, the quoting and the line
    // layout that save writes.
    EXPECT_EQ(test::read_file(saved), test::read_file(golden(name)));
    EXPECT_EQ(TaskAll::load(saved), task);
  }
}

TEST(TaskAllFile, FieldsAndPanelOrderAreRead) {
  const TaskAll task = TaskAll::load(golden("current.calc"));
  EXPECT_EQ(task.version, "1.3.3 от 26.06.2026");
  EXPECT_EQ(task.name_module, "calc");
  EXPECT_EQ(task.created_at, "2026-06-26T14:05:09.123456");
  EXPECT_EQ(task.source.at("FOLDER").as_text(), "C:\\Расчеты\\Модели");
  EXPECT_TRUE(task.source.at("exclusions_enabled").as_bool());
  std::vector<std::string> keys;
  // The keys are collected as stored, because the order of panels belongs to the task and a sorted
  // list would hide a change in it.
  for (const auto& entry : task.panels.entries()) keys.push_back(entry.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"0 Контролируемые элементы", "1 Отключаемые элементы: комбинации",
                                            "2 Сводные таблицы с нарушениями"}));
  const yaml::Node& list = task.panels.find("2 Сводные таблицы с нарушениями")->at("LIST");
  EXPECT_TRUE(list[0].is_text());  // a quoted number stays a text
  EXPECT_EQ(list[2].as_int(), 7);
  EXPECT_EQ(task.settings.keys(), (std::vector<std::string>{"general", "ui_color"}));

  const TaskAll empty = TaskAll::load(golden("empty_panels.edit"));
  EXPECT_TRUE(empty.panels.empty());
}

TEST(TaskAllFile, OldCp1251FileIsConvertedAndSavedAsUtf8) {
  // Has to be in place before the load, which logs the conversion.
  test::LogCapture log;
  TaskAll task = TaskAll::load(golden("old_keys_task_cp1251.calc"));
  EXPECT_TRUE(log.contains("Исправление старого формата задания", "info"));
  EXPECT_EQ(task.name_module, "calc");  // no NAME_MODULE: the extension
  EXPECT_EQ(task.settings.keys(), std::vector<std::string>{"common"});
  // No created_at in old files: fix the time so that the result compares with the golden file.
  task.created_at = "2026-06-26T14:05:09";
  test::TempDir dir;
  task.save(dir / "new.calc");
  // The input is in cp1251 and the expected file is in UTF-8 with the current layout, so one
  // comparison covers both conversions.
  EXPECT_EQ(test::read_file(dir / "new.calc"), test::read_file(golden("old_keys_task_cp1251.expected.calc")));
}

TEST(TaskAllFile, OldLayoutTakesNameModuleAndSettingsSections) {
  struct Case {
    std::string file_name;
    std::string text;
    std::string name_module;
    std::vector<std::string> sections;
  };
  // NAME_MODULE wins over the extension: x.calc with static gives static. Without it the extension
  // is used, and without either the name is empty. Sections take their names from the SET_ keys
  // and come in a fixed order: COMMON, TKZ, CALC in the file become calc, common, tkz.
  const Case cases[] = {
      {"x.tkz", "KEYS_TASK: {}\n", "tkz", {}},
      {"x.calc", "NAME_MODULE: static\nKEYS_TASK: {}\nSET_TKZ: {a: 1}\nSET_CALC: {b: 2}\n", "static", {"calc", "tkz"}},
      {"без_расширения", "KEYS_TASK: {}\nSET_COMMON: {}\nSET_TKZ: {}\nSET_CALC: {}\n", "", {"calc", "common", "tkz"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file_name);
    test::TempDir dir;
    test::write_file(dir / c.file_name, c.text);
    const TaskAll task = TaskAll::load(dir / c.file_name);
    EXPECT_EQ(task.name_module, c.name_module);
    EXPECT_EQ(task.settings.keys(), c.sections);
    // With no source keys in the old file, the source is an empty mapping and not null, so callers
    // can look keys up in it.
    EXPECT_TRUE(task.source.is_mapping() && task.source.empty());
  }
}

TEST(TaskAllFile, FormerPanelNamesAreRenamedInPlace) {
  struct Case {
    std::string key;
    std::string expected;
  };
  // The number in front is kept and only the name changes. Cases 3 and 7 end with the same name,
  // and their numbers keep the keys distinct. Cases 5 and 8 already have current names and must
  // pass through unchanged.
  const Case cases[] = {
      {"3 Результаты расчетов: сохранить СРС в формате RG2", "3 Расчёты в графическом виде"},
      {"4 Графика для РМ", "4 Создать графику для РМ"},
      {"5 Создать графику для РМ", "5 Создать графику для РМ"},
      {"6 Отключаемые элементы сети: excel", "6 Отключаемые элементы: excel"},
      {"7 Сохранить СРС для рисунков", "7 Расчёты в графическом виде"},
      {"8 Сохранить как", "8 Сохранить как"},
  };
  yaml::Node data = yaml::Node::mapping();
  // Indexing creates the missing mappings on the way. Each panel stores its old key as a value, so
  // the loop below can tell which values ended up under which new key.
  for (const Case& c : cases) data["panels"][c.key]["N"] = c.key;
  const TaskAll task = TaskAll::from_dict(data);
  // An assertion, because the loop below indexes the entries by the number of cases.
  ASSERT_EQ(task.panels.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(task.panels.entries()[i].key, cases[i].expected);
    EXPECT_EQ(task.panels.entries()[i].values->at("N").as_text(), cases[i].key);  // values untouched
  }
}

TEST(TaskAllFile, BadFilesFailNamingTheFileAndWriteNothing) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string fragment;
  };
  // Each case stops at a different stage: decoding, YAML syntax, the top-level type, unknown keys,
  // a missing panels key and the type of panels. In the last case 0xff cannot occur in UTF-8 and
  // 0x98 is unassigned in cp1251, so neither encoding fits.
  const Case cases[] = {
      {"not_yaml.calc", "panels: [1, 2\nsource: {", "Ошибка чтения файла"},
      {"list.calc", "- 1\n- 2\n", "не содержит словарь верхнего уровня"},
      {"unknown.calc", "panels: {}\nextra: 1\n", "Неизвестный ключ extra"},
      {"no_panels.calc", "version: '1'\nsource: {}\n", "нет ключа panels"},
      {"panels_list.calc", "panels: [a]\n", "panels"},
      {"undecodable.calc", std::string("panels: {}\n# \x98\xff\n"), "Не удалось определить кодировку файла"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const stdfs::path path = dir / c.name;
    test::write_file(path, c.bytes);
    try {
      TaskAll::load(path);
      ADD_FAILURE() << "loaded";
    } catch (const Error& e) {
      // Whatever the stage, the text must hold both the reason and the path, so the user knows
      // which file to look at.
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
    // The folder still holds just the input, so a failed load leaves no converted copy or
    // temporary file beside it.
    EXPECT_EQ(folder_listing(dir.path()), std::vector<stdfs::path>{path});
    EXPECT_EQ(test::read_file(path), c.bytes);
  }
  test::TempDir dir;
  // A missing file has its own error type, which lets a caller tell it from a damaged one.
  EXPECT_THROW(TaskAll::load(dir / text::to_path("нет.calc")), FileNotFoundError);
}

TEST(TaskAllFile, MalformedPanelKeyLoadsAndFailsWhenAskedForItsNumber) {
  test::TempDir dir;
  test::write_file(dir / "x.edit", "version: 1.3\npanels:\n  Сохранить как: {}\n  1 Фильтр РМ: null\n");
  // Loading does not parse panel keys, so one bad key does not keep the rest of the task from
  // opening.
  const TaskAll task = TaskAll::load(dir / "x.edit");
  EXPECT_EQ(task.version, "1.3");  // a number where a text belongs is kept as its text
  const std::vector<DataPanel> panels = task.gen_panels();
  ASSERT_EQ(panels.size(), 2u);
  try {
    panels[0].get_num();
    ADD_FAILURE();
  } catch (const ValueError& e) {
    EXPECT_EQ(std::string(e.what()), "Ошибка формата имени панели Сохранить как");
  }
  EXPECT_EQ(panels[1].get_num(), 1);
  // The panel was written as null in the file and is given an empty set of values, so reading from
  // it works as for other panels.
  EXPECT_TRUE(panels[1].values().is_mapping());
}

TEST(TaskAll, GenPanelsSkipsDisabledPanelsAndSharesValues) {
  TaskAll task;
  for (int i = 0; i < 4; ++i) {
    // Only panel 1 is disabled.
    yaml::Node values = yaml::Node::mapping({{"DISABLE_PANEL", i == 1}});
    task.panels.add(DataPanel::get_key(i, "Сохранить как"), values);
  }
  std::vector<int> numbers;
  // With true the disabled panel is left out, giving 0, 2 and 3; the numbers are not closed up.
  // Without the argument all four come back.
  for (const DataPanel& panel : task.gen_panels(true)) numbers.push_back(panel.get_num());
  EXPECT_EQ(numbers, (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(task.gen_panels().size(), 4u);

  // The panel object is a copy, but its values are the same node as the task's, so a write through
  // it shows up in the task.
  DataPanel first = task.gen_panels().front();
  first.values()["PATH"] = "C:\\a";
  EXPECT_EQ(task.panels.find("0 Сохранить как")->at("PATH").as_text(), "C:\\a");
  const TaskAll copy = task;  // a copy holds its own values
  first.values()["PATH"] = "C:\\b";
  // The task now holds "C:\\b" and the copy still "C:\\a", so copying a task must duplicate the
  // values and not share them.
  EXPECT_EQ(copy.panels.find("0 Сохранить как")->at("PATH").as_text(), "C:\\a");
}

TEST(TaskAll, UpdateToDictAndCreationTime) {
  TaskAll task;
  EXPECT_TRUE(task.update("name_module", "tkz"));
  // An unknown field name is reported by the return value, while a known field given a value of
  // the wrong type throws.
  EXPECT_FALSE(task.update("no_such_field", 1));
  EXPECT_THROW(task.update("version", 1), TypeError);
  EXPECT_EQ(task.name_module, "tkz");

  yaml::Node dict = task.to_dict();
  // The keys follow the order of FIELDS.
  EXPECT_EQ(dict.keys(), (std::vector<std::string>(TaskAll::FIELDS.begin(), TaskAll::FIELDS.end())));
  EXPECT_TRUE(dict.at("panels").is_mapping());
  // The dictionary is detached from the task: a write into its source must not reach the task's
  // own.
  dict["source"]["FILE"] = "x";
  EXPECT_TRUE(task.source.empty());

  const std::string time = TaskAll::current_time_text();
  // Date and time to the second take 19 characters, as in 2026-06-26T14:05:09. A dot and six
  // digits of microseconds bring that to 26, and either form is accepted.
  ASSERT_TRUE(time.size() == 19 || time.size() == 26) << time;
  EXPECT_EQ(time[4], '-');
  EXPECT_EQ(time[10], 'T');
  EXPECT_EQ(time[16], ':');
  if (time.size() == 26) {
    EXPECT_EQ(time[19], '.');
  }
}

}  // namespace
}  // namespace velto
