/*
 * Runs one child process per model file, chunk by chunk, and answers the children's requests from
 * the calling thread. Each child gets an init message, then sends requests over its channel, which
 * are applied to the exchange and results kept here, and finally a report of success or failure. A
 * loop alternates between checking for a stop and servicing the channels until the chunk's
 * children have been counted as finished. A stop or a failure ends the live children, if possible
 * while this process holds the run's lock. A stop still returns what was stored, while a failure
 * leaves as a ProcessFailureError.
 */
#include "infrastructure/concurrency/run_multiprocessing.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#include "core/collection/collection_func.h"
#include "core/concurrency/file_lock.h"
#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "infrastructure/concurrency/new_process.h"
#include "infrastructure/concurrency/new_threading.h"
#include "infrastructure/concurrency/pool_wire.h"
#include "infrastructure/concurrency/process_failure_error.h"
#include "infrastructure/concurrency/process_hooks.h"
#include "infrastructure/concurrency/process_info.h"
#include "infrastructure/ui/dialogs.h"

namespace velto {
namespace {

using pool_wire::Json;
using namespace std::chrono_literals;

// Longest single wait for messages, and so the longest an idle pool takes to notice a stop.
constexpr auto kPoll = 500ms;
constexpr double kTerminateWaitSeconds = 2.0;
constexpr auto kReapPoll = 10ms;
// How long children are let finish a step under the run's lock before they are ended all the same.
constexpr auto kTerminateLockWait = 30s;
constexpr auto kTerminateLockPoll = 20ms;
constexpr std::string_view kStopBefore = "Остановка процесса ";
constexpr std::string_view kStopAfter = " по запросу пользователя.";

const std::shared_ptr<spdlog::logger>& run_multiprocessing_logger() {
  static const auto instance = log::get("velto.infrastructure.concurrency.new_process");
  return instance;
}

// Builds the report text, logs it with the child's trace and throws. The message loses a leading
// type so that it is not shown twice: type "ValueError" with message "ValueError: bad" gives the
// details "bad".
[[noreturn]] void raise_child_error(const std::string& process_name, const ErrorDescription& failure) {
  const std::string type = failure.type.empty() ? "Exception" : failure.type;
  std::string_view message = text::strip(failure.message);
  if (message.starts_with(type + ":")) message = text::strip(message.substr(type.size() + 1));
  const std::string text = "Ошибка при выполнении процесса.\n\nПроцесс: " + process_name + "\nТип ошибки: " + type +
                           "\nДетали: " + std::string(message);
  VLOG_ERROR(run_multiprocessing_logger(), "{}\n{}", text, failure.traceback);
  throw ProcessFailureError(text, process_name, failure.traceback);
}

// The children of one chunk and the main process's side of their channels.
class Chunk {
 public:
  Chunk(LocalExchange& exchange, LocalResults& results) : exchange_(exchange), results_(results) {}

  std::vector<std::unique_ptr<NewProcess>> children;

  // Both conditions matter: the channel of an ended child is closed only once its remaining
  // messages are read, so a finished child's report has already been taken in.
  static bool finished(NewProcess& child) { return !child.channel().is_open() && !child.is_alive(); }

  // Waits up to `timeout` for messages of the chunk's children, answers them and reaps the
  // children that have ended.
  void service(std::chrono::milliseconds timeout) {
    std::vector<const MessageChannel*> channels;
    std::vector<NewProcess*> owners;
    bool reap_pending = false;
    for (auto& child : children) {
      if (child->channel().is_open()) {
        channels.push_back(&child->channel());
        owners.push_back(child.get());
      } else if (child->is_alive()) {
        // The channel is closed but the process has not ended yet. No message can wake the wait
        // for such a child, so the timeout is cut to kReapPoll and its end is noticed soon.
        reap_pending = true;
      }
    }
    if (reap_pending) timeout = std::min(timeout, std::chrono::duration_cast<std::chrono::milliseconds>(kReapPoll));
    const std::vector<bool> ready = MessageChannel::wait_readable(channels, static_cast<int>(timeout.count()));
    // `ready` follows the order of `channels`, and `owners` was filled in step with it, so one
    // index serves both.
    for (std::size_t i = 0; i < ready.size(); ++i)
      if (ready[i]) receive_one(*owners[i]);
    // A child that has ended has written all it will: take what is left and close its channel.
    for (auto& child : children) {
      // The final report may still be unread when the process is already gone; closing the channel
      // without draining it would lose that report.
      if (!child->channel().is_open() || child->is_alive()) continue;
      while (child->channel().is_open() && child->channel().readable(0)) receive_one(*child);
      child->channel().close();
    }
  }

  // Ends every live child of the chunk, logging for each the warning `before` + name + `after`.
  void terminate_all(std::string_view before, std::string_view after) {
    for (auto& child : children) {
      if (!child->is_alive()) continue;
      VLOG_WARN(run_multiprocessing_logger(), "{}{}{}", before, child->name(), after);
      child->terminate(kTerminateWaitSeconds);
      // With the process ended and the channel closed, the child counts as finished and no later
      // service reads from it.
      child->channel().close();
    }
  }

  // As terminate_all, once no child is inside a step under the run's lock (a write of the work
  // database, a workbook's save, a model's load): a child killed halfway through a write would
  // leave it unfinished. The children are answered while they finish such a step.
  void terminate_between_steps(FileLock& lock, std::string_view before, std::string_view after) {
    // Limits the wait, so a child that keeps the lock cannot hold up the stop for ever.
    const auto deadline = std::chrono::steady_clock::now() + kTerminateLockWait;
    bool held = lock.try_lock();
    while (!held && any_alive() && std::chrono::steady_clock::now() < deadline) {
      // The child holding the lock may be blocked on a reply from this process; without servicing
      // it here, it could not finish its step and release the lock.
      service(kTerminateLockPoll);
      held = lock.try_lock();
    }
    // Holding the lock during the termination keeps the other children from entering a step in the
    // meantime. If the deadline passed first, they are ended without it.
    terminate_all(before, after);
    if (held) lock.unlock();
  }

  // This notice answers no request, so a child may meet it while waiting for a reply. Its own op
  // lets the child tell the two apart.
  void notify_exit() {
    for (auto& child : children)
      if (child->channel().is_open()) pool_wire::send(child->channel(), {{"op", "exit"}});
  }

 private:
  bool any_alive() {
    return std::any_of(children.begin(), children.end(), [](const auto& child) { return child->is_alive(); });
  }

  // Handles exactly one message. A report is only recorded, since the child does not wait after
  // it; any other message gets one reply, because the child blocks until that arrives.
  void receive_one(NewProcess& child) {
    const auto message = pool_wire::receive(child.channel());
    // Nothing more can be read from this child; closing the channel takes it out of the next wait.
    if (!message) {
      child.channel().close();
      return;
    }
    const std::string op = message->value("op", "");
    if (op == "report") {
      const auto& failure = (*message)["failure"];
      // A failure that is not an object, such as null, means the target ended without an error.
      child.set_report(failure.is_object() ? std::optional(pool_wire::failure_from_json(failure)) : std::nullopt);
      return;
    }
    Json reply = answer(op, *message);
    reply["op"] = "reply";
    pool_wire::send(child.channel(), reply);
  }

  // Carries out one request on the pool's thread, so while a question is open the other children's
  // requests wait. An exception becomes an `error` field in the reply instead of ending the pool.
  Json answer(const std::string& op, const Json& message) {
    const auto text = [&](const char* key) { return message.value(key, std::string()); };
    try {
      if (op == "append") {
        exchange_.append(text("list") == "end" ? ExchangeList::end : ExchangeList::start, text("name"));
      } else if (op == "get") {
        // When the key has no value, control falls through to the empty object; the missing
        // `value` field tells the child so.
        if (const auto value = exchange_.get(text("key"))) return {{"value", pool_wire::to_json(*value)}};
      } else if (op == "set") {
        exchange_.set(text("key"), pool_wire::value_from_json(message.value("value", Json())));
      } else if (op == "set_exit") {
        exchange_.set_exit();
      } else if (op == "store") {
        results_.store(text("path"), pool_wire::record_from_json(message.value("result", Json::object())));
      } else if (op == "ask_yes_no") {
        return {{"answer", Dialogs::dialog_yes_no(text("caption"), text("text"))}};
      } else if (op == "show_info") {
        Dialogs::dialog_ok(text("caption"), text("text"));
      } else if (op == "show_warning") {
        Dialogs::dialog_ok_alert(text("caption"), text("text"));
      } else if (op == "show_error") {
        Dialogs::dialog_ok_error(text("caption"), text("text"));
      } else {
        return {{"error", "Неизвестный запрос процесса: " + op}};
      }
    } catch (const std::exception& e) {
      return {{"error", e.what()}};
    }
    return Json::object();
  }

  LocalExchange& exchange_;
  LocalResults& results_;
};

Json init_message(const NewProcess& child, const std::string& path_rm, const std::filesystem::path& lock_file,
                  const PoolOptions& options, bool exit) {
  return {{"op", "init"},
          {"process_name", child.name()},
          {"path_rm", path_rm},
          {"run_folder", text::path_text(options.run_folder)},
          {"lock_file", text::path_text(lock_file)},
          {"payload", options.payload},
          {"named_args", pool_wire::to_json(options.named_args)},
          {"exit", exit}};
}

// Calls the pool's end hooks whatever happened; their own failures are only logged.
struct PoolEndHooks {
  // An exception that escaped a destructor during unwinding would end the program, hence the
  // catch.
  ~PoolEndHooks() {
    try {
      process_hooks::run_pool_end();
    } catch (const std::exception& e) {
      VLOG_ERROR(run_multiprocessing_logger(), "Ошибка при завершении журнала процессов: {}", e.what());
    }
  }
};

// The run's lock file exists while the pool runs and is removed when no child can use it any more.
class RunLockFile {
 public:
  explicit RunLockFile(const std::filesystem::path& run_folder)
      : path_(run_folder / std::string(RUN_LOCK_FILE_NAME)), file_(std::make_unique<FileLock>(path_)) {}
  ~RunLockFile() {
    // The lock object goes first, as an open file may not be removable on every platform. The
    // error code keeps the removal from throwing inside the destructor.
    file_.reset();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  FileLock& lock() { return *file_; }

 private:
  std::filesystem::path path_;
  std::unique_ptr<FileLock> file_;
};

}  // namespace

// A count of zero or less counts as unset. hardware_concurrency may return 0 when the number is
// unknown, so the result is raised to at least 1.
int RunMultiprocessing::number_at_once(const PoolOptions& options) {
  if (options.count_process && *options.count_process > 0) return *options.count_process;
  if (options.max_processors > 0) return options.max_processors;
  return std::max(1u, std::thread::hardware_concurrency());
}

// The exchange's flag is tested first, so once a stop has been passed on to an exchange, later
// calls return early and the warning is not logged again for it.
bool RunMultiprocessing::check_stop_process(IExchange* exchange) {
  if (exchange && exchange->exit()) return true;
  if (!StoppableThread::check_stopped()) return false;
  if (exchange) exchange->set_exit();
  VLOG_WARN(run_multiprocessing_logger(), "Остановка выполнения процессов по запросу из главного потока.");
  return true;
}

PoolResult RunMultiprocessing::execute(const std::vector<std::filesystem::path>& list_path_rm,
                                       const std::string& target_fun, const PoolOptions& options) {
  // Both checks come before the hooks, the lock file and the first child, so a bad call leaves
  // nothing to undo.
  if (!worker_targets::find(target_fun)) throw KeyError("Неизвестная функция процесса: " + target_fun);
  if (options.run_folder.empty()) throw ValueError("Не задана папка расчета для блокировки процессов");
  std::vector<std::string> paths;
  paths.reserve(list_path_rm.size());
  for (const auto& path : list_path_rm) paths.push_back(text::path_text(path));
  const int at_once = number_at_once(options);

  process_hooks::run_pool_start();
  // Declared before the lock file, so it is destroyed after it: the end hooks run when the lock
  // file has been dealt with, also when an exception leaves this function.
  PoolEndHooks pool_end;
  RunLockFile lock_file(options.run_folder);
  LocalExchange exchange;
  LocalResults results;
  Chunk* current_chunk = nullptr;
  // The callback holds a reference to the pointer, so it reaches whichever chunk is current, and
  // does nothing between chunks.
  exchange.on_exit([&current_chunk] {
    if (current_chunk) current_chunk->notify_exit();
  });

  ProcessInfo::reset(static_cast<int>(paths.size()), at_once);
  VLOG_INFO(run_multiprocessing_logger(), "Запуск мультипроцессорной обработки {} РМ с использованием {} процессов.", paths.size(),
            at_once);

  int number = 1;
  bool stopped = false;
  for (const auto& part : divide_list_into_parts(paths, static_cast<std::size_t>(at_once))) {
    Chunk chunk(exchange, results);
    current_chunk = &chunk;
    // Declared after the chunk and so destroyed before it: the pointer is cleared on every way out
    // of the loop body, and the exit callback cannot reach a destroyed chunk.
    struct Forget {
      Chunk*& chunk;
      ~Forget() { chunk = nullptr; }
    } forget{current_chunk};

    for (const auto& path : part) {
      // The number runs on across chunks, which keeps names distinct even for equal file names,
      // and ProcessEscort reads it back from the front of the name.
      auto child = std::make_unique<NewProcess>(
          std::to_string(number) + "_" + text::path_text(text::to_path(path).filename()), target_fun);
      // The child is only constructed at this point; after a stop it is dropped without being
      // started.
      if (check_stop_process(&exchange)) break;
      ++number;
      VLOG_INFO(run_multiprocessing_logger(), "Запущен процесс {}", child->name());
      child->start();
      // A child accepts nothing but init as its first message. The exit flag travels with it
      // because this child is not yet in the chunk, so an earlier notice could not have reached
      // it.
      pool_wire::send(child->channel(), init_message(*child, path, lock_file.path(), options, exchange.exit()));
      chunk.children.push_back(std::move(child));
    }
    // Catches a stop met while starting the children; those already running are ended before the
    // loop over chunks is left.
    if (check_stop_process(&exchange)) {
      chunk.terminate_between_steps(lock_file.lock(), kStopBefore, kStopAfter);
      break;
    }

    // Children are taken in the order they end, so the first failure ends the run at once.
    std::vector<bool> counted(chunk.children.size(), false);
    std::size_t left = chunk.children.size();
    while (left > 0) {
      if (check_stop_process(&exchange)) {
        stopped = true;
        break;
      }
      chunk.service(kPoll);
      // Checked again because the wait may have taken half a second, and because a child's own
      // set_exit request may just have been served.
      if (check_stop_process(&exchange)) {
        stopped = true;
        break;
      }
      for (std::size_t i = 0; i < chunk.children.size(); ++i) {
        NewProcess& child = *chunk.children[i];
        // `counted` keeps a child that finished earlier from being counted in the progress twice.
        if (counted[i] || !Chunk::finished(child)) continue;
        counted[i] = true;
        --left;
        ProcessInfo::plus_one();
        if (const auto failure = child.exception()) {
          // The other children are ended before the throw, since the exception destroys the chunk
          // and abandons the results gathered so far.
          chunk.terminate_between_steps(lock_file.lock(), "Остановка процесса ", " после ошибки процесса " + child.name() + ".");
          raise_child_error(child.name(), *failure);
        }
      }
    }
    if (stopped) {
      chunk.terminate_between_steps(lock_file.lock(), kStopBefore, kStopAfter);
      // A child that died on its own is a failure even when the run was being stopped.
      chunk.service(std::chrono::milliseconds(0));
      // The service call above took in the last reports of children that ended by themselves.
      // Those counted earlier are skipped because their outcome was already checked.
      for (std::size_t i = 0; i < chunk.children.size(); ++i) {
        NewProcess& child = *chunk.children[i];
        if (counted[i] || child.is_alive()) continue;
        if (const auto failure = child.exception()) raise_child_error(child.name(), *failure);
      }
      break;
    }
  }

  // A stopped run arrives here too and returns what was stored before the stop.
  ProcessInfo::set_status(StatusProcess::END_MULTIPROCESS);
  return {results.results(), exchange.payload()};
}

}  // namespace velto
