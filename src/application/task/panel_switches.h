#pragma once
// Which panel keys are switches (check boxes), and the refusal on loading of a task file whose switch
// holds anything but true or false (1, "да", a list): every part of the program reads a switch as
// yaml::switch_on does, on only for true, so none may read it otherwise than another.

#include <string>
#include <string_view>

#include "core/fs/yaml_node.h"

namespace velto {

class TaskPanels;

// Whether panels store `key` as a switch (a check box of some panel, and nowhere anything else).
bool is_switch_key(std::string_view key);

// ValueError "Файл задания {origin}: в карточке «{panel}» ключ {key} — переключатель …" for the first
// switch whose value is not true or false.
void require_switches(const TaskPanels& panels, std::string_view origin);

}  // namespace velto
