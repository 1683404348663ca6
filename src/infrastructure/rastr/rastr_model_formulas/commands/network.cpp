// Network commands: shunt compensation, switches, node to bus, file-name tags and regime settings.

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/text/case.h"
#include "core/text/number_parse.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/base.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/model_functions.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/node_to_bus_order.h"
#include "infrastructure/rastr/rastr_model_formulas/recognize_command.h"
#include "infrastructure/rastr/rastr_model_mixin/name_identified_rm.h"

namespace velto::rastr {
namespace {

// Gives the tag commands access to the file name in its parsed form. The cast yields null when the
// model's name object is of another type, and the command then stops with an error naming the
// file.
NameIdentifiedRM& parsed_name(RastrModel& model, std::string_view command) {
  auto* name = dynamic_cast<NameIdentifiedRM*>(&model.nm());
  if (!name)
    throw TypeError(fmt::format("Команда «{}»: имя файла {} не разобрано на части.", command, model.to_string()));
  return *name;
}

// Passes the node selection on as written. The multi flag becomes the operation's all_devices
// argument, so "СКРМ*" covers all devices and "СКРМ" only the AutoBsh ones.
class SkrmCommand : public Command {
 public:
  SkrmCommand()
      : Command("скрм", {"СКРМ [na=11] # [Выборка в таблице узлы] только узлы с полем «AutoBsh»",
                         "СКРМ* [na=11|na=12] # все узлы с СКРМ, в т.ч. без поля «AutoBsh»"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    return required_function(model_functions().shunt_switching, "BuilderKU.switching", name())(
        model, record.parameters_fun, record.multi);
  }
};

class AddSwitch : public Command {
 public:
  AddSwitch()
      : Command("добавить выключатели",
                {"добавить выключатели [key=3,5] # Добавить выключатели по концам ветви",
                 "добавить выключатели [key=12,22,2; start_ny=1; end=ip]",
                 "добавить выключатели [key=3;sel_vetv=sta=0; start_ny=10] # выключатели в цепи отходящих ветвей"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    // Pairs end at ";" and a key ends at its first "=", so "key=3;sel_vetv=sta=0; start_ny=10"
    // gives key="3", sel_vetv="sta=0" and start_ny="10".
    const ParameterDict parameters = parameters_to_dict(record.parameters_fun);
    return required_function(model_functions().switch_add, "switch_add", name())(model, parameters);
  }
};

class ConvertNodeToBus : public Command {
 public:
  ConvertNodeToBus()
      : Command("преобразовать узел в шину",
                {"преобразовать узел в шину [1: 1=1,2; 10=3,4; 12=3,4] # узел 1 в шину с порядком ветвей",
                 "преобразовать узел в шину [1: 2=1,2; 1=3,4; groupid=10] # groupid для связующих ветвей"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    // Parsing comes first, so a malformed text gets its own format error whether or not the
    // operation is installed. "1: 2=1,2; 1=3,4; groupid=10" gives node 1, bus 2 with "1,2", bus 1
    // with "3,4", and group 10.
    const NodeToBusParameters parameters = parse_node_to_bus(record.parameters_fun, name());
    return required_function(model_functions().convert_node_to_bus, "convert_node_to_bus", name())(
        model, parameters.node, parameters.order.buses, parameters.order.groupid);
  }
};

class AddTag : public Command {
 public:
  AddTag() : Command("добавить тег", {"добавить тег [тег]", "добавить тег [минус 10°C]", "добавить тег [30°C ПЭВТ]"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    return parsed_name(model, name()).add_tag(record.parameters_fun);
  }
};

class DeleteTag : public Command {
 public:
  DeleteTag() : Command("удалить тег", {"удалить тег [тег]", "удалить тег [tср]", "удалить тег [tэкст]"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    NameIdentifiedRM& nm = parsed_name(model, name());
    // Copied before the deletion, as delete_tag may change the name; comparing the two texts
    // afterwards is how a missing tag is noticed.
    const std::string before = nm.get_basename();
    const std::string after = nm.delete_tag(record.parameters_fun);
    // A tag the name does not hold changes nothing; the report must not claim a change.
    if (after == before) return fmt::format("Тег {} не найден в имени файла {}, имя не изменено", record.parameters_fun, after);
    return after;
  }
};

// Writes each name=value pair into row 0 of the com_regim table and reports the old and new
// values. Pairs are handled in turn, so when one fails, those before it have already been written.
// An empty parameter text changes nothing and gives an empty report.
class SettingsComRegim : public Command {
 public:
  SettingsComRegim() : Command("настройки", {"настройки[neb_p = 0.5; it_max = 200; dv_min = 4; dv_max = 4]"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    RastrTable table = (*model.tb)("com_regim");
    std::vector<std::string> parts;
    for (const auto& [field_text, value] : parameters_to_dict(record.parameters_fun)) {
      // The name returned by check_field, not the user's spelling, is used for the column and in
      // the report.
      const std::string field = *table.check_field(field_text);
      Column column = table.cols()(field);
      // Must be read before set_z, since the report shows the value being replaced.
      const Value old = column.z(0);
      Value written = value;
      // A column that is not of string type gets a number: "it_max = 200" is then written as 200.0
      // rather than as the text "200".
      if (!column.type_is_str()) written = text::parse_double(value);
      column.set_z(0, written);
      parts.push_back(fmt::format("параметр {} = {} изменен на {}", field, is_empty(old) ? "None" : as_text(old),
                                  as_text(written)));
    }
    return text::join(parts, "; ");
  }
};

}  // namespace

// Registration order is also listing order. "добавить тег" and "удалить тег" do not clash with
// "добавить" and "удалить", because the registry compares whole names.
void register_network_commands(CommandRegistry& registry) {
  registry.register_command(std::make_unique<SkrmCommand>());
  registry.register_command(std::make_unique<AddSwitch>());
  registry.register_command(std::make_unique<ConvertNodeToBus>());
  registry.register_command(std::make_unique<AddTag>());
  registry.register_command(std::make_unique<DeleteTag>());
  registry.register_command(std::make_unique<SettingsComRegim>());
}

}  // namespace velto::rastr
