// Which situations of a calculation keep a drawing, under which file name, and a model without its
// graphics refused with the message the user can act on.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/fs/use_yaml.h"
#include "core/text/path_text.h"
#include "domain/drawings/drawings.h"
#include "domain/drawings/drawings_save_service.h"
#include "domain/with_disable/violations/breach.h"
#include "domain/with_disable/violations/loaded_branch_breach.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "support/error_of.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "vocabulary/counter_id/counter_id.h"

namespace velto::drawings {
namespace {

// Checks which calculated regimes leave a drawing file and how the row describing it is filled,
// using copies of the sample model in a temporary directory. The fixture installs the model
// templates and sets three counter ids before each test; they come back in the file name and in
// the row key. The service tests go through process_combination, which returns a path and adds a
// row only for a kept regime. The graphics tests call Drawings::_save_in_pic on a loaded model,
// where missing graphics throw but an unusable value only warns.
class DrawingsSave : public ::testing::Test {
 protected:
  void SetUp() override {
    rastr::RastrFile::patterns = rastr::test::shipped_templates();
    CounterID::init({"rm_id", "comb_id", "action_id"});
    CounterID::set_id("rm_id", 3);
    CounterID::set_id("comb_id", 12);
    CounterID::set_id("action_id", 2);
  }
  // The patterns are static and outlive the fixture, so they are dropped here lest a later test
  // run with these templates.
  void TearDown() override { rastr::RastrFile::patterns.reset(); }

  test::TempDir dir_;
};

TEST_F(DrawingsSave, KeptSituationsAndTheirFileNames) {
  rastr::RastrModelGostCalc model(rastr::test::copy_sample(dir_.path(), {".rg2"}));
  const Breach none;
  struct Case {
    const char* values;
    // With this sample 0 marks the initial regime, which SAVE_INITIAL_MODES keeps; the same
    // setting drops a situation with 1.
    std::int64_t count_disable;
    bool kept;
  };
  // The sample's file name declares no element out of service: its initial regime has none disconnected.
  for (const Case& c : {Case{"{SAVE_ALL_SRS: true}", 1, true}, Case{"{VIOLATIONS_ONLY: true}", 0, false},
                        Case{"{SAVE_INITIAL_MODES: true}", 0, true}, Case{"{SAVE_INITIAL_MODES: true}", 1, false},
                        Case{"{}", 0, false}}) {
    const DrawingsSaveService service(yaml::parse_yaml(c.values), dir_ / "Рисунки rg2");
    DrawingFrame rows;
    const auto path = service.process_combination(model, {c.count_disable, &none, "Откл. ВЛ 110 кВ А-Б/В"}, rows);
    EXPECT_EQ(path.has_value(), c.kept) << c.values << " " << c.count_disable;
    // A dropped situation must leave no row either, or the table would refer to a file that was
    // not saved.
    EXPECT_EQ(rows.size(), c.kept ? 1u : 0u);
    if (!path) continue;
    // The prefix joins the ids 3, 12 and 2. The file name loses the dot and the slash of "Откл. ВЛ
    // 110 кВ А-Б/В", while the caption checked below keeps both.
    const std::string expected = "[3_12_2 " + rastr::test::SAMPLE_STEM + "] Откл ВЛ 110 кВ А-БВ.rg2";
    EXPECT_EQ(text::path_text(path->filename()), expected);
    EXPECT_EQ(rows[0].file, expected);
    EXPECT_EQ(rows[0].name_drawing, "Откл. ВЛ 110 кВ А-Б/В");
    EXPECT_EQ(rows[0].key(), (DrawingKey{3, 12, 2}));
    EXPECT_EQ(rows[0].source, "Расчёт");
  }
  // A model of the plain GOST type is rejected by its type, even under SAVE_ALL_SRS, which would
  // otherwise keep the regime.
  rastr::RastrModelGOST plain(rastr::test::copy_sample(dir_ / "plain", {".rg2"}));
  DrawingFrame rows;
  const DrawingsSaveService service(yaml::parse_yaml("{SAVE_ALL_SRS: true}"), dir_ / "Рисунки rg2");
  EXPECT_THROW(service.process_combination(plain, {0, &none, "Н"}, rows), TypeError);
}

TEST_F(DrawingsSave, OnlyARegimeWithAnOverloadIsKeptWithDeviations) {
  rastr::RastrModelGostCalc model(rastr::test::copy_sample(dir_.path(), {".rg2"}));
  const DrawingsSaveService service(yaml::parse_yaml("{VIOLATIONS_ONLY: true}"), dir_ / "Рисунки rg2");
  // The arguments are the current in amperes and the load in percent: 721 A of 3490 A is about 21
  // %. The breach exists, yet it is no overload, so existence alone must not keep a drawing.
  const Breach low = test::loaded_branch_breach(721, 21);
  ASSERT_TRUE(low.exist());  // the table goes to the store all the same
  DrawingFrame rows;
  EXPECT_FALSE(service.process_combination(model, {1, &low, "Откл. ВЛ 110 кВ А-Б"}, rows));
  EXPECT_TRUE(rows.empty());

  const Breach overloaded = test::loaded_branch_breach(3665, 105);
  EXPECT_TRUE(service.process_combination(model, {1, &overloaded, "Откл. ВЛ 110 кВ А-Б"}, rows));
  ASSERT_EQ(rows.size(), 1u);
  // The overload text follows the situation name in the caption. 3665 A is 105 % of 3490 A and 92
  // % of 4000 A.
  EXPECT_EQ(rows[0].name_drawing, "Откл. ВЛ 110 кВ А-Б Токовая нагрузка ВЛ 500 кВ ГРЭС-1 - Северная составляет 105 % "
                                  "(3665 А) от ДДТН = 3490 А, 92 % от АДТН = 4000 А.");
}

TEST_F(DrawingsSave, ModelWithoutGraphicsIsRefusedNamingTheGraphicsFile) {
  // Only the .rg2 file is copied, so the model loads without any graphics.
  rastr::RastrModelGostCalc model(rastr::test::copy_sample(dir_.path(), {".rg2"}));
  model.fl.load();
  const std::string message =
      test::error_of<ValueError>([&] { Drawings::_save_in_pic(model, dir_ / "рисунок", ""); });
  EXPECT_NE(message.find("не загружена графика. Загрузите файл \"графика.grf\""), std::string::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "рисунок.svg"));
}

// A graphics value no drawing can hold costs only this picture: a warning naming the .grf file, the
// model, table and row, no DXF of ours blamed, and the run goes on with its other situations.
TEST_F(DrawingsSave, AGraphicsValueBeyondTheDrawingIsAWarningForThisPictureOnly) {
  // The collector is shared between tests; clearing it first makes the count of exactly one below
  // meaningful.
  CalcMessagesCollector::clear();
  rastr::RastrModelGostCalc model(rastr::test::copy_sample(dir_.path(), {".rg2", ".grf"}));
  model.fl.load();
  // The graphics arrive by a second load into the same model. Without it the call would be
  // refused, as in the test above.
  model.fl.load(dir_ / text::to_path(rastr::test::SAMPLE_STEM + ".grf"));
  (*model.tb)("graph_node").set_value_by_sel("", "k_x", Value(1e12));
  test::LogCapture log;
  EXPECT_NO_THROW(Drawings::_save_in_pic(model, dir_ / "рисунок", ""));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "рисунок.svg"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "рисунок.dxf"));
  EXPECT_EQ(CalcMessagesCollector::count(), 1u);
  const std::string text = log.text();
  const std::string grf = text::path_text(dir_ / text::to_path(rastr::test::SAMPLE_STEM + ".grf"));
  // The message leads from the picture to the graphics file, model, table and row, and writes 1e12
  // out in full digits.
  EXPECT_NE(text.find("Рисунок рисунок.svg не сохранён: Графика " + grf + " модели " + model.to_string() +
                      " не записана в рисунок рисунок.dxf: Графика: таблица graph_node, строка 1: k_x = 1000000000000"),
            std::string::npos)
      << text.substr(0, 3000);
  EXPECT_EQ(text.find("DXF файл повреждён"), std::string::npos);
  CalcMessagesCollector::clear();
}

}  // namespace
}  // namespace velto::drawings
