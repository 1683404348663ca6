#pragma once
// Card types for the workspace tests, registered under the class and display names of real panels so
// that the panel-task registry joins them (a real panel registered before a test is put back after
// it), and a plain frame hosting a workspace whose undo snapshots and change marks are counted.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "application/task/task_panels.h"
#include "presentation/gui_fixture.h"
#include "presentation/wx/wx_mixin/mixin_panel_tasks.h"
#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

class wxFrame;

namespace velto::test {

// Display names of the test types.
inline constexpr const char* REQUIRED_TEXT = "Изменение РМ (в текстовом формате)";
inline constexpr const char* SELECTION = "Контролируемые элементы";
inline constexpr const char* PATH_LIST = "Создать PDF";
inline constexpr const char* RESULT = "Расчёты в табличном виде";
inline constexpr const char* FOLDER_TASKS = "Выполнить задания из папки";

// The registered type of that display name.
const gui::PanelType& test_type(const std::string& name);

// Enters the given panel types while it lives; the types of the same class names that they displaced
// come back afterwards.
class ScopedPanelTypes {
 public:
  explicit ScopedPanelTypes(std::vector<gui::PanelType> types);
  ~ScopedPanelTypes();
  ScopedPanelTypes(const ScopedPanelTypes&) = delete;
  ScopedPanelTypes& operator=(const ScopedPanelTypes&) = delete;

 private:
  std::vector<gui::PanelType> displaced_;
};

class WorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  gui::ManagerPanels& manager() { return *workspace->manager_tasks(); }
  gui::PanelTask& card(std::size_t index) { return *manager().tasks.at(index); }
  gui::PanelTask& insert(const std::string& name, int position = -1) {
    return manager().insert_task_by_class(test_type(name), position);
  }
  // The cards' display names, or their notes when `notes`.
  std::vector<std::string> names() const;
  std::vector<std::string> notes();
  void set_note(gui::PanelTask& card, const std::string& note);
  // Layout index of the card's window in the task area.
  int layout_index(const gui::PanelTask& card) const;
  void reset_counts() { undo_count = dirty_count = 0; }
  // Forty selection cards, each with its own note and count; `change` adjusts card i's values.
  TaskPanels forty_cards(const std::function<void(int, yaml::Node&)>& change = {});
  // Whether every card whose window meets the visible part of the task area is built.
  bool cards_in_view_built() const;

  wxFrame* frame = nullptr;
  std::unique_ptr<gui::MixinAddTask> workspace;
  int undo_count = 0;
  int dirty_count = 0;

 private:
  std::unique_ptr<ScopedPanelTypes> test_types_;
};

}  // namespace velto::test
