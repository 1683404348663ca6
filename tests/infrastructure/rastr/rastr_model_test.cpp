// The model object: building without the package, the regime calculation with its flat-start retry,
// permissible currents by temperature, the Models row, loading parameters and the DXF export.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "model_fixture.h"
#include "scripted_rastr.h"
#include "support/log_capture.h"

namespace velto::rastr {
namespace {

using velto::test::error_of;
using I = std::int64_t;

// RastrFile::patterns is static, so it is shared by every model in the process. Each test sets it
// to the shipped templates before a model is built and resets it afterwards, so that no test
// depends on what an earlier one left behind.
class ModelObject : public ::testing::Test {
 protected:
  void SetUp() override { RastrFile::patterns = test::shipped_templates(); }
  void TearDown() override { RastrFile::patterns.reset(); }

  // An empty steady-state workspace whose calculations the test scripts.
  static test::ScriptedRastr& script(RastrModel& rm) {
    // The scripted object goes in first, and only then is the empty rg2 workspace made. The tests
    // keep the returned reference to feed answers in and to read the recorded calls back.
    test::ScriptedRastr& scripted = test::install_scripted_rastr(rm);
    rm.fl.new_file("rg2");
    return scripted;
  }

  // The file is empty but it exists, which is enough for the constructors called without the
  // new-file flag: they take what they need from the name, and the model stays unloaded.
  std::filesystem::path touch(const std::string& name) {
    velto::test::write_file(dir_ / text::to_path(name), "");
    return dir_ / text::to_path(name);
  }

  velto::test::TempDir dir_;
};

TEST_F(ModelObject, BuiltWithoutThePackage) {
  const auto missing = dir_ / "Зимний максимум 2025 (минус 5°C).rg2";
  RastrModel plain(missing, true);
  EXPECT_FALSE(plain.loaded());
  EXPECT_EQ(plain.nm().name, "Зимний максимум 2025 (минус 5°C)");
  EXPECT_EQ(plain.to_string(), "Зимний максимум 2025 (минус 5°C).rg2");
  EXPECT_EQ(plain.debug_string(), "RastrModel Зимний максимум 2025 (минус 5°C).rg2");

  // With the new-file flag only the name is parsed: no analysis, temperature 0.0.
  RastrModelGOST parsed(missing, true);
  EXPECT_EQ(parsed.nm().code_rbu, CodeRBU::WINTER_MAXIMUM_LOAD_COLD);
  EXPECT_EQ(parsed.temperature, TemperatureValue{0.0});
  EXPECT_EQ(parsed.an, nullptr);

  // A temperature tag that holds no number is kept as text, "tэкст" here, while "минус 25°C" in
  // the next model becomes the number -25.0. Code that reads temperature has to handle both kinds.
  RastrModelGostCalc calc(touch("Летний максимум 2026 (tэкст).rg2"));
  EXPECT_EQ(calc.temperature, TemperatureValue{std::string("tэкст")});
  EXPECT_EQ(calc.debug_string(), "RastrModelGostCalc Летний максимум 2026 (tэкст).rg2");
  EXPECT_FALSE(calc.loaded());
  EXPECT_EQ(RastrModelGOST(touch("Зима 2026 (минус 25°C).rg2")).temperature, TemperatureValue{-25.0});

  // Tags are checked while the model is built, so a bad combination in the file name throws from
  // the constructor and leaves no object to ask.
  EXPECT_EQ(error_of<ValueError>([&] { RastrModelGOST(touch("Зимний максимум 2025 (R2 X).rg2")); }),
            "Ошибка в тегах: [R2 ] используется при наличии [R ]");
}

TEST_F(ModelObject, RegimeWithFlatStartRetry) {
  RastrModel rm(dir_ / "m.rg2", true);
  auto& scripted = script(rm);
  // Here answers holds the return codes the scripted engine gives to successive calls, and calls
  // holds the parameter string expected in each of them.
  struct Case {
    std::deque<int> answers;
    std::string txt;
    std::string param;
    bool converged;
    std::vector<std::string> calls;
  };
  // Zero means converged, and any other code leads to one more attempt with "p", the flat start.
  // With answers {1, 0} the calls are "" and then "p", and the result is true. A caller who
  // already passes "p" still gets the second attempt, so the last case expects "p" twice and then
  // false.
  const Case cases[] = {
      {{0}, "", "", true, {""}},
      {{1, 0}, "", "", true, {"", "p"}},
      {{2, 0}, "", "", true, {"", "p"}},
      {{1, 1}, "x", "p", false, {"p", "p"}},
  };
  for (const Case& c : cases) {
    scripted.rgm_answers = c.answers;
    // The scripted object adds to this list on every call, so without clearing it the calls of the
    // previous case would be counted in this one.
    scripted.rgm_calls.clear();
    EXPECT_EQ(rm.rgm(c.txt, c.param), c.converged);
    EXPECT_EQ(scripted.rgm_calls, c.calls);
  }
  velto::test::LogCapture log;
  scripted.rgm_answers = {1, 1};
  EXPECT_FALSE(rm.rgm("О ВЛ 1"));
  EXPECT_TRUE(log.contains("Расчет режима: О ВЛ 1 !!!РАЗВАЛИЛСЯ!!!", "warning"));
  EXPECT_TRUE(log.contains("Расчет режима: О ВЛ 1", "info"));
  // The third argument turns a failed regime into a ValueError with the same text as the warning.
  // The second answer is -1 to show that a negative code is a failure too.
  scripted.rgm_answers = {1, -1};
  EXPECT_EQ(error_of<ValueError>([&] { rm.rgm("О ВЛ 1", "", true); }), "Расчет режима: О ВЛ 1 !!!РАЗВАЛИЛСЯ!!!");
}

TEST_F(ModelObject, PermissibleCurrentsByTemperature) {
  RastrModel rm(dir_ / "m.rg2", true);
  auto& scripted = script(rm);
  velto::test::LogCapture log;
  // Each kind of value ends up as a double: "-5" is parsed to -5.0, the integer 10 becomes 10.0,
  // and an empty value becomes 0.0. Text that is no number also gives 0.0, but it is logged as an
  // error and the calculation still runs.
  for (const Value& t : {Value{std::string("-5")}, Value{std::string("tэкст")}, Value{I{10}}, Value{}, Value{2.5}})
    rm.calc_dtn(t);
  EXPECT_EQ(scripted.idop_temperatures, (std::vector<double>{-5.0, 0.0, 10.0, 0.0, 2.5}));
  EXPECT_TRUE(log.contains("Температура: tэкст. Использовано значение по умолчанию.", "error"));
  EXPECT_TRUE(log.contains("Выполнен расчет загрузки ветвей для температуры -5.0.", "info"));
  rm.calc_dtn(temperature_value(TemperatureValue{-31.0}));
  EXPECT_EQ(scripted.idop_temperatures.back(), -31.0);
}

TEST_F(ModelObject, RowOfTheModelsTable) {
  RastrModelGOST rm(touch("Зимний максимум 2025 (tср; минус 5°C; D Л-1).rg2"));
  // The id is set by hand before the row is asked for, because the row carries it as rm_id.
  rm.id = 7;
  const RowMapping row = rm.get_info_file();
  std::vector<std::string> titles;
  for (const auto& [title, value] : row) titles.push_back(title);
  // The comparison is ordered, so the sequence of columns is checked as well as their presence.
  // There are only two numbered tag columns although the file name has three tags.
  EXPECT_EQ(titles, (std::vector<std::string>{"rm_id", "Имя файла", "Имя файла c расширением", "Папка", "Сезон",
                                              "Макс/мин", "РБУ", "Год", "Теги", "Код модели", "Темп.(°C)", "Код РБУ",
                                              "Наименование режима", "Теги 1", "Теги 2"}));
  // A title that is not in the row gives an empty Value, which equals none of the values expected
  // below, so a lost column fails the check.
  auto value = [&row](const std::string& title) {
    for (const auto& [t, v] : row)
      if (t == title) return v;
    return Value{};
  };
  EXPECT_EQ(value("rm_id"), Value{I{7}});
  // The digits line up with the year 2025, the РБУ code 3 and the id 7, which is why the id has to
  // be set first.
  EXPECT_EQ(value("Код модели"), Value{std::string("2537")});
  EXPECT_EQ(value("Темп.(°C)"), Value{std::string("-5.0")});
  EXPECT_EQ(value("Код РБУ"), Value{I{3}});
  // The full tag text keeps "D Л-1", yet that tag gets no column of its own and does not appear in
  // the regime name below.
  EXPECT_EQ(value("Теги"), Value{std::string("tср; минус 5°C; D Л-1")});
  EXPECT_EQ(value("Теги 1"), Value{std::string("tср")});
  EXPECT_EQ(value("Теги 2"), Value{std::string("минус 5°C")});
  EXPECT_EQ(value("Наименование режима"), Value{std::string("Зимний максимум нагрузки 2025 г (tср; минус 5°C).")});

  // A name that does not describe a regime still yields the "Код модели" column, with an empty
  // string in it, even though the id is set.
  RastrModelGOST plain(touch("Эквивалент.rg2"));
  plain.id = 7;
  const RowMapping plain_row = plain.get_info_file();
  EXPECT_EQ(std::find_if(plain_row.begin(), plain_row.end(), [](const auto& c) { return c.first == "Код модели"; })->second,
            Value{std::string()});
}

TEST_F(ModelObject, LoadingParameters) {
  {
    RastrModelGostCalcStatic rm(touch("Летний максимум 2026.rg2"));
    auto& scripted = script(rm);
    EXPECT_FALSE(rm.irregular_fluctuations_p);
    EXPECT_FALSE(rm.section_number);
    // Each successful or undecodable query takes one answer from the front. Setting 9 is rejected
    // before the engine is asked, so it takes none: the following STATUS_UT query gets the 0 and
    // the last TYPE_UT query gets the 7. Note that for the two control settings 0 means TRUE and 1
    // means FALSE.
    scripted.ut_param_answers = {0, 1, 1, 2, 0, 7};
    EXPECT_EQ(std::get<ControlAdd>(rm.ut_settings(UtSettings::ADD_CONTROL)), ControlAdd::TRUE);
    EXPECT_EQ(std::get<ControlValues>(rm.ut_settings(UtSettings::DESCRIPTION_CONTROL)), ControlValues::FALSE);
    EXPECT_EQ(std::get<UtType>(rm.ut_settings(UtSettings::TYPE_UT)), UtType::FAST);
    EXPECT_EQ(std::get<UtStatus>(rm.ut_settings(UtSettings::STATUS_UT)), UtStatus::COMPLETED);
    EXPECT_EQ(error_of<ValueError>([&] { rm.ut_settings(static_cast<UtSettings>(9)); }), "Неизвестный параметр: 9");
    EXPECT_EQ(std::get<UtStatus>(rm.ut_settings(UtSettings::STATUS_UT)), UtStatus::NOT_STARTED);
    EXPECT_EQ(error_of<ValueError>([&] { rm.ut_settings(UtSettings::TYPE_UT); }),
              "ut_Param(2) вернул неизвестный код 7 (UtType)");
  }
  ManagerDataForRecoveryRM::set_default_restore_only_state(true);
}

TEST_F(ModelObject, GraphicsExportWritesTheLoadedGraphics) {
  RastrModel rm(test::copy_sample(dir_ / "grf", {".rg2", ".grf"}));
  rm.fl.load();
  // The graphics are a second file loaded on top of the regime; the export needs both.
  rm.fl.load(dir_ / "grf" / text::to_path(test::SAMPLE_STEM + ".grf"));
  const auto dxf = dir_ / "grf" / "схема.dxf";
  rm.save_grf_to_dxf(dxf);
  const std::string written = velto::test::read_file(dxf);
  // Only section and entity names are looked for, so the test does not depend on coordinates.
  // "EOF" shows that the file was written to its end.
  for (const char* part : {"ENTITIES", "LINE", "TEXT", "EOF"}) EXPECT_NE(written.find(part), std::string::npos) << part;
}

TEST_F(ModelObject, GraphicsExportOfAModelWithoutGraphics) {
  RastrModel bare(test::copy_sample(dir_ / "bare", {".rg2"}));
  bare.fl.load();
  const std::string message = error_of<engine::RastrEngineError>([&] { bare.save_grf_to_dxf(dir_ / "нет.dxf"); });
  // The message has to name the missing table, the failing call and the reason, so each is looked
  // for separately and the wording around them may change.
  for (const char* part : {"graph_node", "Graph.GraphRastr", "Не найдена таблица"})
    EXPECT_NE(message.find(part), std::string::npos) << message;
  EXPECT_NE(bare.graph, nullptr) << "the graphics object is made once and kept";
}

}  // namespace
}  // namespace velto::rastr
