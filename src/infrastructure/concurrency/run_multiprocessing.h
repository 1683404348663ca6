#pragma once
// The pool of child processes of a run: one child per model file, a limited number at a time.
// The files are cut into consecutive chunks; the chunk's children are started, then waited for in
// start order with polls of at most 0.5 s, and the next chunk starts when the whole chunk has
// ended. A stop of the calling stoppable thread becomes the run's `exit` flag and ends the
// chunk's children; a child's failure ends the run with "Ошибка при выполнении процесса.".

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "infrastructure/concurrency/exchange.h"
#include "infrastructure/concurrency/worker_targets.h"

namespace velto {

// The lock file of a run in its run folder, held while a process of the run writes its database.
inline constexpr std::string_view RUN_LOCK_FILE_NAME = ".process.lock";

struct PoolOptions {
  std::optional<int> count_process;   // children at once; unset: max_processors, else the processor count
  int max_processors = 0;             // the user setting general.max_processors (0 or less: unused)
  std::filesystem::path run_folder;   // the run's folder; the lock file of the run is made in it
  std::string payload;                // handed to every child's start hooks (task, settings, run paths)
  NamedArgs named_args;               // handed to every child's target
};

struct PoolResult {
  Results results;          // what the children stored, by model file path
  ExchangePayload exchange; // start, end, exit and the panel keys as the run left them
};

class RunMultiprocessing {
 public:
  // Runs the registered target `target_fun` once per model file, in list order. Children are named
  // "{n}_{file name}" with n counted from 1 over the run. After a stop the result holds what the
  // children finished before it, with `exit` set.
  static PoolResult execute(const std::vector<std::filesystem::path>& list_path_rm, const std::string& target_fun,
                            const PoolOptions& options = {});

  // True when the exchange's `exit` is set, or when the calling thread is a stoppable thread
  // whose stop was requested (then `exit` is set, so that every child sees the stop).
  static bool check_stop_process(IExchange* exchange = nullptr);

  // The number of children at once for these options.
  static int number_at_once(const PoolOptions& options);
};

}  // namespace velto
