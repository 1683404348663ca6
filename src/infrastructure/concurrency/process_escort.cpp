/*
 * Brackets a child's work with entries in the run's exchange, results and log, and lets the
 * children of a run share one answer to a question. The start is registered under the process
 * name, whose leading number goes back to the caller. The end hands over the result under the
 * model path and then records the same name.
 */
#include "infrastructure/concurrency/process_escort.h"

#include <charconv>

#include "core/concurrency/locks.h"
#include "core/error/error.h"
#include "core/log/log.h"
#include "core/process/peak_memory.h"
#include "infrastructure/concurrency/child_context.h"
#include "infrastructure/ui/dialogs.h"

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& process_escort_logger() {
  static const auto instance = log::get("velto.infrastructure.concurrency.new_process");
  return instance;
}

// Only the part before the first underscore is parsed, and all of it must be digits or a minus
// sign with digits: "12_model" gives 12, while "12a_model", "_model" and a number too large for
// int throw. Without an underscore the whole name must be the number.
int number_of(const std::string& process_name) {
  const auto cut = process_name.find('_');
  int number = 0;
  const char* first = process_name.data();
  const char* last = first + (cut == std::string::npos ? process_name.size() : cut);
  const auto parsed = std::from_chars(first, last, number);
  if (parsed.ec != std::errc() || parsed.ptr != last)
    throw ValueError("Имя процесса " + process_name + " не начинается с номера РМ");
  return number;
}

}  // namespace

ProcessEscort::ProcessEscort(std::string path_rm)
    : path_rm_(std::move(path_rm)), process_name_(current_process_name()) {}

int ProcessEscort::fix_beginning_process(IExchange& exchange, std::shared_ptr<InterProcessLock> lock) {
  VLOG_INFO(process_escort_logger(), "\n\nЗапущен процесс {}\n", process_name_);
  // Parsed before the append, so a name without a number throws while `start` is still untouched.
  const int rm_id = number_of(process_name_);
  exchange.append(ExchangeList::start, process_name_);
  LockProcess::install(std::move(lock));
  return rm_id;
}

void ProcessEscort::fix_end_process(IExchange& exchange, IResults& results, Record result) {
  results.store(path_rm_, std::move(result));
  exchange.append(ExchangeList::end, process_name_);
  VLOG_INFO(process_escort_logger(), "Завершен процесс {}", process_name_);
  if (const auto peak = process::peak_resident_bytes())
    VLOG_INFO(process_escort_logger(), "Пиковая память процесса {}: {} МБ", process_name_, *peak / (1024 * 1024));
}

bool ask_yes_no_once(IExchange& exchange, const std::string& key, const std::string& caption,
                     const std::string& text) {
  return with_process_lock([&] {
    // Looked up inside the lock: a child that waited for it finds the answer stored by the one
    // that asked.
    if (const auto stored = exchange.get(key)) return as_bool(*stored);
    const bool answer = Dialogs::dialog_yes_no(caption, text);
    exchange.set(key, answer);
    return answer;
  });
}

}  // namespace velto
