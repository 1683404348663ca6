// A whole command text on a sample model of help/test_rm: every command kind with its exact
// report, the model saved and read back with the changes, and the printout workbook read back.

#include <gtest/gtest.h>

#include "command_fixture.h"
#include "core/text/path_text.h"
#include "core/data/excel_read.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/rastr/rastr_model_formulas/string_command.h"
#include "infrastructure/rastr/rastr_model_formulas/print_parameters.h"

namespace velto::rastr {
namespace {

// The lines run in order on one model, and a condition in braces decides whether its edit applies:
// the winter edit of sel is reported, the summer edit of node 8 is not. The star after 300 repeats
// the edit while the condition holds: pn of node 6 goes 180, 230, 280, 330 and stops, as 330 is no
// longer below 300. The link "12: pn" reads another node, which gives node 7 the value 10 + 52.5 =
// 62.5.
const char* const kText = R"(# правки зимнего максимума
[5: pn=pn*1.1]
изменить [node.na=3: sel=1] {season: зим}
изменить [6: pn=pn+50] {6: pn < 300*}
изменить [7: pn=10 + 12: pn; name=ПС Южная-220]
изменить [8: sta=1] {season: лет}
удалить [g=8]
удалить* [17]
дублировать [g=4: 121]
добавить [node: ny=100; name=ПС Новая; uhom=110; na=1]
добавить [vetv: ip=100; iq=11; r=1; x=10]
изменить ключ* [22: 220]
изменить ключ [13,14: 14,13]
print[1; 5: pn / sechen.ns=1: psech]
снять отметку
дтн
расчет
выход
удалить [11]
)";

class CommandTextRun : public test::SampleModel {};

TEST_F(CommandTextRun, EveryKindReportedSavedAndReloaded) {
  // The print command stores its requests in state shared by the whole process, so requests left
  // by another test would change the row counts checked at the end.
  ManagerPrintParameters::clear();
  const std::string reports = StringCommand::many(rm(), kText);
  // The comparison is exact, so it also fixes what stays silent: the comment line, the summer edit
  // and "выход" add no line. The starred deletion reports each related table on its own line, even
  // when 0 rows went.
  EXPECT_EQ(reports,
            "ПС Северная 220: изменение нагрузки c 60.0 до 66.0\n"
            "node: изменение параметра sel по выборке na=3, значение 1, изменённых строк: 6\n"
            "ПС Центральная 220: изменение нагрузки c 180.0 до 330.0\n"
            "ПС Южная 220: изменение нагрузки c 90.0 до 62.5, ПС Южная-220: изменение name c ПС Южная 220 до ПС "
            "Южная-220\n"
            "В таблице Generator по выборке Num=8 удалено строк: 1\n"
            "В таблице node по выборке ny=17 удалено строк: 1\n"
            "В таблице vetv по выборке ip=17|iq=17 удалено строк: 2\n"
            "В таблице Generator по выборке Node=17 удалено строк: 0\n"
            "В таблице Generator строка g=4 дублирована с ключом 121\n"
            "Добавлен элемент: node: ny=100; name=ПС Новая; uhom=110; na=1\n"
            "Добавлен элемент: vetv: ip=100; iq=11; r=1; x=10\n"
            "Изменение ключа 22 на 220 в таблице node, ссылки True.\n"
            "Изменение ключа 13,14 на 14,13 в таблице vetv, ссылки False.\n"
            "Вывод параметров 1; 5: pn / sechen.ns=1: psech\n"
            "Поле sel обнулено в таблицах: node vetv Generator Load area area2 darea ngroup\n"
            "Выполнен расчет дтн для -25.0°C\n"
            "Выполнен расчет режима");

  const auto saved = dir_ / "out" / "Зимний максимум 2026 (минус 25°C).rg2";
  std::filesystem::create_directories(saved.parent_path());
  rm().fl.save(saved);
  // A second model reads the saved file, so the checks below see what was written to disk and not
  // what the first model still holds in memory.
  RastrModelGOST reloaded(saved);
  reloaded.fl.load();
  const auto get = [&](const std::string& t, const std::string& field, const std::string& sel) {
    return (*reloaded.tb)(t).get_value_column_by_sel(field, sel);
  };
  // The count follows the selection, so select must come first.
  const auto rows = [&](const std::string& t, const std::string& sel) {
    RastrTable table = (*reloaded.tb)(t);
    table.select(sel);
    return table.count();
  };
  // The factor 1.1 has no exact binary form, so this product is compared with a tolerance of a few
  // last bits; 330.0 and 62.5 are exact and compare directly.
  EXPECT_DOUBLE_EQ(as_double(get("node", "pn", "ny=5")), 66.0);
  EXPECT_EQ(get("node", "pn", "ny=6"), Value{330.0});
  EXPECT_EQ(get("node", "pn", "ny=7"), Value{62.5});
  EXPECT_EQ(get("node", "name", "ny=7"), Value{std::string("ПС Южная-220")});
  EXPECT_EQ(rows("Generator", "Num=8"), 0);
  EXPECT_EQ(rows("node", "ny=17"), 0);
  EXPECT_EQ(rows("vetv", "ip=17|iq=17"), 0);
  EXPECT_EQ(get("Generator", "Name", "Num=121"), Value{std::string("ТЭЦ-2 ТГ-1")});
  EXPECT_EQ(get("node", "name", "ny=100"), Value{std::string("ПС Новая")});
  EXPECT_EQ(rows("vetv", "ip=100&iq=11"), 1);
  EXPECT_EQ(rows("node", "ny=22"), 0);
  // The star in "изменить ключ*" carries the new number into the branches, so the ends that named
  // node 22 now name 220.
  EXPECT_GT(rows("vetv", "ip=220|iq=220"), 0);
  EXPECT_EQ(rows("vetv", "ip=14&iq=13"), 1);
  EXPECT_EQ(rows("node", "sel"), 0);
  EXPECT_EQ(rows("node", "ny=11"), 1);  // after "выход" nothing ran

  const auto run_folder = dir_ / "run";
  std::filesystem::create_directories(run_folder);
  // The result folder is a process-wide setting. It is put back before the first ASSERT, which
  // would leave the test early and skip a later restore.
  const auto saved_result = PATHS_WORK.dir_result_date;
  PATHS_WORK.dir_result_date = run_folder;
  ManagerPrintParameters::save_parameters_in_db(run_folder / text::to_path("Данные.db"));
  ManagerPrintParameters::save_parameters_from_db_in_excel(run_folder / text::to_path("Данные.db"));
  PATHS_WORK.dir_result_date = saved_result;
  const DataTable values = read_excel_sheet(run_folder / text::to_path("Вывод параметров РМ.xlsx"), "Value_parameters_1");
  // One print command gives one row.
  ASSERT_EQ(values.row_count(), 1u);
  std::vector<std::string> labels;
  for (const auto& key : values.keys()) labels.push_back(as_text(key.parts().front()));
  EXPECT_EQ(labels.front(), "Unnamed: 0");
  // A column label joins the name of the addressed row with its link, where the colon became an
  // underscore: "5: pn" turns into "5_pn".
  EXPECT_NE(std::find(labels.begin(), labels.end(), "ПС Северная 220 (5_pn)"), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Север – Центр (sechen.ns=1_psech)"), labels.end());
  EXPECT_EQ(read_excel_sheet(run_folder / text::to_path("Вывод параметров РМ.xlsx"), "list_parameters").row_count(), 1u);
}

}  // namespace
}  // namespace velto::rastr
