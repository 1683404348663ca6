#include "infrastructure/concurrency/run_multiprocessing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "core/concurrency/locks.h"
#include "core/error/error.h"
#include "core/error/error_text.h"
#include "core/sqlite/sql.h"
#include "infrastructure/concurrency/new_threading.h"
#include "infrastructure/concurrency/process_failure_error.h"
#include "infrastructure/concurrency/process_info.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kTarget = "test.model";

std::vector<std::string> log_lines_of(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::istringstream in(test::read_file(file));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // the children write in text mode: CRLF on Windows
    lines.push_back(line);
  }
  return lines;
}

// A run folder with dummy model files; the test target acts by their names.
class PoolTest : public ::testing::Test {
 protected:
  std::vector<std::filesystem::path> models(std::initializer_list<const char*> names) {
    std::vector<std::filesystem::path> paths;
    for (const char* name : names) {
      paths.push_back(dir / "models" / name);
      test::write_file(paths.back(), "");
    }
    return paths;
  }

  PoolOptions options(int count) {
    PoolOptions out;
    out.count_process = count;
    out.run_folder = dir.path();
    out.payload = "hook_file=" + hook_file().string();
    return out;
  }

  std::filesystem::path hook_file() const { return dir / "started.txt"; }
  std::vector<std::string> started_children() const { return log_lines_of(hook_file()); }

  static std::int64_t field(const PoolResult& run, const std::filesystem::path& model, const char* key) {
    return as_int(run.results.at(model.string()).at(key));
  }

  test::TempDir dir;
};

TEST_F(PoolTest, FiveFilesTwoAtOnceRunInChunksOfTwoTwoAndOne) {
  const auto files = models({"sleep1.rg2", "sleep2.rg2", "sleep3.rg2", "sleep4.rg2", "sleep5.rg2"});
  auto opts = options(2);
  // Long enough that a loaded machine (Wine starts a child in a second or more) still starts both of a chunk
  // before the first one ends.
  opts.named_args = {{"seconds", 3.0}, {"tag", std::string("метка")}};
  const auto run = RunMultiprocessing::execute(files, kTarget, opts);

  ASSERT_EQ(run.results.size(), 5u);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto& result = run.results.at(files[i].string());
    const std::string name = std::to_string(i + 1) + "_" + files[i].filename().string();
    EXPECT_EQ(as_int(result.at("rm_id")), static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(as_text(result.at("process")), name);
    EXPECT_EQ(as_text(result.at("tag")), "метка");
  }
  // Each chunk starts when the one before it has ended; the two of a chunk run side by side.
  const auto started = [&](int i) { return field(run, files[i], "started_ns"); };
  const auto ended = [&](int i) { return field(run, files[i], "ended_ns"); };
  EXPECT_GT(started(2), std::max(ended(0), ended(1)));
  EXPECT_GT(started(3), std::max(ended(0), ended(1)));
  EXPECT_GT(started(4), std::max(ended(2), ended(3)));
  EXPECT_LT(started(1), ended(0));
  EXPECT_LT(started(3), ended(2));

  const std::vector<std::string> names{"1_sleep1.rg2", "2_sleep2.rg2", "3_sleep3.rg2", "4_sleep4.rg2", "5_sleep5.rg2"};
  auto start = run.exchange.start;
  std::sort(start.begin(), start.begin() + 2);
  std::sort(start.begin() + 2, start.begin() + 4);
  EXPECT_EQ(start, names);
  EXPECT_EQ(std::set<std::string>(run.exchange.end.begin(), run.exchange.end.end()),
            std::set<std::string>(names.begin(), names.end()));
  EXPECT_FALSE(run.exchange.exit);
  EXPECT_EQ(started_children().size(), 5u);  // the child-start hook ran in every child

  EXPECT_EQ(ProcessInfo::status(), StatusProcess::END_MULTIPROCESS);
  EXPECT_EQ(ProcessInfo::get_info().first, "Выполнено 5 из 5 РМ [100%]");
  EXPECT_FALSE(std::filesystem::exists(dir / ".process.lock"));
}

TEST(RunMultiprocessing, NumberAtOnce) {
  const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  struct Case {
    std::optional<int> count_process;
    int max_processors;
    int expected;
  };
  for (const auto& c : {Case{3, 0, 3}, Case{2, 5, 2}, Case{std::nullopt, 3, 3}, Case{std::nullopt, 0, processors},
                        Case{std::nullopt, -1, processors}}) {
    PoolOptions options;
    options.count_process = c.count_process;
    options.max_processors = c.max_processors;
    EXPECT_EQ(RunMultiprocessing::number_at_once(options), c.expected);
  }
}

TEST_F(PoolTest, StopDuringTheSecondChunkEndsItsChildrenAndStartsNoMore) {
  const auto files = models({"ok1.rg2", "ok2.rg2", "sleep3.rg2", "sleep4.rg2", "sleep5.rg2"});
  std::optional<PoolResult> run;
  auto worker = run_threading([&] { run = RunMultiprocessing::execute(files, kTarget, options(2)); },
                              {.name = "MainWorkerThread"});
  const auto deadline = Clock::now() + 60s;
  while (started_children().size() < 4 && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
  std::this_thread::sleep_for(1s);  // let the second chunk register its start

  // Its children sleep 30 s: a stop that waited for them would take that long (the bound leaves room for a
  // loaded machine).
  const auto stop_at = Clock::now();
  worker->stop();
  ASSERT_TRUE(worker->wait_for_completion(40));
  EXPECT_LT(Clock::now() - stop_at, 20s);
  ASSERT_FALSE(worker->has_exception());
  ASSERT_TRUE(run);

  EXPECT_TRUE(run->exchange.exit);
  EXPECT_EQ(run->results.size(), 2u);  // the first chunk's results stay
  EXPECT_TRUE(run->results.count(files[0].string()) && run->results.count(files[1].string()));
  std::set<std::string> start(run->exchange.start.begin(), run->exchange.start.end());
  EXPECT_EQ(start, (std::set<std::string>{"1_ok1.rg2", "2_ok2.rg2", "3_sleep3.rg2", "4_sleep4.rg2"}));
  EXPECT_EQ(run->exchange.end.size(), 2u);
  EXPECT_EQ(started_children().size(), 4u);  // no third chunk
  EXPECT_EQ(ProcessInfo::status(), StatusProcess::END_MULTIPROCESS);
}

// Windows has no signals: a killed process ends with the code its killer gave (the test child's 9), and
// abort() ends with code 3.
#ifdef _WIN32
constexpr const char* kKilledType = "Код завершения 9";
constexpr const char* kAbortedType = "Код завершения 3";
#else
constexpr const char* kKilledType = "SIGKILL";
constexpr const char* kAbortedType = "SIGABRT";
#endif

struct FailureCase {
  const char* file;
  const char* process;
  const char* type;
  const char* details;
};

TEST_F(PoolTest, AChildsFailureArrivesWithItsNameTypeDetailsAndTrace) {
  const char* lost = "Процесс завершился, не передав отчёт о выполнении.";
  const FailureCase cases[] = {
      {"fail.rg2", "2_fail.rg2", "ValueError", "нет данных"},
      {"prefixed.rg2", "2_prefixed.rg2", "ValueError", "нет данных"},
      {"std.rg2", "2_std.rg2", "runtime_error", "стандартная ошибка"},
      {"kill.rg2", "2_kill.rg2", kKilledType, lost},
      {"abort.rg2", "2_abort.rg2", kAbortedType, lost},
      {"exit3.rg2", "2_exit3.rg2", "Код завершения 3", lost},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    test::TempDir run_dir;
    auto opts = options(2);
    opts.run_folder = run_dir.path();
    try {
      RunMultiprocessing::execute(models({"ok.rg2", c.file}), kTarget, opts);
      ADD_FAILURE() << "no error";
    } catch (const ProcessFailureError& e) {
      EXPECT_EQ(e.message(), std::string("Ошибка при выполнении процесса.\n\nПроцесс: ") + c.process +
                                 "\nТип ошибки: " + c.type + "\nДетали: " + c.details);
      EXPECT_EQ(e.process_name(), c.process);
      EXPECT_EQ(format_traceback(e), e.traceback());  // error reports show the child's trace
      if (std::string(c.type) == "ValueError") {
        EXPECT_NE(e.traceback().find("ValueError: "), std::string::npos) << e.traceback();
#ifndef _WIN32  // MinGW's traces give addresses, no function names
        // the child's stack, not the pool's
        EXPECT_NE(e.traceback().find("run_worker_if_requested"), std::string::npos) << e.traceback();
#endif
      }
    }
  }
}

TEST_F(PoolTest, AFailureEndsTheRunWithoutWaitingForItsSiblingsOrTheNextChunk) {
  const auto files = models({"fail1.rg2", "sleep2.rg2", "ok3.rg2"});
  const auto begin = Clock::now();
  EXPECT_THROW(RunMultiprocessing::execute(files, kTarget, options(2)), RuntimeError);
  EXPECT_LT(Clock::now() - begin, 20s);  // the sleeping sibling (30 s) was ended
  // The sibling may be ended before it got as far as its start hook; the next chunk never starts.
  const auto started = started_children();
  EXPECT_EQ(std::count(started.begin(), started.end(), "1_fail1.rg2"), 1);
  EXPECT_EQ(std::count(started.begin(), started.end(), "3_ok3.rg2"), 0);
}

TEST_F(PoolTest, AFailureIsSeenWhileAChildStartedBeforeItStillRuns) {
  const auto files = models({"sleep1.rg2", "fail2.rg2"});
  const auto begin = Clock::now();
  try {
    RunMultiprocessing::execute(files, kTarget, options(2));
    ADD_FAILURE() << "no error";
  } catch (const ProcessFailureError& e) {
    EXPECT_EQ(e.process_name(), "2_fail2.rg2");
  }
  EXPECT_LT(Clock::now() - begin, 20s);  // not after the 30 s of the first child
}

// A failure ends a sibling only once it is out of its step under the run's lock: its write of the
// work database is finished, not left halfway with its journal beside the file.
TEST_F(PoolTest, AFailureEndsASiblingOnlyAfterItsWriteUnderTheLock) {
  const auto files = models({"write1.rg2", "late2.rg2"});
  const std::filesystem::path db = dir / "Данные.db";
  auto opts = options(2);
  opts.named_args = {{"db", db.string()}, {"marker", (dir / "writing").string()}, {"seconds", 1.0}};
  try {
    RunMultiprocessing::execute(files, kTarget, opts);
    ADD_FAILURE() << "no error";
  } catch (const ProcessFailureError& e) {
    EXPECT_EQ(e.process_name(), "2_late2.rg2");
  }
  EXPECT_FALSE(std::filesystem::exists(db.string() + "-journal"));
  EXPECT_EQ(as_int(sql::get_df_from_sql_query("SELECT COUNT(*) FROM t", db).at(0, 0)), 1);
}

TEST_F(PoolTest, AChildKilledDuringARunIsAFailureEvenWhenTheUserStopsTheRun) {
  const auto files = models({"sleep1.rg2", "kill2.rg2"});
  std::optional<PoolResult> run;
  auto worker = run_threading([&] { run = RunMultiprocessing::execute(files, kTarget, options(2)); },
                              {.name = "MainWorkerThread"});
  // The stop comes once the second child has killed itself (or the run has ended on its death).
  const auto deadline = Clock::now() + 60s;
  while (!worker->wait_for_completion(0.01) && Clock::now() < deadline) {
    const auto started = started_children();
    if (std::count(started.begin(), started.end(), "2_kill2.rg2") == 1) break;
  }
  worker->wait_for_completion(1);
  worker->stop();
  ASSERT_TRUE(worker->wait_for_completion(30));
  ASSERT_TRUE(worker->has_exception()) << "the run ended as stopped";
  EXPECT_FALSE(run);
  try {
    std::rethrow_exception(worker->get_exception());
  } catch (const ProcessFailureError& e) {
    EXPECT_EQ(e.process_name(), "2_kill2.rg2");
    EXPECT_NE(e.message().find(std::string("Тип ошибки: ") + kKilledType), std::string::npos) << e.message();
  }
}

TEST_F(PoolTest, EightChildrenAppendingUnderTheLockLoseNoLine) {
  const auto files = models({"append1.rg2", "append2.rg2", "append3.rg2", "append4.rg2", "append5.rg2",
                             "append6.rg2", "append7.rg2", "append8.rg2"});
  const auto shared_file = dir / "shared.txt";
  auto opts = options(8);
  opts.named_args = {{"file", shared_file.string()}, {"lines", std::int64_t{40}}};
  RunMultiprocessing::execute(files, kTarget, opts);

  const auto lines = log_lines_of(shared_file);
  EXPECT_EQ(lines.size(), 8u * 40u);
  const std::set<std::string> distinct(lines.begin(), lines.end());
  EXPECT_EQ(distinct.size(), lines.size());
  EXPECT_TRUE(distinct.count("8_append8.rg2 39"));
}

TEST_F(PoolTest, TheLockIsInstalledInChildrenOnlyWhenTheyRegisterTheirStart) {
  const auto files = models({"lock1.rg2", "lock2.rg2"});
  const auto run = RunMultiprocessing::execute(files, kTarget, options(2));
  for (const auto& file : files) {
    EXPECT_FALSE(as_bool(run.results.at(file.string()).at("lock_before")));
    EXPECT_TRUE(as_bool(run.results.at(file.string()).at("lock_after")));
  }
  EXPECT_FALSE(LockProcess::active());
}

TEST_F(PoolTest, AOneTimeQuestionIsAskedInTheParentOnceAndItsAnswerReachesEveryChild) {
  auto dialogs = std::make_shared<ScriptedDialogs>(true, true);
  InstalledDialogs installed(dialogs);
  const auto files = models({"ask1.rg2", "ask2.rg2", "ask3.rg2", "ask4.rg2"});
  const auto run = RunMultiprocessing::execute(files, kTarget, options(4));

  ASSERT_EQ(dialogs->asked().size(), 1u);
  EXPECT_EQ(dialogs->asked()[0].caption, "Вопрос");
  EXPECT_EQ(dialogs->asked()[0].text, "Продолжить расчет?");
  for (const auto& file : files) EXPECT_TRUE(as_bool(run.results.at(file.string()).at("answer")));
  EXPECT_TRUE(as_bool(run.exchange.values.at("Панель")));
}

TEST_F(PoolTest, RefusesAnUnknownTargetAndARunWithoutFolder) {
  const auto files = models({"ok1.rg2"});
  EXPECT_THROW(RunMultiprocessing::execute(files, "no.such.target", options(1)), KeyError);
  auto opts = options(1);
  opts.run_folder.clear();
  EXPECT_THROW(RunMultiprocessing::execute(files, kTarget, opts), ValueError);
}

TEST(CheckStopProcess, TheCallingThreadsStopBecomesTheExitFlag) {
  LocalExchange exchange;
  EXPECT_FALSE(RunMultiprocessing::check_stop_process(&exchange));
  EXPECT_FALSE(RunMultiprocessing::check_stop_process());

  std::atomic<bool> running{false};
  std::atomic<bool> answer{false};
  auto worker = run_threading([&] {
    running = true;
    while (!StoppableThread::check_stopped()) std::this_thread::sleep_for(1ms);
    answer = RunMultiprocessing::check_stop_process(&exchange);
  });
  while (!running) std::this_thread::sleep_for(1ms);
  worker->stop();
  ASSERT_TRUE(worker->wait_for_completion(30));
  EXPECT_TRUE(answer);
  EXPECT_TRUE(exchange.exit());
  // Once set, the flag stops every caller; without an exchange only the thread's own stop counts.
  EXPECT_TRUE(RunMultiprocessing::check_stop_process(&exchange));
  EXPECT_FALSE(RunMultiprocessing::check_stop_process());
}

}  // namespace
}  // namespace velto
