// The calculation service: the result record of a run, whatever happens in it, and the final
// messages grouped by category.

#include "application/services/calculation_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "application/modules/base_module.h"
#include "application/run_fixture.h"
#include "application/services/module_registry.h"
#include "core/error/velto_error.h"
#include "infrastructure/table_DB/calc_messages_db.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

using namespace std::chrono_literals;

// A runner that answers what the test tells it to.
class FakeModule final : public BaseModule {
 public:
  // The registry's factory builds the module inside the service, so a test has no instance to
  // configure and passes the behaviour through this static. Set it before each execute that
  // reaches run, because calling an empty std::function throws.
  static inline std::function<std::string()> body;
  explicit FakeModule(TaskAll task) : BaseModule(std::move(task), "fake", "Проверочный модуль") {}
  std::string run() override { return body(); }
};

class CalculationServiceTest : public test::RunTest {
 protected:
  // The source folder must exist before a run, as task() names it as the folder of models.
  void SetUp() override {
    std::filesystem::create_directories(models_dir());
    ModuleRegistry::register_module("fake", [](TaskAll task) -> std::unique_ptr<BaseModule> {
      return std::make_unique<FakeModule>(std::move(task));
    });
  }
  // The registry is shared by the whole process, so the fake is dropped and the standard modules
  // are put back for later tests. The base TearDown has to be called by hand, since this override
  // replaces it.
  void TearDown() override {
    ModuleRegistry::clear();
    ModuleRegistry::register_defaults();
    RunTest::TearDown();
  }

  // A fresh task for each call, with the source in the YAML form that a task carries.
  TaskAll task() const {
    TaskAll t;
    t.name_module = "fake";
    t.source = source().to_yaml();
    return t;
  }
};

TEST_F(CalculationServiceTest, EmptyEndTextAndStopAreSuccesses) {
  FakeModule::body = [] { return std::string(); };
  auto result = CalculationService::execute("fake", task());
  EXPECT_TRUE(result.success);
  // An empty end text is replaced by the standard success message, whereas the text "Готово" in
  // the later tests is passed on as it is.
  EXPECT_EQ(result.message, "Расчет успешно завершен.");
  ASSERT_TRUE(result.results_dir);
  // Results go into a folder inside one named after the module, beside the models, and the task
  // itself is saved there under Данные.
  EXPECT_EQ(result.results_dir->parent_path(), models_dir() / "fake");
  EXPECT_TRUE(std::filesystem::exists(*result.results_dir / text::to_path("Данные") / text::to_path("Задание.fake")));
  EXPECT_TRUE(result.traceback_text.empty());
  // Nothing was flushed to the collector, so the optional stays unset instead of holding an empty
  // list.
  EXPECT_FALSE(result.calc_messages_by_category);
  EXPECT_FALSE(result.stopped);

  // The end text msg_exit marks a stop by the user. It counts as a success, and only the stopped
  // flag and the message tell it from a finished run.
  FakeModule::body = [] { return std::string(BaseModule::msg_exit); };
  result = CalculationService::execute("fake", task());
  EXPECT_TRUE(result.success);
  EXPECT_EQ(result.message, "Выполнение прервано пользователем.");
  EXPECT_TRUE(result.stopped);
  EXPECT_TRUE(result.results_dir);
}

TEST_F(CalculationServiceTest, ErrorsBecomeFailureRecords) {
  // An exception leaving run does not reach the caller of execute: its text becomes the message,
  // and the results folder is left unset.
  FakeModule::body = []() -> std::string { throw DataSourceError("Нет книги"); };
  auto result = CalculationService::execute("fake", task());
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, "Нет книги");
  EXPECT_TRUE(result.error);
  EXPECT_FALSE(result.results_dir);
  // rfind with position 0 can match only at the start, so this checks a prefix.
  EXPECT_EQ(result.traceback_text.rfind("\n\nПолная трассировка ошибки:\n", 0), 0u);
  EXPECT_NE(result.traceback_text.find("Нет книги"), std::string::npos);

  // Only the prefix is compared, because the list of registered marks follows it.
  result = CalculationService::execute("нет", task());
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message.rfind("Модуль для mark='нет' не зарегистрирован. Доступные: [", 0), 0u) << result.message;

  TaskAll bad = task();
  // The body still throws "Нет книги" from above. Getting the source type error instead shows that
  // the source is rejected before the module runs.
  bad.source = yaml::Node::mapping({{"SOURCE_TYPE", "URL"}});
  result = CalculationService::execute("fake", bad);
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, "Неверный тип источника РМ: URL");
}

TEST_F(CalculationServiceTest, OneRunAtATime) {
  // Both flags are atomic because the worker thread and the test thread each read one and write
  // the other.
  std::atomic<bool> started = false;
  std::atomic<bool> release = false;
  FakeModule::body = [&] {
    // Raised from inside the run, so the second execute below is sure to find the first one in
    // progress.
    started = true;
    while (!release) std::this_thread::sleep_for(5ms);
    return std::string("Готово");
  };
  // Written by the worker and read only after join, so it needs no lock.
  CalculationResult first;
  std::thread worker([&] { first = CalculationService::execute("fake", task()); });
  while (!started) std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(CalculationService::is_running());
  // This call has to return at once with a refusal. If it waited for the first run, release would
  // never be set and the test would hang.
  const auto second = CalculationService::execute("fake", task());
  // Must come before join, since the worker loops until it sees this flag.
  release = true;
  worker.join();
  EXPECT_FALSE(second.success);
  EXPECT_EQ(second.message, "Выполнение уже запущено");
  EXPECT_TRUE(first.success);
  EXPECT_EQ(first.message, "Готово");
  EXPECT_FALSE(CalculationService::is_running());
}

TEST_F(CalculationServiceTest, FinalMessagesGroupedInOrderOfFirstCategoryWithoutRepeats) {
  FakeModule::body = [] {
    // Starts a new session, so that the messages expected below are those of this run.
    CalcMessagesCollector::begin_session();
    CalcMessagesCollector::add("Информация", "Модуль", "Начало");
    CalcMessagesCollector::add("Ошибка", "Панель", "Сбой");
    CalcMessagesCollector::flush();
    // A second process flushes the same message again, and one with an empty category.
    CalcMessagesCollector::add("Информация", "Модуль", "Начало");
    CalcMessagesCollector::add("Информация", "", "Без источника");
    CalcMessagesCollector::add("", "Модуль", "Без категории");
    CalcMessagesCollector::flush();
    return std::string("Готово");
  };
  const auto result = CalculationService::execute("fake", task());
  ASSERT_TRUE(result.success) << result.message;
  // Five messages go in and three come out: the repeated "Начало" is dropped, and so is the one
  // with an empty category. An empty source is kept as it is.
  const CalcMessagesByCategory expected{{"Информация", {{"Модуль", "Начало"}, {"", "Без источника"}}},
                                        {"Ошибка", {{"Панель", "Сбой"}}}};
  EXPECT_EQ(result.calc_messages_by_category, expected);
}

}  // namespace
}  // namespace velto
