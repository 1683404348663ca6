/*
 * Keeps the list of text commands and takes apart the parameter text they receive. The registry is
 * built once, on the first get_commands call, and is handed out as const from then on; commands_
 * owns the command objects, while keys_ holds names and aliases pointing at them. The text helpers
 * work in layers: parameters_to_dict drops the comment with delete_comments, then splits the rest
 * into pairs, and its result can feed replace_links_in_dict and dict_get.
 */
#include "infrastructure/rastr/rastr_model_formulas/commands/base.h"

#include <algorithm>
#include <mutex>

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model_formulas/funs_link_replace.h"

namespace velto::rastr {

const Command& CommandRegistry::register_command(std::unique_ptr<Command> command) {
  if (find(command->name())) throw RuntimeError(fmt::format("Команда {} уже зарегистрирована!", command->name()));
  // Taken before the move below: the object stays at its heap address when ownership passes to
  // commands_, so this reference and the pointers in keys_ remain valid, even when the vector
  // grows or the registry is moved.
  const Command& stored = *command;
  commands_.push_back(std::move(command));
  keys_.emplace_back(stored.name(), &stored);
  for (const std::string& alias : stored.aliases()) {
    // The command's own name is already in keys_ here, so an alias equal to it, or repeated in the
    // list, is refused as well.
    if (find(alias)) throw RuntimeError(fmt::format("Алиас команды {} уже зарегистрирован!", alias));
    keys_.emplace_back(alias, &stored);
  }
  return stored;
}

const Command* CommandRegistry::find(std::string_view name) const {
  const auto found = std::find_if(keys_.begin(), keys_.end(), [&](const auto& entry) { return entry.first == name; });
  return found == keys_.end() ? nullptr : found->second;
}

std::vector<std::string> CommandRegistry::keys() const {
  std::vector<std::string> out;
  for (const auto& entry : keys_) out.push_back(entry.first);
  return out;
}

std::vector<std::pair<std::string, std::vector<std::string>>> CommandRegistry::examples() const {
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  for (const auto& command : commands_) out.emplace_back(command->name(), command->example());
  return out;
}

const CommandRegistry& get_commands() {
  static const CommandRegistry registry = [] {
    CommandRegistry r;
    register_calculation_commands(r);
    register_crud_commands(r);
    register_network_commands(r);
    register_utility_commands(r);
    register_validation_commands(r);
    return r;
  }();
  return registry;
}

std::vector<std::pair<std::string, std::vector<std::string>>> COMMANDS_EXAMPLE() { return get_commands().examples(); }

std::pair<std::string, std::string> split_parameters_fun(std::string_view parameters) {
  // Only the first colon divides: "1: pg=10 + 15: pg" gives "1" and "pg=10 + 15: pg", so links on
  // the right keep their colons.
  const std::size_t colon = parameters.find(':');
  if (parameters.empty() || colon == std::string_view::npos) return {};
  return {std::string(text::strip(parameters.substr(0, colon))), std::string(text::strip(parameters.substr(colon + 1)))};
}

std::string delete_comments(std::string_view parameters) {
  // Without "#", find returns npos and substr keeps the whole text.
  return std::string(text::strip(parameters.substr(0, parameters.find('#'))));
}

ParameterDict parameters_to_dict(std::string_view parameters, std::string_view pair_separator,
                                 std::string_view key_separator) {
  const std::string text = delete_comments(parameters);
  ParameterDict out;
  for (const std::string& raw : text::split(text, pair_separator)) {
    const std::string_view piece = text::strip(raw);
    if (piece.empty()) continue;
    // The first separator ends the key, so "sel_vetv=sta=0" gives the key "sel_vetv" and the value
    // "sta=0".
    const std::size_t at = piece.find(key_separator);
    if (at == std::string_view::npos)
      throw ValueError(fmt::format("Ошибка преобразования параметров [{}] в словарь", text));
    std::string key(text::strip(piece.substr(0, at)));
    std::string value(text::strip(piece.substr(at + key_separator.size())));
    const auto same = std::find_if(out.begin(), out.end(), [&](const auto& entry) { return entry.first == key; });
    if (same != out.end())
      same->second = std::move(value);
    else
      out.emplace_back(std::move(key), std::move(value));
  }
  return out;
}

ParameterDict replace_links_in_dict(RastrModel& model, const ParameterDict& mapping) {
  ParameterDict out;
  for (const auto& [key, value] : mapping)
    out.emplace_back(key, value.find(':') != std::string::npos ? replace_links(model, value) : value);
  return out;
}

std::optional<std::string> dict_get(const ParameterDict& mapping, std::string_view name) {
  const auto found = std::find_if(mapping.begin(), mapping.end(), [&](const auto& entry) { return entry.first == name; });
  if (found == mapping.end()) return std::nullopt;
  return found->second;
}

}  // namespace velto::rastr
