#pragma once
// The tool buttons of a module window in display order: window id, label, icon file, spacer after.

#include <string_view>

#include "core/enum/enum.h"

namespace velto::gui {

struct ToolButtonSpec {
  int id;
  std::string_view label;
  std::string_view icon;
  bool spacer_after;

  constexpr bool operator==(const ToolButtonSpec&) const = default;
};

// There is no stop button: a run is stopped from its progress panel.
VELTO_RECORD_ENUM(ToolBarID, ToolButtonSpec,
                  (MAIN_MENU, 1, "Главное меню", "main_menu.png", true),
                  (TASK_NEW, 9, "Создать", "now.png", false),
                  (TASK_LOAD, 2, "Открыть", "task_load.png", false),
                  (TASK_SAVE, 3, "Сохранить", "task_save.png", false),
                  (TASK_SAVE_AS, 4, "Сохранить как", "task_save_as.png", true),
                  (OPEN_SET, 5, "Настройки", "open_set.png", true),
                  (INFO, 6, "Справка", "info.png", true),
                  (RUN, 7, "Пуск", "run.png", false));

}  // namespace velto::gui
