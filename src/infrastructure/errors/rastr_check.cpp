/*
 * Tries to create the calculation engine's workspace once and turns any failure into a message
 * naming the bitness this program needs. checking_bit_depth does the work on the calling thread,
 * and start_checking_bit_depth wraps it in a named stoppable thread.
 */
#include "infrastructure/errors/rastr_check.h"

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/log/log.h"
#include "infrastructure/concurrency/new_threading.h"
#include "infrastructure/rastr/rastr_engine.h"
#include "infrastructure/ui/dialogs_port.h"

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& rastr_check_logger() {
  static const auto instance = log::get("velto.infrastructure.errors.rastr_check");
  return instance;
}

}  // namespace

void checking_bit_depth(const std::function<void()>& create_workspace) {
  try {
    // The object only proves that the package can be created; it is not used further.
    if (create_workspace) {
      create_workspace();
    } else {
      rastr::RastrEngine::create_workspace();
    }
  } catch (...) {
    // A pointer of 8 bytes means a 64-bit build, so the text asks for "64bit"; a 4-byte pointer
    // gives "32bit".
    const std::string text = fmt::format("Ошибка при создании COM объекта Astra.Rastr. Возможно не установлен RastrWin3 {}.",
                                         sizeof(void*) == 8 ? "64bit" : "32bit");
    if (const auto port = dialogs::installed())
      port->post_to_gui([port, text] { port->show_error("Ошибка COM объект Astra.Rastr", text); });
    // Called inside the catch block, while the creation error is still the current exception.
    // Without a dialog port this error is the only report.
    rethrow_as(ValueError(text));
  }
  VLOG_DEBUG(rastr_check_logger(), "Объект Astra.Rastr создан");
}

std::shared_ptr<StoppableThread> start_checking_bit_depth(std::function<void()> create_workspace) {
  // The closure takes over the caller's function, so it lives as long as the thread's work needs
  // it.
  return run_threading([create = std::move(create_workspace)] { checking_bit_depth(create); },
                       {.name = "CheckBitRastrWin3Thread", .on_error = [](const std::exception_ptr&) {}});
}

}  // namespace velto
