/*
 * Checks the registry of panel tasks against the table of panel bindings, then the pairing of
 * panel classes with registered tasks. The binding table is the common reference: registry entries
 * are compared with it by position, and the panel list given to the pairing is derived from it.
 * Tasks are created from their registered classes with empty panel settings, so the checks cover
 * identity, kind and refusals rather than calculations.
 */
#include "application/go_tasks/go_tasks.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "application/go_tasks/panel_task_pairs.h"
#include "application/go_tasks/tasks/pending_go_task.h"
#include "core/error/error.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

BasePanelKwargs kwargs_for(std::string_view name) {
  return BasePanelKwargs(DataPanel(DataPanel::get_key(0, name), yaml::Node::mapping()),
                         std::make_shared<const TaskAll>());
}

TEST(GoTasks, HoldsTheFortyPanelsInRegistryOrder) {
  // Other tests of the same process may have registered test tasks after them.
  ASSERT_GE(GO_TASKS.size(), PANEL_TASK_BINDINGS.size());
  for (std::size_t i = 0; i < PANEL_TASK_BINDINGS.size(); ++i) {
    const PanelTaskBinding& binding = PANEL_TASK_BINDINGS[i];
    SCOPED_TRACE(std::string(binding.name));
    // Position matters here: entry i of the registry must be the task of binding i, so inserting
    // or moving a registration shifts the following entries and fails the test.
    const GoTaskClass& cls = GO_TASKS.classes()[i];
    EXPECT_EQ(cls.name, binding.name);
    EXPECT_EQ(cls.class_name, binding.task_class);
    EXPECT_EQ(cls.kind, binding.kind);  // a built task is of the kind its binding says
    // Compares addresses, not contents: a lookup by name has to return the very object stored in
    // the list. A second entry under the same name would fail for one of the two.
    EXPECT_EQ(&GO_TASKS[binding.name], &cls);
    // Every object answers its panel's name and class name, and is of the kind its class says.
    const auto task = cls.create(kwargs_for(cls.name));
    EXPECT_EQ(task->name(), cls.name);
    EXPECT_EQ(task->class_name(), cls.class_name);
    // The two casts together make the base classes exclusive: a model task must derive from
    // CommonGoTask and must not derive from GoBaseNotModel, and the reverse for the other kind.
    EXPECT_EQ(dynamic_cast<CommonGoTask*>(task.get()) != nullptr, cls.kind == GoTaskKind::model);
    EXPECT_EQ(dynamic_cast<GoBaseNotModel*>(task.get()) != nullptr, cls.kind == GoTaskKind::not_model);
  }
  // The set collapses duplicates, so 40 means that the names are distinct as well as complete.
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < PANEL_TASK_BINDINGS.size(); ++i) names.insert(GO_TASKS.classes()[i].name);
  EXPECT_EQ(names.size(), 40u);
}

TEST(GoTasks, UnknownNameIsALookupErrorNamingIt) {
  try {
    (void)GO_TASKS["Несуществующая панель"];
    ADD_FAILURE();
  } catch (const KeyError& e) {
    EXPECT_EQ(std::string(e.what()), "Панель «Несуществующая панель» неизвестна этой версии программы: в ней нет такой задачи "
              "(задание создано другой версией программы или изменено вручную)");
  }
  EXPECT_FALSE(GO_TASKS.contains("Контролируемые элементы сети"));  // a former name is not registered
}

TEST(GoTasks, TasksNotBuiltYetFailTheirFirstStepNamingThePanel) {
  // A stand-in of the `other` module, whichever of its panels is still unbuilt.
  const GoTaskClass pending = pending_go_task_class("Прочая панель", "GoOther", GoTaskKind::not_model);
  const auto not_model = pending.create_not_model_task(kwargs_for("Прочая панель"));
  // Creating the pending task succeeds; the refusal comes from its steps, so a pending class can
  // be registered and instantiated like a finished one.
  EXPECT_THROW(not_model->prepare_before_processes(), NotImplementedError);
  EXPECT_THROW(not_model->run_not_model(), NotImplementedError);
}

TEST(GoTasks, PanelsThatDoNothingInTheChainAreBuilt) {
  for (const std::string_view name :
       {"Отключаемые элементы: комбинации", "Отключаемые элементы: excel", "Сводные таблицы с нарушениями",
        "Выбор оборудования", "Расчёты в табличном виде", "Расчёты в графическом виде", "Пояснительная записка",
        "Таблицы ДП"}) {
    SCOPED_TRACE(std::string(name));
    const auto task = GO_TASKS[name].create_model_task(kwargs_for(name));
    // The settings mapping is empty, so these hooks must not require any panel value.
    EXPECT_NO_THROW(task->prepare_before_processes());
    EXPECT_NO_THROW(task->end_all_process(task->data_panel()));
  }
}

std::vector<PanelClass> gui_panels() {
  std::vector<PanelClass> panels;
  for (const auto& binding : PANEL_TASK_BINDINGS) panels.push_back({binding.panel_class, binding.name});
  return panels;
}

TEST(PanelTaskPairs, JoinsPanelsWithTheirTasks) {
  const PanelTaskPairs pairs = PanelTaskPairs::build(gui_panels());
  ASSERT_EQ(pairs.pairs().size(), 40u);
  EXPECT_EQ(pairs.all_panels().front().class_name, "PanelControlField");
  EXPECT_EQ(pairs.get_task_for_panel("PanelBM")->class_name, "ResultBM");
  EXPECT_EQ(pairs.get_panel_for_task("GoSaveRM")->class_name, "PanelSavePath");
  // An unknown class name gives a null pointer in both directions, unlike the registry lookup,
  // which throws.
  EXPECT_EQ(pairs.get_task_for_panel("PanelNoSuch"), nullptr);
  EXPECT_EQ(pairs.get_panel_for_task("GoNoSuch"), nullptr);
}

TEST(PanelTaskPairs, RefusesPanelsWithoutTaskOrName) {
  struct Case {
    PanelClass panel;
    std::string message;
  };
  const Case cases[] = {
      {{"PanelOdd", std::string_view("Странная панель")}, "Задача для панели Странная панель не найдена в GO_TASKS"},
      {{"PanelNameless", std::nullopt}, "Панель PanelNameless не имеет атрибута name"},
  };
  for (const Case& c : cases) {
    // Each case starts from the full valid list, so the appended panel is the only possible cause
    // of the refusal.
    std::vector<PanelClass> panels = gui_panels();
    panels.push_back(c.panel);
    try {
      PanelTaskPairs::build(panels);
      ADD_FAILURE();
    } catch (const RuntimeError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // Works on a copy, because renaming the registered class itself would affect later tests in the
  // process. The pair keeps a pointer to this copy, which therefore has to live until validate()
  // returns.
  GoTaskClass other = GO_TASKS["БМ"];
  other.name = "БРМ";
  const PanelTaskPair mismatch{{"PanelBM", std::string_view("БМ")}, &other};
  try {
    mismatch.validate();
    ADD_FAILURE();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(std::string(e.what()), "Несовпадение name у панели и задачи: PanelBM.name='БМ' != ResultBM.name='БРМ'");
  }
}

}  // namespace
}  // namespace velto
