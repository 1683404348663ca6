/*
 * Supplies a worker target that chooses its behaviour by the start of the model's file name, and a
 * hook that records each child's start. The target registers its start through ProcessEscort, runs
 * the chosen branch, completes a result record and hands it over with the registration of the end.
 * Branches that throw, return early or end the process never reach that last step and so deliver
 * no result. The "write" and "late" branches work as a pair through a marker file: one holds a
 * transaction open while the other waits for the marker and then fails.
 */
#include "support/worker_targets.h"

#include <signal.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "core/concurrency/locks.h"
#include "core/error/error.h"
#include "core/sqlite/sqlite_connection.h"
#include "core/text/path_text.h"
#include "infrastructure/concurrency/process_escort.h"
#include "infrastructure/concurrency/process_hooks.h"
#include "infrastructure/concurrency/run_multiprocessing.h"
#include "infrastructure/concurrency/worker_targets.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/ui/dialogs.h"
#include "support/work_database_targets.h"

namespace velto::test {
namespace {

// Monotonic time, comparable between processes.
std::int64_t now_ns() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  // The seconds are widened to 64 bits before multiplying; 2 s and 5 ns give 2000000005.
  return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The type of the fallback selects the conversion: 30.0 reads a double and 50 an integer. Text
// needs arg<std::string> spelled out, since a literal would deduce const char*.
template <class T>
T arg(const NamedArgs& args, const std::string& key, T fallback) {
  const auto found = args.find(key);
  if (found == args.end()) return fallback;
  if constexpr (std::is_same_v<T, std::string>)
    return as_text(found->second);
  else if constexpr (std::is_same_v<T, double>)
    return as_double(found->second);
  else
    return static_cast<T>(as_int(found->second));
}

void append_lines(const std::filesystem::path& file, const std::string& who, int lines) {
  for (int i = 0; i < lines; ++i) {
    // Reading, changing and rewriting form one locked step. If the lock covered less, two workers
    // could read the same content and the later write would erase the other's line.
    with_lock([&] {
      std::string content;
      {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        content = ss.str();
      }
      std::this_thread::yield();  // widen the window a lost update would need
      content += who + " " + std::to_string(i) + "\n";
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << content;
    })();
  }
}

// Under the run's lock: one row written in a transaction that stays open for `seconds`, the marker
// file made while it is open.
void write_slowly(const NamedArgs& args) {
  with_lock([&] {
    sql::Connection connection(text::to_path(arg<std::string>(args, "db", "")), std::chrono::seconds(30));
    sql::Transaction transaction(connection);
    connection.execute("CREATE TABLE IF NOT EXISTS t (v INTEGER)");
    connection.execute("INSERT INTO t VALUES (1)");
    // The marker is made after the INSERT, so whoever sees it knows that this transaction has
    // already written and was open at that moment.
    std::ofstream(text::to_path(arg<std::string>(args, "marker", ""))).close();
    std::this_thread::sleep_for(std::chrono::duration<double>(arg(args, "seconds", 1.0)));
    transaction.commit();
  })();
}

// Polls with no time limit, so a run with a "late" model also needs something that creates the
// marker.
void wait_for_file(const std::filesystem::path& file) {
  while (!std::filesystem::exists(file)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void model_target(const std::string& path_rm, IExchange& exchange, IResults& results,
                  const std::shared_ptr<InterProcessLock>& lock, const NamedArgs& args) {
  const std::string stem = std::filesystem::path(path_rm).stem().string();
  const std::int64_t started_ns = now_ns();
  // Has to be read before fix_beginning_process receives the run's lock; read afterwards, it would
  // merely repeat lock_after.
  const bool lock_before = LockProcess::active();
  ProcessEscort escort(path_rm);
  const int rm_id = escort.fix_beginning_process(exchange, lock);
  Record result{{"rm_id", std::int64_t{rm_id}}, {"process", escort.process_name()},
                {"tag", arg<std::string>(args, "tag", "")}};

  if (starts_with(stem, "sleep")) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(arg(args, "seconds", 30.0));
    while (std::chrono::steady_clock::now() < until) {
      // A stop leaves without registering the end or storing a result, whereas running out the
      // time falls through to the common ending.
      if (RunMultiprocessing::check_stop_process(&exchange)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  } else if (starts_with(stem, "fail")) {
    throw ValueError("нет данных");
  } else if (starts_with(stem, "write")) {
    write_slowly(args);
  } else if (starts_with(stem, "late")) {
    // Waiting for the marker places this failure after the writing model has opened its
    // transaction.
    wait_for_file(text::to_path(arg<std::string>(args, "marker", "")));
    throw ValueError("нет данных");
  } else if (starts_with(stem, "prefixed")) {
    throw ValueError("ValueError: нет данных");
  } else if (starts_with(stem, "std")) {
    throw std::runtime_error("стандартная ошибка");
  } else if (starts_with(stem, "kill")) {
#ifdef _WIN32
    ::TerminateProcess(::GetCurrentProcess(), 9);
#else
    ::raise(SIGKILL);
#endif
  } else if (starts_with(stem, "abort")) {
#ifndef _WIN32
    // A core size limit of zero keeps the deliberate abort from leaving a core dump.
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
#endif
    std::abort();
  } else if (starts_with(stem, "exit3")) {
    ::_exit(3);
  } else if (starts_with(stem, "append")) {
    append_lines(arg<std::string>(args, "file", ""), escort.process_name(), arg(args, "lines", 50));
  } else if (starts_with(stem, "ask")) {
    result["answer"] = ask_yes_no_once(exchange, "Панель", "Вопрос", "Продолжить расчет?");
  } else if (starts_with(stem, "warn")) {
    Dialogs::dialog_ok_alert("Внимание", "Проверьте модель " + stem);
  } else if (starts_with(stem, "lock")) {
    result["lock_before"] = lock_before;
    result["lock_after"] = LockProcess::active();
  }
  // What the child took from the main process: the task's settings and the run paths.
  result["avr"] = USER.calc.avr;
  result["path_db"] = PATHS_WORK.path_db.string();
  result["started_ns"] = started_ns;
  // Taken before the end is registered, so the interval covers the start registration and the
  // behaviour but not the reporting.
  result["ended_ns"] = now_ns();
  escort.fix_end_process(exchange, results, std::move(result));
}

}  // namespace

void register_test_worker_targets() {
  worker_targets::add("test.model", model_target);
  register_work_database_test_targets();
  process_hooks::add_child_start([](const ChildContext& context) {
    const std::string prefix = "hook_file=";
    // Children whose payload lacks the prefix are left alone, so ordinary runs write no file.
    if (context.payload.rfind(prefix, 0) != 0) return;
    // Append mode, because several children may be given the same file.
    std::ofstream out(context.payload.substr(prefix.size()), std::ios::app);
    out << context.process_name << "\n";
  });
}

}  // namespace velto::test
