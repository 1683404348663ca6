/*
 * Applies the switchings of a combination to the model: it disconnects elements and runs the
 * command texts of their actions. Each text goes through run_automation_text, which checks its
 * lines against the refused commands and the import rule before handing it to the command
 * interpreter. The functions return or store what really had an effect, judged by the answer of
 * the model. perform_element_actions takes its texts from the automation table by scheme number
 * and leaves a summary and the texts on the element.
 */
#include "domain/with_disable/switching.h"

#include <array>
#include <filesystem>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/with_disable/contingency_model.h"
#include "domain/with_disable/loop_parts.h"
#include "domain/with_disable/manager_combination.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/rastr/rastr_model_formulas/recognize_command.h"
#include "infrastructure/rastr/rastr_model_formulas/string_command.h"
#include "infrastructure/rastr/short_key.h"
#include "vocabulary/counter_id/counter_id.h"

namespace velto::contingency {
namespace {

const auto& switching_logger() {
  static const auto log = velto::log::get("velto.domain.with_disable.switching");
  return log;
}

// Commands that write the run's database or rename the model file.
constexpr std::array<std::string_view, 3> REFUSED_COMMANDS{"print", "добавить тег", "удалить тег"};

// The folder the run takes its models from; none when the run has no source.
std::optional<std::filesystem::path> source_folder() {
  // A source that cannot be resolved counts as no source, and import_inside_source then refuses
  // the import.
  try {
    std::filesystem::path path = PATHS_WORK.source_rm.path();
    if (path.empty()) return std::nullopt;
    // The source may be a single model file, in which case its folder is the one that counts.
    if (!std::filesystem::is_directory(path)) path = path.parent_path();
    return std::filesystem::weakly_canonical(path);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The path of an import's parameters ("папка: (path); ..." or "файл: (path); ..."), inside the
// source folder.
bool import_inside_source(const rastr::RecognizeCommand& command) {
  const std::string& parameters = command.parameters_fun;
  const std::size_t colon = parameters.find(':');
  if (colon == std::string::npos) return false;
  // Takes the part between the first colon and the next semicolon and drops one pair of brackets:
  // "папка: (models/a); x" gives "models/a".
  std::string_view rest = text::strip(std::string_view(parameters).substr(colon + 1));
  rest = text::strip(rest.substr(0, rest.find(';')));
  if (rest.size() >= 2 && rest.front() == '(' && rest.back() == ')') rest = text::strip(rest.substr(1, rest.size() - 2));
  const auto folder = source_folder();
  if (rest.empty() || !folder) return false;
  std::filesystem::path target = text::to_path(std::string(rest));
  // A relative path is taken from the source folder, not from the working directory of the
  // process.
  if (target.is_relative()) target = *folder / target;
  // Both paths are normalised before they are compared, so ".." parts inside the target are
  // already worked out: "a/../../b" becomes a path beside the folder and is refused.
  target = std::filesystem::weakly_canonical(target);
  const auto relative = target.lexically_relative(*folder);
  // An empty result means that no relative path exists, for example between two drives, and a
  // leading ".." means that the target lies outside. The folder itself gives "." and passes.
  return !relative.empty() && *relative.begin() != "..";
}

void check_automation_line(std::string_view line) {
  const rastr::RecognizeCommand command(line);
  // A line that is not recognised as a command is let through here and left to the interpreter.
  if (!command.recognised()) return;
  const std::string name(text::strip(command.name_fun));
  bool refused = false;
  for (const auto forbidden : REFUSED_COMMANDS) refused = refused || name == forbidden;
  // An import is the one command judged by its parameters; the others are refused by name alone.
  if (name == "импорт") refused = !import_inside_source(command);
  if (refused) throw ValueError("Недопустимая команда в таблице automation: " + std::string(line));
}

// Prefers the name held in the model's store and falls back to the element's own name when the key
// is not there or the lookup throws.
std::string element_name_in_model(const ContingencyModel& model, const BaseElementCombinations& element) {
  try {
    const auto& names = model.stores().dt.store(*element.table()).name_by_key;
    if (const auto found = names.find(rastr::to_digits(Value{*element.s_key()})); found != names.end())
      return found->second;
  } catch (const std::exception&) {
  }
  return element.dname();
}

}  // namespace

std::string run_automation_text(const ContingencyModel& model, std::string_view text) {
  // The whole text is checked before any of it runs, so a refused line in the middle throws
  // without the lines above it having changed the model.
  for (const std::string& line : text::split_lines(text)) check_automation_line(line);
  return rastr::StringCommand::many(model.rm(), text);
}

std::vector<std::string> disable_elements_in_rm(const ContingencyModel& model, const ManagerCombination& mg_comb) {
  std::vector<std::string> disabled;
  for (const auto& [role, element] : mg_comb.commutator().gen_role_elements()) {
    if (element->not_action()) continue;
    if (!element->table() || !element->index()) {
      VLOG_WARN(switching_logger(), "Элемент {} не имеет таблицы или индекса", element->s_key().value_or(""));
      continue;
    }
    // False means that nothing was switched. Such an element is logged but left out of the
    // returned list, which names just what this call disconnected.
    if (!model.stores().disable_elements(*element->table(), static_cast<long>(*element->index()))) {
      VLOG_INFO(switching_logger(), "Элемент '{}' уже отключен в исходной РМ", element_name_in_model(model, *element));
      continue;
    }
    VLOG_DEBUG(switching_logger(), "Отключен элемент: {}", element->dname());
    disabled.push_back(element->dname());
  }
  return disabled;
}

std::vector<std::string> execute_actions_in_rm(const ContingencyModel& model, const ManagerCombination& mg_comb) {
  std::vector<std::string> performed;
  for (const auto& [role, element] : mg_comb.commutator().gen_role_elements()) {
    if (element->not_action()) continue;
    const auto actions = element->description_actions();
    if (!actions) continue;
    for (const std::string& action : *actions) {
      if (text::strip(action).empty()) continue;
      const std::string result = run_automation_text(model, action);
      // An empty answer means the action is not counted as performed, so the returned list can be
      // shorter than the list of actions.
      if (result.empty()) continue;
      VLOG_DEBUG(switching_logger(), "Выполнено действие: {} -> {}", action, result);
      performed.push_back(action);
    }
  }
  return performed;
}

void perform_element_actions(const ContingencyModel& model, IAutomation* pa, BaseElementCombinations& element) {
  if (!pa || !pa->exist()) throw RuntimeError("Отсутствует таблица automation");
  std::vector<std::string> info;
  std::vector<std::string> descriptions;
  // An element without a scheme gives an empty loop, and the two setters at the end then clear
  // what the element held.
  for (const std::string& number : element.current_scheme().value_or(std::vector<std::string>{})) {
    if (text::strip(number).empty()) continue;
    const auto [names, actions] = pa->scheme_description(std::string(text::strip(number)));
    for (std::size_t k = 0; k < actions.size(); ++k) {
      // Stored before the action runs, so the texts also include actions that gave no result.
      descriptions.push_back(actions[k]);
      const std::string result = run_automation_text(model, actions[k]);
      if (result.empty()) continue;
      model.stores().dt_recovery.test_not_only_sta(result);
      // There may be fewer names than actions. A missing or blank name is replaced by the result,
      // and "-" keeps the action out of the summary: names "-" and "" with results "a" and "b"
      // give "b".
      const std::string name(k < names.size() ? text::strip(names[k]) : std::string_view());
      if (name == "-") continue;
      info.push_back(name.empty() ? result : name);
    }
  }
  element.set_scheme_info(text::join(info, ", "));
  element.set_description_actions(descriptions.empty() ? SchemeList{} : SchemeList{std::move(descriptions)});
}

}  // namespace velto::contingency
