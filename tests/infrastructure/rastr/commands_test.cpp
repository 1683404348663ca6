// The commands one by one on the sample model: calculations, row edits, tags, settings, marks,
// load characteristics, and the commands whose work is provided elsewhere (their parsing, and the
// error that names the missing operation).

#include <gtest/gtest.h>

#include "command_fixture.h"
#include "core/error/error.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/model_functions.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/node_to_bus_order.h"
#include "infrastructure/rastr/rastr_model_formulas/string_command.h"
#include "infrastructure/rastr/rastr_model_formulas/recognize_command.h"
#include "scripted_rastr.h"

namespace velto::rastr {
namespace {

using velto::test::error_of;

// Runs one command line at a time on a freshly loaded sample, so edits build up within a test but
// do not pass from one test to the next.
class Commands : public test::SampleModel {
 protected:
  std::string run(const std::string& line) { return StringCommand::one(line, rm()); }
  // Counts the rows that match a selection; the table handle is local, and its selection must be
  // set before count is asked.
  long rows(const std::string& table_name, const std::string& selection) {
    RastrTable t = table(table_name);
    t.select(selection);
    return t.count();
  }
};

// The bracket gives the temperature. With no bracket, or with text that is not a number, the
// command falls back to -25.0 and does not fail. The calculation of the regime is recognised with
// "ё" and with "е".
TEST_F(Commands, Calculations) {
  EXPECT_EQ(run("дтн [-10]"), "Выполнен расчет дтн для -10.0°C");
  EXPECT_EQ(run("дтн [10.5]"), "Выполнен расчет дтн для 10.5°C");
  EXPECT_EQ(run("дтн"), "Выполнен расчет дтн для -25.0°C");
  EXPECT_EQ(run("дтн [abc]"), "Выполнен расчет дтн для -25.0°C");
  EXPECT_EQ(run("расчёт"), "Выполнен расчет режима");
  EXPECT_EQ(run("расчет"), "Выполнен расчет режима");
}

// This test needs a plain RastrModel with scripted answers, so it does not use the sample fixture
// and has to set and reset the shared templates and messages itself.
TEST(RegimeCommand, DivergenceKeepsTheReportAndWarns) {
  velto::test::TempDir dir;
  RastrFile::patterns = test::shipped_templates();
  CalcMessagesCollector::clear();
  RastrModel rm(dir / "m.rg2", true);
  auto& scripted = test::install_scripted_rastr(rm);
  rm.fl.new_file("rg2");
  // Both scripted answers report a failed calculation. The command still returns its normal report
  // with the warning appended, and one message reaches the collector.
  scripted.rgm_answers = {1, 1};
  EXPECT_EQ(StringCommand::one("расчет", rm), "Выполнен расчет режима. Предупреждение: Расчет режима не сошелся.");
  EXPECT_EQ(CalcMessagesCollector::count(), 1u);
  // The steady-state commands refuse a plain model.
  EXPECT_EQ(error_of<TypeError>([&] { StringCommand::one("дтн", rm); }),
            "Команда «дтн» выполняется только для моделей установившегося режима, а не RastrModel.");
  // There is no fixture teardown here, so messages and templates left behind would leak into the
  // tests that follow.
  CalcMessagesCollector::clear();
  RastrFile::patterns.reset();
}

TEST_F(Commands, RowCommands) {
  // A single number is a node key and a pair is a branch key, whose omitted np is taken as 0. The
  // star makes the deletion of node 1 also remove its 2 branches and 3 generators. Reports of one
  // key are split by line breaks, those of different keys by a comma.
  EXPECT_EQ(run("удалить* [1; 2,3]"),
            "В таблице node по выборке ny=1 удалено строк: 1\nВ таблице vetv по выборке ip=1|iq=1 удалено строк: 2\n"
            "В таблице Generator по выборке Node=1 удалено строк: 3, В таблице vetv по выборке ip=2&iq=3&np=0 удалено "
            "строк: 1");
  EXPECT_EQ(rows("Generator", "Node=1"), 0);
  EXPECT_EQ(run("удалить* [area.na=2]"), "В таблице area по выборке na=2 удалено строк: 1");
  // Deleting an area with the star does not reach its nodes: the 7 nodes of area 2 stay.
  EXPECT_EQ(rows("node", "na=2"), 7);

  EXPECT_EQ(run("дублировать [g=4: 121]"), "В таблице Generator строка g=4 дублирована с ключом 121");
  EXPECT_EQ(value("Generator", "Name", "Num=121"), Value{std::string("ТЭЦ-2 ТГ-1")});
  EXPECT_EQ(run("изменить ключ* [5: 50]"), "Изменение ключа 5 на 50 в таблице node, ссылки True.");
  // With the star the branch ends follow the node to its new number, so the 3 branches are found
  // under 50.
  EXPECT_EQ(rows("vetv", "ip=50|iq=50"), 3);

  EXPECT_EQ(run("добавить [node: ny=100; name=ПС 1.2; uhom=110; pn=1,5]"),
            "Добавлен элемент: node: ny=100; name=ПС 1.2; uhom=110; pn=1,5");
  // The stored value depends on the field, while the report repeats the typed text. In the name
  // the point becomes a comma, "ПС 1.2" to "ПС 1,2"; in the number pn the comma is read as a
  // decimal point, "1,5" to 1.5.
  EXPECT_EQ(value("node", "name", "ny=100"), Value{std::string("ПС 1,2")});
  EXPECT_EQ(value("node", "pn", "ny=100"), Value{1.5});
  // A value may be a link: "6: pn" is read from node 6, so Tc becomes 180.0, while the report
  // keeps the link as written.
  EXPECT_EQ(run("добавить [area: na=7; name=Новый; no=1; Tc=6: pn]"), "Добавлен элемент: area: na=7; name=Новый; no=1; Tc=6: pn");
  EXPECT_EQ(value("area", "Tc", "na=7"), Value{180.0});
  // A colon inside a value marks a link, so the part before it is taken for a row key and
  // rejected. The length 40 counts bytes, and a Cyrillic letter takes two in UTF-8, so the
  // compared part ends at the opening quote before the key.
  EXPECT_EQ(error_of<TypeError>([&] { run("добавить [node: ny=101; name=Промплощадка: 1 сш]"); }).substr(0, 40),
            std::string("Ошибка формата ключа 'Промплощадка'.").substr(0, 40));
  // Table names without a key address whole tables, hence the empty selection in the report. The
  // first 50 bytes cover just the start of the report for vetv.
  EXPECT_EQ(run("изменить [vetv; area; area2; darea: Tc=0]").substr(0, 50),
            std::string("vetv: изменение параметра Tc по выборке , значение 0").substr(0, 50));
}

TEST_F(Commands, NetworkAndUtilityCommands) {
  // The report gives the old and the new value of each setting. The new number is printed as a
  // fraction, 200.0, though the field reads back as the integer 200.
  EXPECT_EQ(run("настройки[neb_p = 0.5; it_max = 200]"),
            "параметр neb_p = 0.1 изменен на 0.5; параметр it_max = 100 изменен на 200.0");
  EXPECT_EQ(as_int(table("com_regim").cols()("it_max").z(0)), 200);
  EXPECT_EQ(error_of<ValueError>([&] { run("настройки[nope=1]"); }), "В таблице com_regim отсутствует поле nope.");

  // Adding the same tag twice gives the same report, and the single removal below is enough to
  // clear it from the name.
  EXPECT_EQ(run("добавить тег [тег]"), run("добавить тег [тег]"));
  const std::string tagged = rm().nm().get_basename();
  EXPECT_NE(tagged.find("тег"), std::string::npos);
  const std::string untagged = run("удалить тег [тег]");
  EXPECT_EQ(untagged, rm().nm().get_basename());
  EXPECT_EQ(rm().nm().get_basename().find("тег"), std::string::npos);
  // A tag that is not in the name is reported as text, not raised as an error, and the name stays
  // as it was.
  EXPECT_EQ(run("удалить тег [нет]"),
            "Тег нет не найден в имени файла " + rm().nm().get_basename() + ", имя не изменено");

  run("изменить [node.na=1; vetv: sel=1]");
  // The marks were set on nodes of area 1, so a reset that kept to this selection would miss them;
  // the zero count below shows that the command covers the whole table.
  table("node").select("na=2");  // a narrowed selection left behind
  EXPECT_EQ(run("снять отметку"), "Поле sel обнулено в таблицах: node vetv Generator Load area area2 darea ngroup");
  EXPECT_EQ(rows("node", "sel"), 0);
  EXPECT_EQ(rows("vetv", "sel"), 0);

  EXPECT_EQ(run("схн [na=1]"), "Добавлены СХН по выборке: na=1");
  // Node 5 matches the selection na=1 and gets characteristic 1, while node 6 is outside it and
  // keeps 0.
  EXPECT_EQ(value("node", "nsx", "ny=5"), Value{std::int64_t{1}});
  EXPECT_EQ(value("node", "nsx", "ny=6"), Value{std::int64_t{0}});
  EXPECT_EQ(run("выход"), "выход");
}

TEST_F(Commands, OperationsProvidedElsewhereFailByNameUntilInstalled) {
  ModelFunctions& f = model_functions();
  // This copy is put back at the end, because the emptied set would otherwise stay in force for
  // later tests.
  const ModelFunctions installed = f;
  f = ModelFunctions{};
  const std::pair<std::string, std::string> missing[] = {
      {"сечение [ns= 1; p_new= 1500.5; method= pn]", "loading_section"},
      {"анализ [-]", "NetworkAnalysis.network_analysis"},
      {"эквивалент [sel_eq=na=3]", "EquivalentNetworks.equivalence"},
      {"СКРМ* [na=11|na=12]", "BuilderKU.switching"},
      {"добавить выключатели [key=3,5]", "switch_add"},
      {"преобразовать узел в шину [1: 1=1,2]", "convert_node_to_bus"},
      {"текст [node: name]", "CheckParameters.txt_field_right"},
      {"импорт [файл: (x.rg2); таблица: node; тип:2; поле: pn; выборка:]", "txt_import_rm"},
      {"проверка схемы [NGV]", "CheckParameters.delete_empty_row_in_table"},
      {"исправление напряжений", "CheckParameters.rated_voltage"},
      {"проверка генераторов [na=1]", "CheckParameters.frame_gen"},
      {"проверка ветвей", "CheckParameters.frame_vetv_n_it"},
      {"задать допустимые напряжения [na=1: umax]", "CheckParameters.voltage_fix_frame"},
  };
  for (const auto& [line, function] : missing) {
    // The expected name comes from the command parser itself, so the table above pairs a command
    // line with its function and does not repeat the name.
    const std::string name = RecognizeCommand(line).name_fun;
    EXPECT_EQ(error_of<NotImplementedError>([&] { run(line); }),
              "Команда «" + name + "» не выполнена: функция " + function + " не подключена.")
        << line;
  }
  EXPECT_EQ(run("проверка схемы"), "");  // no letters: nothing to check, nothing needed

  ParameterDict seen;
  f.loading_section = [&](RastrModel&, const ParameterDict& p) {
    seen = p;
    // A false result means the operation was not carried out, which turns the report into "не
    // выполнено".
    return false;
  };
  EXPECT_EQ(run("сечение [ns=2; p_new= pmax; method= pg]"), "Изменение мощности в сечении [ns=2; p_new= pmax; method= pg] не выполнено");
  // Parameters arrive as trimmed texts: "p_new= pmax" gives "pmax", with no attempt to turn it
  // into a number.
  EXPECT_EQ(seen, (ParameterDict{{"ns", "2"}, {"p_new", "pmax"}, {"method", "pg"}}));
  // The mark "?" differs from the expected empty text, so the check below fails if the function is
  // never called. A dash in the command stands for no selection and arrives as "".
  std::string selection = "?";
  f.network_analysis = [&](RastrModel&, const std::string& s) { selection = s; };
  EXPECT_EQ(run("анализ [-]"), "Выполнен анализ сети");
  EXPECT_EQ(selection, "");
  EXPECT_EQ(run("анализ [na=1]"), "Выполнен анализ сети и выборка отключаемых элементов [na=1].");
  std::vector<std::string> calls;
  f.delete_empty_row_in_table = [&](RastrModel&, const std::string& t, const std::string&, bool del) {
    calls.push_back(t + (del ? "+" : "-"));
    return t == "node" ? std::string("найдено") : std::string();
  };
  // These searches answer with empty text, as the call for Generator does, and empty answers add
  // nothing: the report is the single "найдено" from node.
  for (auto* search : {&f.search_unnecessary_vetv, &f.search_unnecessary_node, &f.search_unnecessary_gen})
    *search = [](RastrModel&, bool) { return std::string(); };
  EXPECT_EQ(run("исправление схемы [gN]"), "найдено");
  // The plus shows that the correcting form passes true for deletion. The order is node, then
  // Generator, although the letters were typed as "gN".
  EXPECT_EQ(calls, (std::vector<std::string>{"node+", "Generator+"}));
  f = installed;
}

TEST(NodeToBusParameters, BranchOrder) {
  // The number before the first colon is the node, the rest are bus entries. Bus 1 appears twice
  // and the later entry wins, with its zero np dropped: "5,6,0" becomes "5,6". In "3 , 4, 2 хвост"
  // the spaces and the trailing word go, leaving "3,4,2", and groupid is kept apart from the
  // buses.
  const NodeToBusParameters p = parse_node_to_bus("1: 1=1,2; 10=3,4; 12 = 3 , 4, 2 хвост; groupid = 10; 1=5,6,0", "к");
  EXPECT_EQ(p.node, 1);
  EXPECT_EQ(p.order.buses, (std::vector<std::pair<std::int64_t, std::string>>{{1, "5,6"}, {10, "3,4"}, {12, "3,4,2"}}));
  EXPECT_EQ(p.order.groupid, 10);
  EXPECT_EQ(parse_branch_order("GROUPID=7").groupid, 7);
  const std::string name = "преобразовать узел в шину";
  // Each faulty text has its own message: no text, a node that is not a whole number, no branch
  // order after the colon, and an entry with one number where at least ip and iq are needed.
  EXPECT_EQ(error_of<ValueError>([&] { parse_node_to_bus("", name); }),
            "Не указаны параметры для команды 'преобразовать узел в шину'");
  EXPECT_EQ(error_of<ValueError>([&] { parse_node_to_bus("x: 1=1,2", name); }),
            "Неверный номер узла «x» в команде «преобразовать узел в шину»: ожидается целое число.");
  EXPECT_EQ(error_of<ValueError>([&] { parse_node_to_bus("1:", name); }),
            "Не указан порядок ветвей в команде преобразовать узел в шину.");
  EXPECT_EQ(error_of<ValueError>([&] { parse_node_to_bus("1: 2=1", name); }),
            "Ошибка формата в \"2=1\". Ожидается: номер_шины=ip,iq или номер_шины=ip,iq,np");
}

}  // namespace
}  // namespace velto::rastr
