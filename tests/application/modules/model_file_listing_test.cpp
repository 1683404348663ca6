// Which model files a runner takes: standard names where the module needs them (with the warning
// for each skipped file), the result folders of calc and the exclusion list; name order.

#include "application/modules/model_file_listing.h"

#include <gtest/gtest.h>

#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "core/text/path_text.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "support/log_capture.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// Gives each test a models folder, initialised work paths and a message session, and turns listed
// paths and stored warnings into plain values that can be compared whole.
class ModelFileListing : public test::RunTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(models_dir());
    PATHS_WORK.init(source(), "calc", "run");
    CalcMessagesCollector::begin_session();
  }

  std::vector<std::string> names(const std::vector<stdfs::path>& files) const {
    std::vector<std::string> out;
    for (const auto& file : files) {
      // Paths are made relative to the models folder, so a nested file reads as "sub/c.rg2". The
      // UTF-8 bytes are then copied unchanged into std::string, which lets Cyrillic names match
      // the literals.
      const std::u8string relative = file.lexically_relative(models_dir()).generic_u8string();  // "/" on Windows too
      out.emplace_back(relative.begin(), relative.end());
    }
    return out;
  }

  // The warnings of the final messages, after a flush.
  static std::vector<CalcMessageRecord> warnings() {
    CalcMessagesCollector::flush();
    const auto grouped = CalculationService::read_calc_messages();
    // No stored messages and no warning group both give an empty list, so a test can compare the
    // result without checking for either.
    if (!grouped) return {};
    for (const auto& [category, records] : *grouped)
      if (category == CATEGORY_WARNING) return records;
    return {};
  }
};

const ModelFileRules kCalc{{".rg2"}, true};
const ModelFileRules kEdit{{".rg2", ".rst"}, false};

TEST_F(ModelFileListing, StandardNamesRequiredOnlyWhereTheModuleSaysSo) {
  touch("Зимний максимум 2026 (минус 25°C).rg2");
  touch("model.rg2");
  touch("Зимний 2026.rg2");
  touch("Зимний максимум 2025 (R2 X).rg2");
  touch("Летний минимум 2026 (25°C).rst");
  touch("notes.txt");

  test::LogCapture log;
  EXPECT_EQ(names(list_model_files(source(), kCalc)),
            std::vector<std::string>{"Зимний максимум 2026 (минус 25°C).rg2"});
  // The warnings follow name order, Latin before Cyrillic. "model.rg2" lacks all three marks,
  // "Зимний 2026" only the last, and the third name fails to parse because R2 stands without R.
  // The .rst and .txt files are dropped without a warning.
  const std::vector<CalcMessageRecord> expected{
      {SOURCE_MODULE_CALC, "Файл «model.rg2» не включён в расчёт: в имени отсутствует указание: год, сезон, макс/мин."},
      {SOURCE_MODULE_CALC, "Файл «Зимний 2026.rg2» не включён в расчёт: в имени отсутствует указание: макс/мин."},
      {SOURCE_MODULE_CALC, "Файл «Зимний максимум 2025 (R2 X).rg2» не включён в расчёт: имя не разобрано: Ошибка в "
                           "тегах: [R2 ] используется при наличии [R ]."}};
  EXPECT_EQ(warnings(), expected);
  EXPECT_TRUE(log.contains("Имя файла " + text::path_text(models_dir() / "model.rg2") +
                           " не распознано, исключается из расчетов."));

  // The edit module takes any name, in name order, and both extensions.
  EXPECT_EQ(names(list_model_files(source(), kEdit)),
            (std::vector<std::string>{"model.rg2", "Зимний 2026.rg2", "Зимний максимум 2025 (R2 X).rg2",
                                      "Зимний максимум 2026 (минус 25°C).rg2", "Летний минимум 2026 (25°C).rst"}));
  // The earlier warnings were flushed before the second listing, so zero means that the edit rules
  // added none.
  EXPECT_EQ(CalcMessagesCollector::count(), 0u);
}

TEST_F(ModelFileListing, ResultFoldersOfCalcAndExclusionsAreLeftOut) {
  touch("a.rg2");
  touch("calc/2025-01-01 10_00_00.00/b.rg2");
  touch("sub/c.rg2");
  touch("sub/deeper/d.rg2");
  touch("e.rg2");

  test::LogCapture log;
  EXPECT_EQ(names(list_model_files(source(), kEdit)),
            (std::vector<std::string>{"a.rg2", "e.rg2", "sub/c.rg2", "sub/deeper/d.rg2"}));
  EXPECT_TRUE(log.contains("находится в папке calc, исключается из расчетов."));

  // One path per line: a folder, a single file and a path that does not exist.
  const std::string exclusions = text::path_text(models_dir() / "sub") + "\n" +
                                 text::path_text(models_dir() / "e.rg2") + "\n" +
                                 text::path_text(models_dir() / "missing");
  // Excluding "sub" also removes "sub/deeper/d.rg2", and e.rg2 goes by its own entry, which leaves
  // a.rg2 alone.
  EXPECT_EQ(names(list_model_files(source(exclusions), kEdit)), std::vector<std::string>{"a.rg2"});
  EXPECT_TRUE(log.contains("e.rg2 в списке исключений, пропуск."));
  EXPECT_TRUE(log.contains("c.rg2 в исключённой папке, пропуск."));

  // A list that names only paths that do not exist excludes nothing.
  EXPECT_EQ(list_model_files(source(text::path_text(models_dir() / "missing")), kEdit).size(), 4u);
}

}  // namespace
}  // namespace velto
