/*
 * Checks the process-wide table that maps a module mark to its factory, from an empty table
 * through registering the defaults once and then again. The table is static, so the fixture
 * empties it before each test and registers the defaults afterwards, leaving other tests a filled
 * table. Lookup failures are checked by their exact text, which lists the marks known at that
 * moment.
 */
#include "application/services/module_registry.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "support/log_capture.h"

namespace velto {
namespace {

class ModuleRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { ModuleRegistry::clear(); }
  void TearDown() override { ModuleRegistry::register_defaults(); }
};

TEST_F(ModuleRegistryTest, UnboundMarkBeforeDefaults) {
  try {
    ModuleRegistry::get("x");
    FAIL() << "no error";
  } catch (const KeyError& e) {
    EXPECT_STREQ(e.what(), "Модуль для mark='x' не зарегистрирован. Доступные: []");
  }
  EXPECT_EQ(ModuleRegistry::to_string(), "ModuleRegistry(modules=[])");
}

TEST_F(ModuleRegistryTest, DefaultsTwiceKeepFiveMarksAndWarnFiveTimes) {
  // The capture has to exist before the first registration, as its messages are checked too.
  test::LogCapture log;
  ModuleRegistry::register_defaults();
  EXPECT_TRUE(log.contains("Зарегистрировано 5 стандартных модулей"));
  // Must be checked between the two calls: the first fills an empty table and warns of nothing,
  // the second overwrites each mark.
  EXPECT_FALSE(log.contains("уже зарегистрирован"));
  ModuleRegistry::register_defaults();
  const std::vector<std::string> marks{"calc", "edit", "static", "tkz", "other"};
  // Marks come back in registration order, and overwriting neither moves nor doubles them.
  EXPECT_EQ(ModuleRegistry::available_marks(), marks);
  EXPECT_TRUE(ModuleRegistry::is_registered("tkz"));
  EXPECT_FALSE(ModuleRegistry::is_registered("x"));
  EXPECT_EQ(ModuleRegistry::to_string(), "ModuleRegistry(modules=['calc', 'edit', 'static', 'tkz', 'other'])");
  std::size_t warnings = 0;
  const std::string text = log.text();
  // Counts occurrences by searching again from one byte past the last hit, which ends when find
  // returns npos.
  for (auto at = text.find("уже зарегистрирован, перезаписываю"); at != std::string::npos;
       at = text.find("уже зарегистрирован, перезаписываю", at + 1))
    ++warnings;
  EXPECT_EQ(warnings, 5u);
  EXPECT_TRUE(log.contains("Модуль для mark='calc' уже зарегистрирован, перезаписываю", "warning"));
  try {
    ModuleRegistry::get("x");
    FAIL() << "no error";
  } catch (const KeyError& e) {
    EXPECT_STREQ(e.what(),
                 "Модуль для mark='x' не зарегистрирован. Доступные: ['calc', 'edit', 'static', 'tkz', 'other']");
  }
}

}  // namespace
}  // namespace velto
