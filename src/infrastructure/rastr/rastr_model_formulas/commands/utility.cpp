// Utility commands: clearing marks, text clean-up, load characteristics, parameter printout,
// import and exit.

#include <algorithm>

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/base.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/model_functions.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/reset_selection.h"
#include "infrastructure/rastr/rastr_model_formulas/recognize_command.h"
#include "infrastructure/rastr/rastr_model_formulas/print_parameters.h"

namespace velto::rastr {
namespace {

// Calls reset_selection without a table list, so the whole model is walked. The names it returns
// are joined into the message and show which tables had a sel field, not how many marks were set.
class Sel0 : public Command {
 public:
  Sel0() : Command("снять отметку", {"снять отметку"}) {}
  std::string run(RecognizeCommand&, RastrModel& model) const override {
    return "Поле sel обнулено в таблицах: " + text::join(reset_selection(model), " ");
  }
};

class Text : public Command {
 public:
  Text() : Command("текст", {"текст [node: name, dname; vetv: dname; Generator: Name; Load: Name] "}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    // The result of the call is dropped: the message below is the same whether or not a single
    // text changed.
    required_function(model_functions().txt_field_right, "CheckParameters.txt_field_right", name())(
        model, record.parameters_fun);
    return "Исправлены пробелы, заменены английские буквы на русские.";
  }
};

class SHN : public Command {
 public:
  SHN() : Command("схн", {"СХН", "СХН [na=11]"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    // The parameter text is both the row selection and the tail of the message; it is passed on
    // unparsed.
    model.tb->shn(record.parameters_fun);
    return "Добавлены СХН по выборке: " + record.parameters_fun;
  }
};

class Print : public Command {
 public:
  Print()
      : Command("print", {"print[2,4: r; x; b  /  2; 5: pn; qn  /  sechen.ns=2: psech]",
                          "print[Load.Num=3; Load.Num=3: P; Q]"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    // Only hands the text over; the returned line repeats the request and holds no values from the
    // model.
    ManagerPrintParameters::add(model, std::string_view(record.parameters_fun));
    return "Вывод параметров " + record.parameters_fun;
  }
};

class Import : public Command {
 public:
  Import()
      : Command("импорт", {"импорт [папка: (I:\\МДП); таблица: node; тип:2; поле: pn, qn; выборка:]",
                           "импорт [файл: (I:\\pp.rg2); таблица: node, vetv; тип:2; поле: sel,sta; выборка: sel]"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    // Only the first colon splits, so later ones stay in the description. "папка: (I:\МДП);
    // таблица: node" gives the kind "папка" and the description "(I:\МДП); таблица: node".
    const std::size_t colon = record.parameters_fun.find(':');
    // Without a colon the count is npos and substr takes the whole text as the kind.
    const std::string kind(text::strip(std::string_view(record.parameters_fun).substr(0, colon)));
    // The npos test is needed because npos + 1 wraps to 0, which would repeat the whole text as
    // the description.
    const std::string description =
        colon == std::string::npos ? std::string() : std::string(text::strip(record.parameters_fun.substr(colon + 1)));
    return required_function(model_functions().txt_import_rm, "txt_import_rm", name())(model, kind, description);
  }
};

class Break : public Command {
 public:
  Break() : Command("выход", {"выход"}) {}
  // Touches neither the record nor the model; the returned word is its sole effect.
  std::string run(RecognizeCommand&, RastrModel&) const override { return "выход"; }
};

}  // namespace

std::vector<std::string> reset_selection(RastrModel& model, const std::vector<std::string>& tables) {
  // An empty list means all tables, so a caller whose own filter found nothing must not call this
  // expecting no change.
  const std::vector<std::string> names = tables.empty() ? model.tb->names() : tables;
  std::vector<std::string> cleared;
  for (const std::string& name : names) {
    RastrTable table = (*model.tb)(name);
    const auto fields = table.cols().filter_names();
    // The field name is matched exactly. A table without it is skipped before calc_sel and stays
    // out of the result.
    if (std::find(fields.begin(), fields.end(), "sel") == fields.end()) continue;
    table.calc_sel("", "sel", std::int64_t{0});
    // The name is added even if every mark was already 0, as the old values are not looked at.
    cleared.push_back(name);
  }
  return cleared;
}

// The classes above have internal linkage, so a new command must be added here to be reachable.
// The registry receives ownership of each object.
void register_utility_commands(CommandRegistry& registry) {
  registry.register_command(std::make_unique<Sel0>());
  registry.register_command(std::make_unique<Text>());
  registry.register_command(std::make_unique<SHN>());
  registry.register_command(std::make_unique<Print>());
  registry.register_command(std::make_unique<Import>());
  registry.register_command(std::make_unique<Break>());
}

}  // namespace velto::rastr
