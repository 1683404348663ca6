// The pre-run checks over a table of task cases: which questions and alerts come, in which order,
// and whether the run may start, with scripted answers.

#include "application/checks/checking_task.h"

#include <gtest/gtest.h>

#include "application/task/task_all.h"
#include "core/text/path_text.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

using Shown = ScriptedDialogs::Shown;

// Ends every expected question. The alerts in the table lack it, because they refuse the run
// without asking.
constexpr const char* kGo = "\n\nВсе равно продолжить выполнение?";
// The three titles tell the causes apart: kTask for a missing source path or an empty panel list,
// kSet for a choice of panels that does not fit together, kPanel for a gap inside one panel.
constexpr const char* kTask = "Ошибка в задании";
constexpr const char* kSet = "Ошибка выбора заданий";
constexpr const char* kPanel = "Ошибка содержания панели";

// `values` and `disabled` may be left out, so a panel can be given by its type alone; the empty
// mapping applies only when `values` is left out.
struct Panel {
  std::string type;
  yaml::Node values = yaml::Node::mapping();
  bool disabled = false;
};

yaml::Node flags(std::initializer_list<std::pair<const char*, yaml::Node>> entries) {
  yaml::Node node = yaml::Node::mapping();
  for (const auto& [key, value] : entries) node.set(key, value);
  return node;
}

// The path stands under a key named like the source type. A case below sets the type to FILE but
// fills FOLDER, and the path counts as missing.
yaml::Node folder_source() { return flags({{"SOURCE_TYPE", "FOLDER"}, {"FOLDER", "/модели"}}); }

// `mark` becomes the task's module name, which decides the checks that apply: a task without
// panels raises a question under "edit" and "other" but none under "static".
TaskAll make_task(const std::string& mark, const std::vector<Panel>& panels, yaml::Node source = folder_source()) {
  TaskAll task;
  task.name_module = mark;
  task.source = std::move(source);
  int number = 0;
  for (const auto& panel : panels) {
    // `panel` is const, so the switch is added to a local node.
    yaml::Node values = panel.values;
    values.set("DISABLE_PANEL", panel.disabled);
    // The running number keeps panels of one type apart and in order: БРМ, БМ, БМ, БРМ become "0
    // БРМ", "1 БМ", "2 БМ", "3 БРМ". Without it the duplicates that some cases test would share
    // one key.
    task.panels.add(std::to_string(number++) + " " + panel.type, values);
  }
  return task;
}

// `answers` are used up in the order of the questions, and every row gives as many answers as it
// expects in `asked`. Rows with an alert have no answers and do not pass. The last three members
// have defaults, so most rows can stop at `asked`.
struct Case {
  std::string name;
  TaskAll task;
  std::vector<bool> answers;
  bool passes;
  std::vector<Shown> asked;
  std::vector<Shown> alerts = {};
  // The setting as a user might type it. Outer blanks do not count: "   " is treated as no path,
  // and " /нет/inkscape " appears in the question without them.
  std::string inkscape = "";
  // With no path set, an Inkscape found through PATH is enough to avoid the question.
  bool inkscape_on_search_path = false;
};

class PreRunChecks : public ::testing::Test {
 protected:
  // USER is shared by the whole process and the table overwrites its path for every case, so the
  // value is kept here and put back in TearDown, also after a failed expectation.
  void SetUp() override { saved_inkscape_ = USER.general.inkscape_path; }
  void TearDown() override { USER.general.inkscape_path = saved_inkscape_; }

  std::string saved_inkscape_;
  test::TempDir dir_;
};

// Meets the check for controlled elements, so that a case using it gets as far as the check it is
// about.
const Panel kControl{"Контролируемые элементы", flags({{"FIELD_CONTROL", true}})};
// Has one table chosen, which satisfies both the check for result content and the check of the
// tables panel itself.
const Panel kTablesI{"Расчёты в табличном виде", flags({{"I", true}})};

// Compares titles, full texts and order of all dialogs, so a reworded message or a swapped check
// fails here as well as a wrong verdict. A new check needs a row that triggers it, and may add
// questions to rows that now expect none.
TEST_F(PreRunChecks, TableOfTasks) {
  // The file stays empty: for a path that is set, it is enough that the file exists.
  const std::string inkscape_file = (dir_ / "inkscape").string();
  test::write_file(inkscape_file, "");
  // A search path without Inkscape, and one with it.
  const std::filesystem::path bare = dir_ / "bare";
  const std::filesystem::path with_inkscape = dir_ / "bin";
  std::filesystem::create_directories(bare);
  std::filesystem::create_directories(with_inkscape);
  // Both spellings are written so that the search can succeed on Windows, where programs carry an
  // extension, and elsewhere.
  for (const char* name : {"inkscape", "inkscape.exe"}) {
    test::write_file(with_inkscape / name, "#!/bin/sh\n");
    // Adds the execute right, so that a search that accepts only executable files finds it too.
    std::filesystem::permissions(with_inkscape / name, std::filesystem::perms::owner_all);
  }
  // The std::string is needed here and in the rows below: a literal and kGo are both plain
  // character pointers, which cannot be added.
  const std::string no_control = std::string("Не выбраны контролируемые элементы") + kGo;
  // Yes to every question lets the run start, and No ends the checks at once: the row with No at
  // the missing source never reaches the questions about its bare tables panel. Switched-off
  // panels are passed over, so a second БМ that is off is no duplicate, while a task with all
  // panels off counts as having no result content. In the row about merging PDFs the first panel
  // has a path, the second is off and the third does not merge, so the alert comes from the
  // fourth. SAVE_DXF set to true is what makes drawings need Inkscape.
  const std::vector<Case> cases = {
      {"calc: only drawings of models, without docx",
       make_task("calc", {{"Рисунки РМ", flags({{"SAVE_DXF", false}})}}),
       {},
       true,
       {}},
      {"calc: БРМ alone", make_task("calc", {{"БРМ"}}), {}, true, {}},
      {"calc: tables without controlled elements, then the tables panel itself",
       make_task("calc", {{"Расчёты в табличном виде", flags({{"SECTION_IN_OTHER", true}})}}),
       {true, true},
       true,
       {{kSet, no_control}, {kPanel, std::string("Не выбраны таблицы [Расчёты в табличном виде]") + kGo}}},
      {"calc: the table of allowed values needs no result panel",
       make_task("calc",
                 {{"Контролируемые элементы", flags({{"FIELD_CONTROL", true}, {"TABLE_ALLOWED_VALUES", true}})}}),
       {},
       true,
       {}},
      {"calc: no result panel",
       make_task("calc", {kControl}),
       {true},
       true,
       {{kSet, std::string("Не выбрано содержание результатов расчетов") + kGo}}},
      {"calc: two БМ and two БРМ",
       make_task("calc", {{"БРМ"}, {"БМ"}, {"БМ"}, {"БРМ"}}),
       {},
       false,
       {},
       {{kSet,
         "В разделе «Результаты расчетов» каждая панель может быть включена только в одном экземпляре (отключённые не "
         "учитываются).\n\nСледующие панели включены более одного раза:\n\n  • БМ\n  • БРМ\n\nОставьте включённым не "
         "более одного экземпляра каждой из них."}}},
      {"calc: a second БМ switched off does not count",
       make_task("calc", {{"БМ"}, {"БМ", {}, true}, {"БРМ"}}),
       {},
       true,
       {}},
      {"calc: every panel switched off",
       make_task("calc", {{"БМ", {}, true}, {"Расчёты в табличном виде", {}, true}}),
       {false},
       false,
       {{kSet, std::string("Не выбрано содержание результатов расчетов") + kGo}}},
      {"calc: drawings of situations without an outage panel",
       make_task("calc", {kControl, {"Расчёты в графическом виде", flags({{"SAVE_DXF", false}})}}),
       {true},
       true,
       {{kSet, std::string(
                   "Для создания рисунков в DOCX нужен расчёт СРС.\nДобавьте панель «Отключаемые элементы: комбинации» "
                   "или «Отключаемые элементы: excel».") +
                   kGo}}},
      {"calc: a combinations panel with nothing chosen asks twice, scheme types first",
       make_task("calc", {kControl, kTablesI, {"Отключаемые элементы: комбинации", flags({{"FIELD_DISABLE", false}})}}),
       {true, true},
       true,
       {{kPanel, std::string("Не выбраны сочетания [Отключаемые элементы: комбинации]") + kGo},
        {kPanel, std::string("Не выбраны отключаемые элементы [Отключаемые элементы: комбинации]") + kGo}}},
      {"calc: No at the first question stops every later one",
       make_task("calc", {{"Расчёты в табличном виде"}}, yaml::Node::mapping()),
       {false},
       false,
       {{kTask, std::string("Не задан путь к источнику РМ.") + kGo}}},
      {"edit: a source kind without its path",
       make_task("edit", {{"Сохранить как"}}, flags({{"SOURCE_TYPE", "FILE"}, {"FOLDER", "/модели"}})),
       {true},
       true,
       {{kTask, std::string("Не задан путь к источнику РМ.") + kGo}}},
      {"edit: no panels at all",
       make_task("edit", {}),
       {true},
       true,
       {{kTask, std::string("Задания не выбраны.") + kGo}}},
      {"edit: drawings of models in docx without an Inkscape path",
       make_task("edit", {{"Рисунки РМ", flags({{"SAVE_DXF", true}})}}),
       {true},
       true,
       {{kPanel, std::string("Для сохранения рисунков в docx укажите путь к Inkscape.exe в настройках (вкладка "
                             "«Общие»). [Рисунки РМ]") +
                     kGo}},
       {},
       "   "},
      {"edit: drawings of models in docx with no Inkscape path but Inkscape on the search path",
       make_task("edit", {{"Рисунки РМ", flags({{"SAVE_DXF", true}})}}),
       {},
       true,
       {},
       {},
       "",
       true},
      {"edit: an Inkscape path that names nothing",
       make_task("edit", {{"Рисунки РМ", flags({{"SAVE_DXF", true}})}}),
       {true},
       true,
       {{kPanel, std::string("Файл Inkscape не найден по указанному пути: /нет/inkscape. Проверьте настройки (вкладка "
                             "«Общие»). [Рисунки РМ]") +
                     kGo}},
       {},
       " /нет/inkscape "},
      {"edit: an Inkscape path that exists",
       make_task("edit", {{"Рисунки РМ", flags({{"SAVE_DXF", true}})}}),
       {},
       true,
       {},
       {},
       inkscape_file},
      {"tkz: short-circuit drawings whose panel does not store ONLY_RM_FOR_GRAPHICS",
       make_task("tkz", {{"Расчёт ТКЗ (рисунки)", flags({{"SAVE_DXF", true}})}}),
       {},
       true,
       {}},
      {"tkz: short-circuit drawings in docx without Inkscape",
       make_task("tkz", {{"Расчёт ТКЗ (рисунки)", flags({{"SAVE_DXF", true}, {"ONLY_RM_FOR_GRAPHICS", false}})}}),
       {false},
       false,
       {{kPanel, std::string("Для сохранения рисунков в docx укажите путь к Inkscape.exe в настройках (вкладка "
                             "«Общие»). [Расчёт ТКЗ (рисунки)]") +
                     kGo}}},
      {"tkz: two tables panels and two notes: only the first alert",
       make_task("tkz", {{"Расчёт ТКЗ (таблицы)"},
                         {"Расчёт ТКЗ (таблицы)"},
                         {"Пояснительная записка (ТКЗ)"},
                         {"Пояснительная записка (ТКЗ)"}}),
       {},
       false,
       {},
       {{kSet,
         "Панель «Расчёт ТКЗ (таблицы)» включена более одного раза.\n\nДля запуска оставьте включённым только "
         "один экземпляр панели."}}},
      {"other: no source question", make_task("other", {{"Создать PDF"}}, yaml::Node::mapping()), {}, true, {}},
      {"other: merging into one PDF without its path is refused",
       make_task("other",
                 {{"Создать PDF", flags({{"MERGE_INTO_ONE", true}, {"SAVE_PATH", "/итог/a.pdf"}})},
                  {"Создать PDF", flags({{"MERGE_INTO_ONE", true}, {"SAVE_PATH", " "}}), true},
                  {"Создать PDF", flags({{"MERGE_INTO_ONE", false}})},
                  {"Создать PDF", flags({{"MERGE_INTO_ONE", true}})}},
                 yaml::Node::mapping()),
       {},
       false,
       {},
       {{kPanel, "Включено «Сохранить в один PDF файл», но не задан путь для сохранения объединённого файла. "
                 "Укажите путь объединённого PDF файла. [Создать PDF]"}}},
      {"other: no panels",
       make_task("other", {}, yaml::Node::mapping()),
       {false},
       false,
       {{kTask, std::string("Задания не выбраны.") + kGo}}},
      {"static: never checked", make_task("static", {}, yaml::Node::mapping()), {}, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    USER.general.inkscape_path = c.inkscape;
    // Replaces PATH for this pass of the loop, so an Inkscape installed on the machine cannot
    // change the outcome.
    const test::ScopedEnv search_path("PATH", text::path_text(c.inkscape_on_search_path ? with_inkscape : bare));
    // New dialogs for each case, so that what was asked and the unused answers of one case do not
    // reach the next.
    auto dialogs = std::make_shared<ScriptedDialogs>(true, false);
    for (const bool answer : c.answers) dialogs->push_answers({answer});
    // Has to be a named object: a temporary would be gone at the end of this statement, before the
    // checks run.
    const InstalledDialogs installed(dialogs);
    // The check must run before the two comparisons, which read what it showed. EXPECT lets a
    // failing case report all three and the loop go on to the remaining rows.
    EXPECT_EQ(checking_task_all(c.task), c.passes);
    EXPECT_EQ(dialogs->asked(), c.asked);
    EXPECT_EQ(dialogs->warnings(), c.alerts);
  }
}

}  // namespace
}  // namespace velto
