#pragma once
// The text commands: one class per command, registered under its name and aliases, in the fixed
// family order calculation, crud, network, utility, validation. The runner looks names up here; the
// command editor reads the names and the example lines. Command objects hold no state.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::rastr {

class RastrModel;
struct RecognizeCommand;

class Command {
 public:
  Command(std::string name, std::vector<std::string> example, std::vector<std::string> aliases = {})
      : name_(std::move(name)), example_(std::move(example)), aliases_(std::move(aliases)) {}
  virtual ~Command() = default;

  const std::string& name() const { return name_; }
  const std::vector<std::string>& example() const { return example_; }
  const std::vector<std::string>& aliases() const { return aliases_; }
  const std::string& str() const { return name_; }

  // The report line of the command run on the model.
  virtual std::string run(RecognizeCommand& record, RastrModel& model) const = 0;

 private:
  std::string name_;
  std::vector<std::string> example_;
  std::vector<std::string> aliases_;
};

// A command with a check form and a correction form.
class ProcessingCommand : public Command {
 public:
  using Command::Command;
  std::string run(RecognizeCommand& record, RastrModel& model) const final {
    return process(record, model, is_edit_mode());
  }

 protected:
  virtual bool is_edit_mode() const { return false; }
  virtual std::string process(RecognizeCommand& record, RastrModel& model, bool edit) const = 0;
};

// Names and aliases to their commands, and each command's examples, in registration order.
class CommandRegistry {
 public:
  // Fails with "Команда {name} уже зарегистрирована!" or "Алиас команды {alias} уже
  // зарегистрирован!" (a programming fault).
  const Command& register_command(std::unique_ptr<Command> command);

  const Command* find(std::string_view name) const;
  // Every name and alias, in registration order.
  std::vector<std::string> keys() const;
  // COMMANDS_EXAMPLE: each command's name (aliases not included) with its examples.
  std::vector<std::pair<std::string, std::vector<std::string>>> examples() const;
  std::size_t command_count() const { return commands_.size(); }

 private:
  std::vector<std::unique_ptr<Command>> commands_;
  std::vector<std::pair<std::string, const Command*>> keys_;
};

// The registry of this process, filled on first use by the five families in order.
const CommandRegistry& get_commands();
std::vector<std::pair<std::string, std::vector<std::string>>> COMMANDS_EXAMPLE();

// The families, each registering its commands in order.
void register_calculation_commands(CommandRegistry& registry);
void register_crud_commands(CommandRegistry& registry);
void register_network_commands(CommandRegistry& registry);
void register_utility_commands(CommandRegistry& registry);
void register_validation_commands(CommandRegistry& registry);

// Parameter texts as name=value pairs, in order; a later pair with the same name replaces the value.
using ParameterDict = std::vector<std::pair<std::string, std::string>>;

// (selection, value) split at the first ":" and trimmed; two empty texts without a colon.
std::pair<std::string, std::string> split_parameters_fun(std::string_view parameters);
// The text before "#", split into pairs; a piece without the key separator fails with
// "Ошибка преобразования параметров [{parameters}] в словарь".
ParameterDict parameters_to_dict(std::string_view parameters, std::string_view pair_separator = ";",
                                 std::string_view key_separator = "=");
// The text before the first "#", trimmed.
std::string delete_comments(std::string_view parameters);
// The values holding ":" replaced by their link replacement.
ParameterDict replace_links_in_dict(RastrModel& model, const ParameterDict& mapping);
// The value of a name, or nothing.
std::optional<std::string> dict_get(const ParameterDict& mapping, std::string_view name);

}  // namespace velto::rastr
