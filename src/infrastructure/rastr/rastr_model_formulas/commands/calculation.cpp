// Calculation commands: permissible currents, regime, section loading, network analysis and
// equivalencing.

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/base.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/model_functions.h"
#include "infrastructure/rastr/rastr_model_formulas/recognize_command.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto::rastr {
namespace {

// "дтн" and "анализ" need the file-name temperature and the network analysis of a steady-state model.
RastrModelGOST& steady_state_model(RastrModel& model, std::string_view command) {
  // The pointer form of the cast gives null for another model type, which lets the error name both
  // the command and the actual model class.
  auto* gost = dynamic_cast<RastrModelGOST*>(&model);
  if (!gost)
    throw TypeError(fmt::format("Команда «{}» выполняется только для моделей установившегося режима, а не {}.", command,
                                model.class_name()));
  return *gost;
}

// A sign, digits and at most one decimal point.
bool reads_as_number(std::string_view text) {
  // A leading sign is skipped, then every character must be a digit or the single point. "+10.5"
  // and "5." pass; "10,5", "1e3" and a second point fail. The digit flag rejects an empty text, a
  // lone sign and a lone point.
  std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  bool digit = false, point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9')
      digit = true;
    else if (text[i] == '.' && !point)
      point = true;
    else
      return false;
  }
  return digit;
}

// Takes the temperature from the parameter when it reads as a number, otherwise from the model.
// The same variable feeds both the calculation and the report, so the report names the temperature
// that was used.
class DTN : public Command {
 public:
  DTN()
      : Command("дтн", {"дтн [10] # Расчет дтн для 10°C", "дтн # Расчет дтн для температуры, указанной в имени файла",
                        "# Если в таблицах ветви, районы, территории, объединения заполнено поле «Tc», тооно будет "
                        "расчетным"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    RastrModelGOST& gost = steady_state_model(model, name());
    const std::string parameter(text::strip(record.parameters_fun));
    TemperatureValue temperature = gost.temperature;
    // A parameter that is not a plain number raises no error: the temperature held by the model
    // stays in force, just as with an empty parameter.
    if (reads_as_number(parameter)) temperature = text::parse_double(parameter);
    gost.calc_dtn(temperature_value(temperature));
    return fmt::format("Выполнен расчет дтн для {}°C", temperature_text(temperature));
  }
};

class RGM : public Command {
 public:
  RGM() : Command("расчёт", {"расчёт", "расчет"}, {"расчет"}) {}
  std::string run(RecognizeCommand&, RastrModel& model) const override {
    if (model.rgm("Command")) return "Выполнен расчет режима";
    // The report stays the same for the user's scripts, but a diverged regime must not read as success.
    const std::string warning = "Расчет режима не сошелся.";
    // The collector gets the warning under the model's text, in addition to the report line
    // returned below.
    CalcMessagesCollector::add(CATEGORY_WARNING, model.to_string(), warning);
    return "Выполнен расчет режима. Предупреждение: " + warning;
  }
};

// Turns the parameter text into pairs and leaves their meaning to the installed operation; "ns=2;
// p_new= pmax" arrives as ns="2" and p_new="pmax". A target that was not reached is only reported,
// not thrown.
class Section : public Command {
 public:
  Section()
      : Command("сечение", {"сечение [ns= 1; p_new= 1500.5; method= pn]", "сечение [ns=2; p_new= pmax; method= pg]"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    const ParameterDict parameters = parameters_to_dict(record.parameters_fun);
    const bool reached = required_function(model_functions().loading_section, "loading_section", name())(model, parameters);
    return fmt::format("Изменение мощности в сечении [{}] {}", record.parameters_fun,
                       reached ? "выполнено успешно." : "не выполнено");
  }
};

class Analysis : public Command {
 public:
  Analysis() : Command("анализ", {"анализ", "анализ [na=1]"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    // Called for its check alone: a model of another type is refused before the analysis starts,
    // and the returned reference is not needed.
    steady_state_model(model, name());
    std::string selection(text::strip(record.parameters_fun));
    // A lone "-" counts as no selection, so it gives the same analysis and the same short report
    // as an empty parameter.
    if (selection == "-") selection.clear();
    required_function(model_functions().network_analysis, "NetworkAnalysis.network_analysis", name())(model, selection);
    if (selection.empty()) return "Выполнен анализ сети";
    return fmt::format("Выполнен анализ сети и выборка отключаемых элементов [{}].", record.parameters_fun);
  }
};

class Equivalent : public Command {
 public:
  Equivalent() : Command("эквивалент", {}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    const ParameterDict parameters = parameters_to_dict(record.parameters_fun);
    // An absent sel_eq or sel_test is passed on as an empty text, so this command does not itself
    // insist on either name.
    return required_function(model_functions().equivalence, "EquivalentNetworks.equivalence", name())(
        model, dict_get(parameters, "sel_eq").value_or(""), dict_get(parameters, "sel_test").value_or(""));
  }
};

}  // namespace

// The order of these calls is the order in which CommandRegistry::keys and examples list the
// commands.
void register_calculation_commands(CommandRegistry& registry) {
  registry.register_command(std::make_unique<DTN>());
  registry.register_command(std::make_unique<RGM>());
  registry.register_command(std::make_unique<Section>());
  registry.register_command(std::make_unique<Analysis>());
  registry.register_command(std::make_unique<Equivalent>());
}

}  // namespace velto::rastr
