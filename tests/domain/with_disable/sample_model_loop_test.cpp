// The combination loop over a marked sample model of help/test_rm: the example workbook
// "Пример УР.xlsx" through the workbook strategy and the marks of the model through the
// marked-elements strategy, with the recording doubles.

#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "domain/with_disable/make_disable.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "infrastructure/table_DB/srs_changes_collector.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "loop_doubles.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto::contingency::test {
namespace {

class SampleLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    rastr::RastrFile::patterns = rastr::test::shipped_templates();
    work_database::set_path_source([path = dir_ / "Данные.db"] { return path; });
    SRSChangesCollector::clear();
    CounterID::init({"rm_id", "comb_id", "action_id"});
    CounterID::set_id("rm_id", 1);
    load(rastr::test::copy_sample(dir_.path(), {".rg2"}));
    // The in-service records of the model's automation table, as the devices answer for them.
    pa_.records["1"] = {{"ОН ПС Северная 110", "-"}, {"[11: pn=80]", "[16: pn=200]"}};
    pa_.records["2"] = {{"Деление на ПС Центральная 110"}, {"[14,15,1: sta=1]"}};
  }
  void load(const std::filesystem::path& path) {
    rm_ = std::make_unique<rastr::RastrModelGostCalc>(path);
    rm_->fl.load();
    rm_->dt.save_date_tables();
    rm_->dt_recovery.save_date_tables();
    model_ = std::make_unique<ContingencyModel>(*rm_);
  }
  void TearDown() override {
    SRSChangesCollector::clear();
    work_database::set_path_source(nullptr);
    rastr::RastrFile::patterns.reset();
  }

  void run_example(RecordingParts& parts) {
    yaml::Node panel = yaml::Node::mapping();
    panel.set("PATH_XL", text::path_text(velto::test::source_root() / "help" / text::to_path("Пример УР.xlsx")));
    panel.set("SHEETS", "*");
    disable_class().at("Отключаемые элементы: excel")(*model_, "calc", info_, &pa_, parts)->execute(panel);
  }

  std::vector<std::string> names(const RecordingParts& parts) const {
    std::vector<std::string> out;
    for (const auto& record : parts.records) out.push_back(std::to_string(record.comb_id) + " " + record.name);
    return out;
  }

  velto::test::TempDir dir_;
  std::unique_ptr<rastr::RastrModelGostCalc> rm_;
  std::unique_ptr<ContingencyModel> model_;
  MapAutomation pa_;
  SaveInfo info_{dir_ / "Данные.db"};
};

TEST_F(SampleLoop, ExampleWorkbookThroughTheWorkbookStrategy) {
  RecordingParts parts{DataTable{}};
  velto::test::LogCapture log;
  run_example(parts);
  EXPECT_EQ(names(parts), (std::vector<std::string>{
                              "1 Нормальная схема сети.",
                              "2 АО ВЛ 500 кВ ГРЭС-1 - ПС Северная.",
                              "3 АО ВЛ 500 кВ ПС Северная - ПС Центральная (ОН ПС Северная 110).",
                              "4 Ремонт ВЛ 220 кВ ПС Северная - ПС Заречная (Деление на ПС Центральная 110).",
                              "5 АО ВЛ 500 кВ ГРЭС-1 - ПС Центральная в схеме ремонта ВЛ 220 кВ ПС Заречная - ПС Центральная.",
                              "6 АО ПС Южная 500.",
                              "7 АО ТЭЦ-2 ТГ-1.",
                          }));
  // A winter maximum allows neither double repairs nor three elements.
  EXPECT_TRUE(log.contains("Сочетание не соответствует ГОСТ: РР:", "info")) << log.text();
  EXPECT_TRUE(log.contains("Сочетание не соответствует ГОСТ: РРО:", "info"));
  EXPECT_EQ(parts.records[2].off, (std::set<std::string>{"vetv 2,3,0"}));
  EXPECT_EQ(parts.records[3].off, (std::set<std::string>{"vetv 5,8,0", "vetv 14,15,1"}));
}

TEST_F(SampleLoop, ExampleWorkbookInASummerMinimum) {
  // Regime code 7: double repairs and three elements are allowed, the winter-only row is not met.
  load(velto::test::source_root() / "help" / "test_rm" / text::to_path("Летний минимум 2026 (25°C).rg2"));
  RecordingParts parts{DataTable{}};
  run_example(parts);
  std::vector<std::string> types;
  for (const auto& record : parts.records) types.push_back(record.type);
  EXPECT_EQ(types, (std::vector<std::string>{"НР", "О", "О", "Р", "РО", "РР", "РРО", "О"}));
  EXPECT_EQ(parts.records[6].name,
            "АО ВЛ 500 кВ ПС Центральная - ПС Южная (ОН ПС Северная 110) в схеме ремонта ВЛ 500 кВ ПС Северная - ПС "
            "Центральная и ВЛ 500 кВ ГРЭС-1 - ПС Северная.");
  // Generators 5 and 8 stand idle in this regime from the start.
  EXPECT_EQ(parts.records[6].off,
            (std::set<std::string>{"Generator 5", "Generator 8", "vetv 1,2,0", "vetv 2,3,0", "vetv 3,4,0"}));
}

TEST_F(SampleLoop, MarkedBranchesWithTheirSchemes) {
  // Two of the candidates the model marks, the lines 2-3 and 6-7, with their schemes (branches named
  // by their dispatch names).
  const DataTable frame = DataTable::from_rows(
      {"table", "s_key", "key", "index", "repair_scheme", "disable_scheme", "double_repair_scheme"},
      {{Value{std::string("vetv")}, Value{std::string("2,3")}, Value{std::string("2,3")},
        Value{std::int64_t(rm_->dt.vetv().skey_i.at("2,3"))}, Value{std::string("-")}, Value{std::string("1")}, Value{}},
       {Value{std::string("vetv")}, Value{std::string("6,7")}, Value{std::string("6,7")},
        Value{std::int64_t(rm_->dt.vetv().skey_i.at("6,7"))}, Value{}, Value{std::string("-")}, Value{}}});
  RecordingParts parts(frame);
  yaml::Node panel = yaml::Node::mapping();
  panel.set("DISABLE", true);
  panel.set("REPAIR", true);
  velto::test::LogCapture log;
  disable_class().at("Отключаемые элементы: комбинации")(*model_, "calc", info_, &pa_, parts)->execute(panel);
  EXPECT_EQ(names(parts), (std::vector<std::string>{
                              "1 АО ВЛ 500 кВ ПС Северная - ПС Центральная (ОН ПС Северная 110).",
                              "2 Ремонт ВЛ 220 кВ ПС Центральная - ПС Южная.",
                          }));
  EXPECT_TRUE(log.contains("имеет disable_scheme=\"-\", но назначен как отключаемый", "info"));
  EXPECT_TRUE(log.contains("имеет repair_scheme=\"-\", но назначен как ремонтируемый", "info"));
  // The load change of the first combination made every later restore a full one.
  EXPECT_FALSE(rm_->dt_recovery.restore_only_state());
}

}  // namespace
}  // namespace velto::contingency::test
