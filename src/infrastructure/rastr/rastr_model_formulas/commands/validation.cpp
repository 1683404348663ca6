// Validation commands: checks and corrections of scheme, voltages, generators and branches.

#include "core/text/case.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/base.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/model_functions.h"
#include "infrastructure/rastr/rastr_model_formulas/recognize_command.h"

namespace velto::rastr {
namespace {

// Shared body of the checking and correcting scheme commands. They differ in the del flag alone,
// so a new part added here takes effect in both.
class WithScheme : public Command {
 public:
  using Command::Command;

 protected:
  // The parts run in the order v, n, g whatever the order of the letters.
  std::string process_scheme(RecognizeCommand& record, RastrModel& model, bool del) const {
    // Letters are looked up, not parsed: case does not matter, a repeated letter runs its part
    // once, and other characters are ignored. "NGV" and "vgn" do the same work, while a text
    // without v, n or g runs nothing and reports nothing.
    const std::string letters = text::to_lower(record.parameters_fun);
    ModelFunctions& f = model_functions();
    std::vector<std::string> findings;
    // Empty findings are dropped so that the joined report has no blank lines.
    const auto add = [&](std::string finding) {
      if (!finding.empty()) findings.push_back(std::move(finding));
    };
    // Rows with zero key fields go through the same del flag as the search that follows, so
    // checking and correcting cover the same selections.
    const auto empty_rows = [&](const char* table, const char* selection) {
      add(required_function(f.delete_empty_row_in_table, "CheckParameters.delete_empty_row_in_table", name())(
          model, table, selection, del));
    };
    if (letters.find('v') != std::string::npos) {
      // Both ends must be zero: a branch with ip=0 and iq=5 is not matched by this selection.
      empty_rows("vetv", "ip=0&iq=0");
      add(required_function(f.search_unnecessary_vetv, "CheckParameters.search_unnecessary_vetv", name())(model, del));
    }
    // The node part comes after the branch part, so in correcting mode it sees the model as the
    // branch part left it.
    if (letters.find('n') != std::string::npos) {
      empty_rows("node", "ny=0");
      add(required_function(f.search_unnecessary_node, "CheckParameters.search_unnecessary_node", name())(model, del));
    }
    // Runs last, after any changes made to branches and nodes.
    if (letters.find('g') != std::string::npos) {
      empty_rows("Generator", "Num=0");
      add(required_function(f.search_unnecessary_gen, "CheckParameters.search_unnecessary_gen", name())(model, del));
    }
    return text::join(findings, "\n");
  }
};

class CheckingScheme : public WithScheme {
 public:
  CheckingScheme() : WithScheme("проверка схемы", {"проверка схемы [ngv]", "проверка схемы [nv]"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    // del is false for every part, the empty rows included.
    return process_scheme(record, model, false);
  }
};

class CorrectionScheme : public WithScheme {
 public:
  CorrectionScheme() : WithScheme("исправление схемы", {"исправление схемы [nvg]"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    // del is true for every part, so asking for "v" alone limits the correction to the vetv table.
    return process_scheme(record, model, true);
  }
};

// Common to the voltage check and its correction. The base class calls process and supplies edit;
// this class only forwards it with the selection text, so both commands accept the same
// parameters.
class WithVoltage : public ProcessingCommand {
 public:
  using ProcessingCommand::ProcessingCommand;

 protected:
  std::string process(RecognizeCommand& record, RastrModel& model, bool edit) const override {
    return required_function(model_functions().rated_voltage, "CheckParameters.rated_voltage", name())(
        model, record.parameters_fun, edit);
  }
};

class CheckU : public WithVoltage {
 public:
  CheckU()
      : WithVoltage("проверка напряжений",
                    {"проверка напряжений [na=11] # проверка uhom, umin, umin_av, umax, выборка в таблице узлы",
                     "проверка напряжений # проверка всех узлов"}) {}
};

class EditU : public WithVoltage {
 public:
  EditU()
      : WithVoltage("исправление напряжений",
                    {"исправление напряжений [na=11] # исправить uhom, umin, umin_av, umax, выборка в таблице узлы",
                     "исправление напряжений # исправить uhom, umin, umin_av, umax  всех узлов"}) {}

 protected:
  // Apart from the name and the examples, this is all that sets the command apart from CheckU,
  // which keeps the mode of the base class.
  bool is_edit_mode() const override { return true; }
};

// Same arrangement as WithVoltage, for generators: one process body, with the mode chosen by the
// derived class.
class WithGenerator : public ProcessingCommand {
 public:
  using ProcessingCommand::ProcessingCommand;

 protected:
  std::string process(RecognizeCommand& record, RastrModel& model, bool edit) const override {
    return required_function(model_functions().frame_gen, "CheckParameters.frame_gen", name())(
        model, record.parameters_fun, edit);
  }
};

class CheckGenerator : public WithGenerator {
 public:
  CheckGenerator()
      : WithGenerator("проверка генераторов",
                      {"проверка генераторов # P > Pmin, P < Pmax, наличие NumPQ в таблице graphik2",
                       "проверка генераторов [na=11] # выборка в таблице узлы"}) {}
};

class CorrectGenerator : public WithGenerator {
 public:
  CorrectGenerator() : WithGenerator("исправление генераторов", {"исправление генераторов", "исправление генераторов [na=1]"}) {}

 protected:
  // Turns the check into a correction; CheckGenerator has no such override.
  bool is_edit_mode() const override { return true; }
};

// Derives from Command directly and overrides run: frame_vetv_n_it takes no edit flag, so there is
// no mode to choose.
class CheckBranch : public Command {
 public:
  CheckBranch() : Command("проверка ветвей", {"проверка ветвей [na=11] # n_it и n_it_av в graphikIT, выборка в узлах"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    return required_function(model_functions().frame_vetv_n_it, "CheckParameters.frame_vetv_n_it", name())(
        model, record.parameters_fun);
  }
};

class SetLimitationU : public Command {
 public:
  SetLimitationU()
      : Command("задать допустимые напряжения", {"задать допустимые напряжения [na=1: umax, umax_av, umin, umin_av]"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    // The text carries a row selection and a field list, as in "na=1: umax, umin", where na=1
    // picks the rows. The parts are passed on separately, the selection first.
    const auto [selection, fields] = split_parameters_fun(record.parameters_fun);
    return required_function(model_functions().voltage_fix_frame, "CheckParameters.voltage_fix_frame", name())(
        model, selection, fields);
  }
};

}  // namespace

// Only the concrete commands are registered; WithScheme, WithVoltage and WithGenerator are shared
// bases. A check and its correction are separate entries, so each needs its own line.
void register_validation_commands(CommandRegistry& registry) {
  registry.register_command(std::make_unique<CheckingScheme>());
  registry.register_command(std::make_unique<CorrectionScheme>());
  registry.register_command(std::make_unique<CheckU>());
  registry.register_command(std::make_unique<EditU>());
  registry.register_command(std::make_unique<CheckGenerator>());
  registry.register_command(std::make_unique<CorrectGenerator>());
  registry.register_command(std::make_unique<CheckBranch>());
  registry.register_command(std::make_unique<SetLimitationU>());
}

}  // namespace velto::rastr
