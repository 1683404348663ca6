// Row commands: delete, change key, edit fields, duplicate and add rows.

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/base.h"
#include "infrastructure/rastr/rastr_model_formulas/recognize_command.h"
#include "infrastructure/rastr/short_key.h"
#include "infrastructure/rastr/rastr_model_formulas/short_key_tables.h"

namespace velto::rastr {
namespace {

// The logger is fetched on the first call and kept for later ones.
const auto& crud_logger() {
  static const auto log = velto::log::get("velto.infrastructure.rastr.rastr_model_formulas.commands.crud");
  return log;
}

// Lets unpack_keys break the parameter text into table selections and deletes them one by one. The
// multi flag matters only for the "node" table, where it picks del_node_everywhere; selections in
// other tables go through del_row with or without it. In the example "удалить* [1; 2,4]" the node
// takes the first path and the branch the second.
class Delete : public Command {
 public:
  Delete()
      : Command("удалить", {"удалить [1; 3,4,1; Num=8; g=9] # Удалить: узел 1, ветвь 3,4,1 и генераторы 8 и 9",
                            "удалить* [1; 2,4] # Удалить: узел 1 с отходящими ветвями и генераторами; и ветвь 2,4,0",
                            "удалить [area.na=2] # Удалить район 2 из таблицы area",
                            "удалить [graph_node.ny=100] # Удалить: узел с графики"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    // A blank parameter is refused before unpack_keys, so the deletion cannot start without a
    // stated selection.
    if (text::strip(record.parameters_fun).empty())
      throw ValueError("Не указаны параметры для выполнения команды 'удалить'");
    // Gathers one report per selection in the order unpack_keys hands them over; the callback
    // holds it by reference, and the texts are joined after the last deletion.
    std::vector<std::string> reports;
    unpack_keys(record.parameters_fun, [&](const KeySelection& target) {
      if (record.multi && target.table == "node")
        reports.push_back(model.tb->del_node_everywhere(target.selection));
      else
        reports.push_back((*model.tb)(target.table).del_row(target.selection));
    });
    return text::join(reports, ", ");
  }
};

// Splits the text at the first colon into the present key and the new one: "10,20: 20,10" gives
// "10,20" and "20,10". The multi flag goes straight to edit_key, which does the change and
// supplies the report.
class EditKey : public Command {
 public:
  EditKey()
      : Command("изменить ключ",
                {"изменить ключ [10: 20] # Изменить ключ узла",
                 "изменить ключ* [10: 20] # Изменить ключ узла с изменением ключевого поля в других таблицах",
                 "изменить ключ [10,20: 20,10] # Поменять начало и конец ветви",
                 "изменить ключ*[na=11: 1] # Поменять номер района в таблице area, и прочих связанных"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    const auto [key, new_key] = split_parameters_fun(record.parameters_fun);
    return model.skey->edit_key(key, new_key, record.multi);
  }
};

// Passes the selection and the assignments on to cor as two texts. Because the split is at the
// first colon, an expression may hold links with colons of its own: "1: pg=10 + 15: pg" becomes
// the selection "1" and the assignment "pg=10 + 15: pg". Several tables before the colon, as in
// "vetv; node: disable=0", stay together in the selection.
class Edit : public Command {
 public:
  Edit()
      : Command("изменить",
                {"изменить [3: name=Промплощадка: 1 сш 110 кВ]  # переименовать узел 3",
                 "изменить [node.na=11; vetv: sel=1] # Отметить узлы в таблице узлы района 11 и все ветви ",
                 "изменить [vetv; area; area2; darea: Tc=0] # Обнулить температуру ",
                 "изменить [1,2: i_dop=0; i_dop_av=0; i_dop_ob=0;i_dop_ob_av=0; n_it=0; n_it_av=0 ] # Доп токи ветви "
                 "1,2",
                 "изменить [1,2: r=0; x=0; b=0; ktr=0; groupid=0] # Параметры ветви 1,2",
                 "изменить [1: umin=0; umax=0; umin_av=0; umax_av=0] # Доп напряжения узла 1",
                 "изменить [1: uhom=0; vzd=0; qmin=0; qmax=0; bsh=0; nsx=0] # Параметры узла 1",
                 "изменить [Load.Num=1: P=0; Q=0; nsx=0; Pmin=0; Pmax=0] # Параметры нагрузки 1",
                 "изменить [g=1: P=0; Pmin=0; Pmax=0; NumPQ=0] # Параметры генератора 1",
                 "изменить [ns=1: pmin=; pmax=] # Параметры сечения 1",
                 "изменить [vetv; node: disable=0; control=0; repair_scheme=; disable_scheme=;double_repair_scheme=]",
                 "изменить [Generator: disable=0; repair_scheme=; disable_scheme=; double_repair_scheme=]",
                 "изменить[node.npa=1: pn = pn * 0.8; qn = qn * 0.8] # изменить нагрузку территории 1",
                 "изменить [1: pg=10 + 15: pg] # Значению pg узла 1 присвоить значение 10 + pg узла 15",
                 "изменить [1: pn = (10.5 + 2: pn + g=7: P + Load.Num=5: P) * uhom]",
                 "изменить [1,2: x = (10.5 + 15,16,2: r) * ip.uhom]"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    const auto [keys, assignments] = split_parameters_fun(record.parameters_fun);
    // The right half is empty both when there is no colon and when nothing follows it. Searching
    // for the colon singles out the second case, such as "1:", and gives it a message of its own.
    if (record.parameters_fun.find(':') != std::string::npos && assignments.empty())
      throw ValueError(fmt::format("После двоеточия в блоке [...] должны быть назначения полей в формате "
                                   "«имя_поля=значение» (несколько пар — через «;»). Сейчас правая часть пуста.\n"
                                   "Параметры команды: [{}]",
                                   record.parameters_fun));
    VLOG_INFO(crud_logger(), "Функция изменения значений. Выборка: {}. Значение: {}.", keys, assignments);
    // Stays empty unless the condition belongs to the cycle. With cycle_condition set, cor
    // receives the condition text and the flag; otherwise the condition is removed from the
    // record, which the caller sees afterwards because the record is passed by reference.
    std::string condition;
    if (record.cycle_condition)
      condition = record.conditions.value_or("");
    else
      record.conditions.reset();  // the runner has evaluated it
    // When cor returns no report, the command's report line is empty.
    return model.skey->cor(keys, assignments, condition, record.cycle_condition, true).value_or("");
  }
};

// The left half is the key of the row to copy and the right half the key of the copy: "15,20:
// 2,2,1" gives "15,20" and "2,2,1". Both stay texts here; copy_row_by_key interprets them.
class Duplicate : public Command {
 public:
  Duplicate()
      : Command("дублировать", {"дублировать [15: 2] # Дублировать узел 15 и задать ему ключ (ny) 2",
                                "дублировать [15,20: 2,2,1] # Дублировать ветвь 15,20 и задать ей ключ (ip,iq,np) 2,2,1",
                                "дублировать [g=12: 121] # Дублировать генератор 12 и задать ему ключ (Num) 121",
                                "дублировать [Load.Num=3: 121]"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    const auto [key, new_key] = split_parameters_fun(record.parameters_fun);
    return model.skey->copy_row_by_key(key, new_key);
  }
};

// Reads the table name before the first colon and the field values after it. For "area: na=2;
// name=x" the table is "area" and the fields are na="2" and name="x". A field given twice appears
// once, with its last value.
class Add : public Command {
 public:
  Add()
      : Command("добавить",
                {"добавить [node: ny=; name=; uhom=; sta=; pn=; qn=; na=; npa=; nsx=; pg=; qg=;vzd=; qmin=; qmax=; "
                 "bsh=]",
                 "добавить [vetv: ip=; iq=; np=; dname=; x=; r=; b=; ktr=; groupid=; sta=]",
                 "добавить [Generator: Num=; Name=; Node=; P=; Q=; Pmin=; Pmax=; NumPQ=; sta=]",
                 "добавить [Load: Num=; Name=; Node=; P=; Q=; Pmin=; Pmax=; nsx=; sta=]",
                 "добавить [area: na=; name=; no=; Tc=]", "добавить [area2: npa=; name=; Tc=]",
                 "добавить [darea: no=; name=; Tc=]", "добавить [ngroup: nga=; name=]",
                 "добавить [graphikIT: Num=; Tc=; Idop=]", "добавить [graphik2: Num=; P=; Qmin=; Qmax=]",
                 "добавить [sechen: ns=; name=; pmin=; pmax=; sta=]"}) {}
  std::string run(RecognizeCommand& record, RastrModel& model) const override {
    const auto [table_name, assignments] = split_parameters_fun(record.parameters_fun);
    // The comment is cut and the pairs are split before links are replaced, so a link is looked up
    // inside one value only. All links are resolved before add_row is called.
    const ParameterDict values = replace_links_in_dict(model, parameters_to_dict(assignments));
    std::vector<std::pair<std::string, Value>> fields;
    // Values go on as text, with no conversion by column type at this point; a field written as
    // "name=" is passed with an empty text rather than left out.
    for (const auto& [field, value] : values) fields.emplace_back(field, value);
    (*model.tb)(table_name).add_row(fields);
    // The report quotes the parameters as the user wrote them, with links unresolved and any
    // comment still in place.
    return fmt::format("Добавлен элемент: {}", record.parameters_fun);
  }
};

}  // namespace

// The order here fixes the order of these commands in the registry's key and example lists.
void register_crud_commands(CommandRegistry& registry) {
  registry.register_command(std::make_unique<Delete>());
  registry.register_command(std::make_unique<EditKey>());
  registry.register_command(std::make_unique<Edit>());
  registry.register_command(std::make_unique<Duplicate>());
  registry.register_command(std::make_unique<Add>());
}

}  // namespace velto::rastr
