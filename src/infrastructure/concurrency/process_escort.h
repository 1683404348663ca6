#pragma once
// The child's side of a run: registers its start (returning the model's rm_id) and its end, and
// asks a panel's one-time question so that only the first child asks.

#include <memory>
#include <string>

#include "core/concurrency/process_lock.h"
#include "infrastructure/concurrency/exchange.h"

namespace velto {

class ProcessEscort {
 public:
  // Made inside a child; takes the name of the current process.
  explicit ProcessEscort(std::string path_rm);

  const std::string& process_name() const { return process_name_; }
  const std::string& path_rm() const { return path_rm_; }

  // Logs the start, appends the name to `start`, installs the run's lock as this process's lock
  // and returns the number before the first underscore of the name: the model's rm_id.
  int fix_beginning_process(IExchange& exchange, std::shared_ptr<InterProcessLock> lock);
  // Stores the result under the model file's path, appends the name to `end` and logs the end with
  // the process's peak memory.
  void fix_end_process(IExchange& exchange, IResults& results, Record result);

 private:
  std::string path_rm_;
  std::string process_name_;
};

// The yes/no answer stored under `key` (a panel's name); when none is stored yet, asks the user
// through the installed dialogs and stores the answer. Runs under the installed lock, so of all
// children only the first asks. Without dialogs the answer is no.
bool ask_yes_no_once(IExchange& exchange, const std::string& key, const std::string& caption,
                     const std::string& text);

}  // namespace velto
