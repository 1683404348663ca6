/*
 * Drives the logging manager through real loggers and reads the resulting files back from a
 * temporary folder, matching whole lines against patterns. Sinks, root level and the registered
 * manager belong to the whole process, so the fixture saves them before a test and puts them back
 * afterwards. A test builds its manager, chooses a setup mode, logs, and then checks which file
 * got which record and in what layout. The last tests check the configuration alone: values read
 * from environment variables and the custom layout string.
 */
#include "infrastructure/config/log/logging_setup.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/regex.h"
#include "infrastructure/concurrency/new_threading.h"
#include "infrastructure/config/log/log_settings.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

const std::shared_ptr<spdlog::logger>& logging_logger() {
  static const auto instance = log::get("velto.tests.logging_test");
  return instance;
}

// A line break at the end of the file adds no empty entry, so the size is the number of written
// lines. A message with a line break inside counts as two.
std::vector<std::string> lines_of(const stdfs::path& file) {
  std::vector<std::string> lines;
  std::istringstream in(test::read_file(file));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // spdlog ends lines with CRLF on Windows
    lines.push_back(line);
  }
  return lines;
}

// Every line must match its pattern in turn; "{line}" stands for the number `line + i` of pattern i.
void expect_lines(const stdfs::path& file, const std::vector<std::string>& patterns) {
  const auto lines = lines_of(file);
  // The sizes must agree before the loop indexes `patterns` by line number. A mismatch leaves only
  // this helper; the calling test goes on.
  ASSERT_EQ(lines.size(), patterns.size()) << test::read_file(file);
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_TRUE(text::Regex(patterns[i]).full_match(lines[i])) << "pattern: " << patterns[i] << "\nline:    " << lines[i];
}

// Matches date and time to the second, brackets included. The lines are matched in full, so a
// fraction of a second in the stamp would fail.
constexpr const char* kTime = R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\])";

// The brackets are escaped because the result becomes part of a regular expression: at(12) matches
// the text [logging_test:12]. The name is that of this source file without its extension, so
// renaming the file means changing it here too.
std::string at(int line) { return "\\[logging_test:" + std::to_string(line) + "\\]"; }

// Each test gets its own logs folder and manager; the process's outputs come back afterwards.
class Logging : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before the test builds its own manager, which replaces the registered one and changes
    // the outputs.
    previous_sinks_ = log::current_sinks();
    previous_level_ = log::root_level();
    previous_manager_ = get_logging_manager();
  }
  void TearDown() override {
    // The pool's logging is stopped before the saved sinks go in, so the restored outputs have the
    // last word. The pointer is null when a test ended before calling manager().
    if (manager_) manager_->stop_multiprocessing();
    log::install_sinks(previous_sinks_, previous_level_);
    register_logging_manager(previous_manager_);
  }

  // The base folder and the levels are overwritten whatever config comes in; a test can vary only
  // the other settings, such as the rotation limits or `enabled`. Registering the manager lets
  // code that asks for the current one find it.
  std::shared_ptr<LoggingManager> manager(LoggingConfig config = {}) {
    config.set_base_path(dir.path());
    config.level = LogLevel{LogLevelCode::INFO, LogLevelCode::INFO, LogLevelCode::DEBUG};
    manager_ = std::make_shared<LoggingManager>(std::move(config));
    register_logging_manager(manager_);
    return manager_;
  }

  stdfs::path logs() const { return dir / "logs"; }

  // Declared before manager_ and therefore destroyed after it, since members go in reverse order.
  test::TempDir dir;
  std::shared_ptr<LoggingManager> manager_;

 private:
  std::vector<spdlog::sink_ptr> previous_sinks_;
  spdlog::level::level_enum previous_level_{};
  std::shared_ptr<LoggingManager> previous_manager_;
};

TEST_F(Logging, MainAndErrorLogLayouts) {
  auto m = manager();
  m->configure_basic(true, false);
  m->add_error_file_handler();
  // This is the line number of the first logging call below, and the patterns count on from it.
  // The calls must stay one per line with nothing put between them: the warning is expected at
  // line + 2, the thread's record at line + 5.
  const int line = __LINE__ + 1;
  VLOG_INFO(logging_logger(), "сведения {}", 1);
  // Leaves nothing in main.log at the INFO level, which is why no pattern uses line + 1.
  VLOG_DEBUG(logging_logger(), "отладка");
  VLOG_WARN(logging_logger(), "предупреждение");
  VLOG_ERROR(logging_logger(), "ошибка\nвторая строка");
  VLOG_CRITICAL(logging_logger(), "критично");
  auto thread = run_threading([] { VLOG_INFO(logging_logger(), "из потока"); }, {.name = "Рабочий поток"});
  // Without the wait the thread's last records might be missing when the file is read. The thread
  // wrapper logs its own closing line, whose line number is left open in the pattern as \d+.
  thread->wait_for_completion();
  const int thread_line = line + 5;
  log::flush_all();

  const std::string main = std::string(kTime) + R"( \[MainThread\] )";
  // Six records make seven lines: the second line of the error message stands bare, without time,
  // thread or level.
  expect_lines(logs() / "main.log", {main + at(line) + " INFO - сведения 1", main + at(line + 2) + " WARNING - предупреждение",
                                     main + at(line + 3) + " ERROR - ошибка", "вторая строка",
                                     main + at(line + 4) + " CRITICAL - критично",
                                     std::string(kTime) + R"( \[Рабочий поток\] )" + at(thread_line) + " INFO - из потока",
                                     std::string(kTime) + R"( \[Рабочий поток\] \[new_threading:\d+\] INFO - Завершение потока Рабочий поток)"});
  // Only ERROR and CRITICAL arrive here, and the layout leaves out the thread name that main.log
  // carries.
  expect_lines(logs() / "error.log", {std::string(kTime) + " " + at(line + 3) + " ERROR - ошибка", "вторая строка",
                                      std::string(kTime) + " " + at(line + 4) + " CRITICAL - критично"});
}

TEST_F(Logging, ChildLogHasNoTimeStamp) {
  auto m = manager();
  m->configure_process_logging("12_Режим лето.rg2", false);
  const int line = __LINE__ + 1;
  VLOG_INFO(logging_logger(), "модель загружена");
  VLOG_ERROR(logging_logger(), "сбой");
  log::flush_all();
  // The name passed to the setup call becomes process_<name>.log, with its Cyrillic letters, blank
  // and .rg2 ending kept.
  expect_lines(logs() / text::to_path("process_12_Режим лето.rg2.log"),
               {at(line) + " INFO - модель загружена", at(line + 1) + " ERROR - сбой"});
}

TEST_F(Logging, PoolMachineryGoesToProcessLogOnlyWhileThePoolRuns) {
  auto m = manager();
  m->configure_basic(true, false);
  const auto machinery = log::get(POOL_MACHINERY_LOGGER);
  // From here until stop_multiprocessing() the machinery logger writes to process.log instead of
  // main.log, while other loggers keep writing to main.log. Of the three records, the first goes
  // to process.log, and the second and third to main.log.
  m->configure_multiprocessing();
  EXPECT_TRUE(m->multiprocessing_active());
  const int line = __LINE__ + 1;
  VLOG_INFO(machinery, "Запущен процесс 1_a.rg2");
  VLOG_INFO(logging_logger(), "своя запись");
  m->stop_multiprocessing();
  VLOG_INFO(machinery, "после пула");
  log::flush_all();
  expect_lines(logs() / "process.log", {std::string(kTime) + " " + at(line) + " INFO Запущен процесс 1_a.rg2"});
  const auto main = lines_of(logs() / "main.log");
  ASSERT_EQ(main.size(), 2u);
  EXPECT_NE(main[0].find("своя запись"), std::string::npos);
  EXPECT_NE(main[1].find("после пула"), std::string::npos);
}

TEST_F(Logging, ClearingEmptiesOpenFilesAndDeletesTheRest) {
  auto m = manager();
  m->configure_basic(true, false);
  auto own = m->open_own_log("velto.tests.own_log", AI_PROXY_LOG_NAME);
  VLOG_INFO(logging_logger(), "до очистки");
  VLOG_INFO(own, "запрос");
  test::write_file(logs() / "process_1_a.rg2.log", "старое");
  test::write_file(logs() / "папка/файл.txt", "x");
  test::write_file(logs() / "Задание.calc", "x");
  // Read without a flush, so this also checks that a record is in the file as soon as the logging
  // call returns.
  EXPECT_TRUE(test::read_file(logs() / "main.log").find("до очистки") != std::string::npos);
  EXPECT_TRUE(test::read_file(logs() / "main.log").find("запрос") == std::string::npos);  // its own file only
  EXPECT_TRUE(text::Regex(std::string(kTime) + " запрос\n").full_match(test::read_file(logs() / "ai_proxy.log")));

  // main.log and ai_proxy.log are still open, so they are emptied in place. The closed log, the
  // subfolder and even the .calc file are deleted.
  m->clear_log_files();
  std::vector<std::string> left;
  for (const auto& entry : stdfs::directory_iterator(logs())) left.push_back(text::path_text(entry.path().filename()));
  // Directory iteration has no set order, so the names are sorted before comparing.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"ai_proxy.log", "main.log"}));
  EXPECT_EQ(test::read_file(logs() / "main.log"), "");
  VLOG_INFO(logging_logger(), "после очистки");
  // The first byte must be the bracket of the time stamp. A sink still writing at its old offset
  // would leave a gap of zero bytes before it.
  EXPECT_TRUE(test::read_file(logs() / "main.log").starts_with("["));

  m->clear_log_files(false);
  EXPECT_TRUE(stdfs::exists(logs() / "main.log"));  // an open file keeps its folder
  // Both open files have to be let go before the folder can vanish: main.log through the installed
  // sinks, ai_proxy.log through the logger's own sinks and the pointer held here.
  log::install_sinks({}, spdlog::level::debug);
  log::clear_own_sinks("velto.tests.own_log");
  own.reset();
  m->clear_log_files(false);
  EXPECT_FALSE(stdfs::exists(logs()));
}

TEST_F(Logging, LogsAreCopiedIntoTheRunAndMerged) {
  // PATHS_WORK is shared by the whole program; this copy goes back at the end so that later tests
  // see the old paths.
  const PathManagerWork saved = PATHS_WORK;
  SourcePath source;
  source.source_type = "FILE";
  source.file = text::path_text(dir / "models/a.rg2");
  PATHS_WORK.init(source, "calc", "run");
  auto m = manager();
  test::write_file(logs() / "a.txt", "1");
  m->copy_all_log();
  test::write_file(logs() / "a.txt", "2");
  test::write_file(logs() / "b/c.txt", "3");
  // The second copy merges into the first: a.txt changes from 1 to 2, and b/c.txt is added along
  // with its folder.
  m->copy_all_log();
  const stdfs::path copied = dir / "models/calc/run/Данные/logs";
  EXPECT_EQ(test::read_file(copied / "a.txt"), "2");
  EXPECT_EQ(test::read_file(copied / "b/c.txt"), "3");
  PATHS_WORK = saved;
}

TEST_F(Logging, RotatingMainLogRollsOverKeepingTheNewestBackups) {
  LoggingConfig config;
  config.files.max_bytes = 200;
  config.files.backup_count = 2;
  auto m = manager(config);
  m->configure_with_rotation(false);
  // Each record takes about 110 bytes in UTF-8, as a Cyrillic letter needs two, so a second one
  // would pass the limit of 200 and every file holds one record. After twelve records main.log has
  // number 11, main.log.1 number 10 and main.log.2 number 9; older ones are gone.
  for (int i = 0; i < 12; ++i) VLOG_INFO(logging_logger(), "запись номер {} с текстом подлиннее", i);
  log::flush_all();
  EXPECT_TRUE(stdfs::exists(logs() / "main.log.1"));
  EXPECT_TRUE(stdfs::exists(logs() / "main.log.2"));
  EXPECT_FALSE(stdfs::exists(logs() / "main.log.3"));
  EXPECT_LE(stdfs::file_size(logs() / "main.log"), 200u);
  EXPECT_NE(test::read_file(logs() / "main.log").find("запись номер 11"), std::string::npos);
  // The rotating layout has no thread name.
  EXPECT_TRUE(text::Regex(std::string(kTime) + R"( \[logging_test:\d+\] INFO - запись номер \d+ с текстом подлиннее)")
                  .full_match(lines_of(logs() / "main.log").front()));
}

TEST_F(Logging, DisabledLoggingAddsOnlyTheErrorFile) {
  LoggingConfig config;
  config.enabled = false;
  auto m = manager(config);
  m->configure_basic();
  EXPECT_FALSE(stdfs::exists(logs() / "main.log"));
  // The error file is added on request even with logging disabled, and its record must not bring
  // main.log into being.
  m->add_error_file_handler();
  VLOG_ERROR(logging_logger(), "ошибка");
  log::flush_all();
  EXPECT_EQ(lines_of(logs() / "error.log").size(), 1u);
  EXPECT_FALSE(stdfs::exists(logs() / "main.log"));
}

TEST_F(Logging, TemporaryLevelComesBack) {
  auto m = manager();
  m->configure_basic(true, false);
  {
    // Without a logger name the level applies to the root; the second block raises only the named
    // logger. Each object puts the old level back at the end of its block.
    TemporaryLevel quiet(LogLevelCode::ERROR);
    VLOG_WARN(logging_logger(), "не видно");
  }
  {
    TemporaryLevel quiet(LogLevelCode::CRITICAL, "velto.tests.logging_test");
    VLOG_ERROR(logging_logger(), "тоже не видно");
  }
  VLOG_WARN(logging_logger(), "видно");
  log::flush_all();
  const auto lines = lines_of(logs() / "main.log");
  // The count shows that the muted records were dropped: both of their texts also contain the word
  // searched for below.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("видно"), std::string::npos);
}

TEST_F(Logging, UnknownSetupModeIsRefused) {
  manager();
  try {
    setup_logging("queue");
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_EQ(e.message(), "Режим «Неизвестно»: queue");
  }
}

TEST(LoggingConfig, FromTheEnvironment) {
  // Names match in any letter case, and a double underscore separates section from field. A level
  // may be a name or a number: "debug" gives DEBUG, "40" gives ERROR. LOG_UNKNOWN is ignored, and
  // LOGS_DIR lacks the LOG_ prefix, so the logs folder still follows from the base path.
  const LoggingConfig config = LoggingConfig::from_environment({{"LOG_FORMAT__MAIN", "%(message)s"},
                                                                {"log_level__file", "debug"},
                                                                {"LOG_LEVEL__CONSOLE", "40"},
                                                                {"Log_Enabled", "false"},
                                                                {"LOG_FILES__FILE_MODE", "a"},
                                                                {"LOG_BASE_PATH", "/var/velto"},
                                                                {"LOG_UNKNOWN", "x"},
                                                                {"LOGS_DIR", "x"}});
  EXPECT_EQ(config.format.main, "%(message)s");
  EXPECT_EQ(config.level.file, LogLevelCode::DEBUG);
  EXPECT_EQ(config.level.console, LogLevelCode::ERROR);
  EXPECT_FALSE(config.enabled);
  EXPECT_EQ(config.files.file_mode, "a");
  EXPECT_EQ(config.logs_dir(), text::to_path("/var/velto/logs"));
  EXPECT_EQ(config.get_log_file_path("main.log"), text::to_path("/var/velto/logs/main.log"));

  // An unknown name, a number that is no level and an empty value are all refused rather than
  // replaced by a default.
  for (const char* bad : {"VERBOSE", "15", ""}) {
    try {
      LoggingConfig::from_environment({{"LOG_LEVEL__ROOT", bad}});
      FAIL() << bad;
    } catch (const ValueError& e) {
      EXPECT_EQ(e.message(), std::string("Недопустимый уровень ведения журнала: ") + bad);
    }
  }
  EXPECT_THROW(LoggingConfig::from_environment({{"LOG_FILES__FILE_MODE", "x"}}), ValueError);
}

TEST(LoggingConfig, CustomLayout) {
  const LogFormat format;
  // Process and thread names are left out unless asked for; when present they stand between the
  // time and the module.
  EXPECT_EQ(format.build_custom(), "[%(asctime)s] [%(module)s:%(lineno)d] %(levelname)s - %(message)s");
  EXPECT_EQ(format.build_custom(true, true),
            "[%(asctime)s] [%(processName)s] [%(threadName)s] [%(module)s:%(lineno)d] %(levelname)s - %(message)s");
}

}  // namespace
}  // namespace velto
