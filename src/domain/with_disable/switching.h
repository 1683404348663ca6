#pragma once
// Switching a combination on the model: its elements off, the actions of their schemes performed,
// and, for a replay, the action texts stored with the elements run again. Action texts come from
// the model's automation tables, outside data: every line is checked before it runs.

#include <string>
#include <string_view>
#include <vector>

namespace velto::contingency {

class ContingencyModel;
class ManagerCombination;
class BaseElementCombinations;
class IAutomation;

// Switches off the combination's elements that are not scheme-tag elements; the names of those it
// switched off.
std::vector<std::string> disable_elements_in_rm(const ContingencyModel& model, const ManagerCombination& mg_comb);
// Runs the stored action texts of the elements; the texts that gave a result.
std::vector<std::string> execute_actions_in_rm(const ContingencyModel& model, const ManagerCombination& mg_comb);
// Performs the automation records of the element's current scheme, filling its scheme info and
// action descriptions. RuntimeError "Отсутствует таблица automation" without usable records.
void perform_element_actions(const ContingencyModel& model, IAutomation* pa, BaseElementCombinations& element);
// The action text run as text commands, after each line is checked; ValueError "Недопустимая
// команда в таблице automation: {line}" for a line that writes the run's database, renames the
// model file or imports from outside the run's source folder.
std::string run_automation_text(const ContingencyModel& model, std::string_view text);

}  // namespace velto::contingency
