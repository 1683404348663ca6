/*
 * Turns an uncaught exception or a fatal signal into a last report before the process dies. An
 * uncaught exception goes through on_terminate to bags_view, which logs it and then shows a dialog
 * if a dialog port is installed. A fatal signal goes to on_fatal_signal, which formats one line on
 * the stack and writes it with raw descriptors. The two paths share the `terminating` flag, so the
 * abort that ends the first is not reported again by the second.
 */
#include "infrastructure/errors/crash_hooks.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>

#include "core/error/error.h"
#include "core/error/error_text.h"
#include "core/log/log.h"
#include "infrastructure/config/log/log_file_sink.h"
#include "infrastructure/ui/dialogs_port.h"

#ifdef _WIN32
#include <io.h>
#else
#include <execinfo.h>
#include <unistd.h>
#endif

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& crash_hooks_logger() {
  static const auto instance = log::get("velto.infrastructure.errors.crash_hooks");
  return instance;
}

std::terminate_handler previous_terminate = nullptr;
std::atomic<bool> terminating{false};

// The flag is raised first because this path ends in an abort, whose SIGABRT lands in
// on_fatal_signal. current_exception is null when std::terminate was called with no exception in
// flight, hence the plain log line.
void on_terminate() {
  terminating.store(true);
  if (const std::exception_ptr error = std::current_exception()) {
    bags_view(error);
  } else {
    VLOG_CRITICAL(crash_hooks_logger(), "Критическая ошибка: программа завершена без обработанной ошибки");
  }
  log::flush_all();
  // A terminate handler must not return, so abort follows in case there was no earlier handler or
  // it came back.
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

// ---- fatal signals: only write(2) and the stack dump below are used here ----

void write_all_or_give_up(int fd, const char* text, std::size_t size) {
  // One write may take only part of the text: of 100 bytes it may accept 60, and the next round
  // sends the remaining 40. A zero or failed write gives up, so a dead descriptor cannot hold the
  // handler in a loop.
  while (size > 0) {
#ifdef _WIN32
    const int written = _write(fd, text, static_cast<unsigned>(size));
#else
    const auto written = ::write(fd, text, size);
#endif
    if (written <= 0) return;
    text += written;
    size -= static_cast<std::size_t>(written);
  }
}

const char* crash_signal_name(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
#ifdef SIGBUS
    case SIGBUS: return "SIGBUS";
#endif
    default: return "?";
  }
}

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL,
#ifdef SIGBUS
                                 SIGBUS
#endif
};

void on_fatal_signal(int signal) {
  // An abort that the terminate handler has already reported needs no second report.
  if (!(signal == SIGABRT && terminating.load())) {
    char line[256];
    std::size_t length = 0;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    length += std::strftime(line, sizeof line, "[%Y-%m-%d %H:%M:%S] [crash_hooks:0] CRITICAL - ", &local);
    const char* message = "Критическая ошибка: сигнал ";
    const char* name = crash_signal_name(signal);
    for (const char* part : {message, name, "\n"}) {
      const std::size_t size = std::strlen(part);
      // strftime and strlen leave out the terminator, so `length` counts only bytes to be written.
      // A part that would bring the line to 256 bytes or more is dropped with everything after it.
      if (length + size >= sizeof line) break;
      std::memcpy(line + length, part, size);
      length += size;
    }
    // Slot 0 is standard error; up to 32 log file descriptors follow it.
    int targets[33];
    targets[0] = 2;
    const std::size_t count = 1 + LogFileSink::signal_safe_descriptors(targets + 1, 32);
#ifndef _WIN32
    void* frames[64];
    const int depth = ::backtrace(frames, 64);
#endif
    for (std::size_t i = 0; i < count; ++i) {
      write_all_or_give_up(targets[i], line, length);
#ifndef _WIN32
      ::backtrace_symbols_fd(frames, depth, targets[i]);
#endif
    }
  }
  // The default action must be back before the signal is raised again, or it would return to this
  // handler instead of ending the process with that signal as its cause.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void bags_view(const std::exception_ptr& error, bool wait_for_dialog) {
  try {
    VLOG_CRITICAL(crash_hooks_logger(), "Критическая ошибка: {}\n{}", own_text(error), format_traceback(error));
  } catch (...) {
    // Logging itself failed: nothing is left to report to.
  }
  // Logging has its own try block above, so its failure does not keep the dialog from the user.
  const auto port = dialogs::installed();
  if (!port) return;
  try {
    const std::string text = to_user_message_chain(error);
    if (wait_for_dialog)
      port->show_info("Критическая ошибка", text);
    else
      port->post_to_gui([port, text] {
        // The posted call may run after bags_view has returned, beyond the reach of the outer
        // catch; it therefore holds copies and catches for itself.
        try {
          port->show_info("Критическая ошибка", text);
        } catch (const std::exception& e) {
          VLOG_ERROR(crash_hooks_logger(), "Ошибка при показе диалога: {}", e.what());
        }
      });
  } catch (const std::exception& e) {
    VLOG_ERROR(crash_hooks_logger(), "Ошибка при показе диалога: {}\n{}", e.what(), format_traceback(e));
  } catch (...) {
    VLOG_ERROR(crash_hooks_logger(), "Ошибка при показе диалога: неизвестная ошибка");
  }
}

void install_crash_hooks() {
  static std::once_flag installed;
  // A second installation would store on_terminate as its own predecessor, and it would then call
  // itself without end.
  std::call_once(installed, [] {
#ifndef _WIN32
    // The first backtrace loads its library; a signal handler must not be the one to do it.
    void* warm_up[1];
    ::backtrace(warm_up, 1);
#endif
    previous_terminate = std::set_terminate(on_terminate);
    for (const int signal : kFatalSignals) std::signal(signal, on_fatal_signal);
  });
}

}  // namespace velto
