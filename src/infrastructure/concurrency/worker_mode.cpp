/*
 * Turns the program into a pool child when its command line asks for it. The child opens the
 * channel named there, reads the init message, and wraps the channel in a link shared by its
 * exchange, results and dialogs. Calls on these become requests to the main process, each blocking
 * until its reply comes. After the target has run, the outcome is sent as a report and the process
 * exits without returning to its caller.
 */
#include "infrastructure/concurrency/worker_mode.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include "core/concurrency/file_lock.h"
#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/concurrency/child_context.h"
#include "infrastructure/concurrency/pool_wire.h"
#include "infrastructure/concurrency/process_hooks.h"
#include "infrastructure/concurrency/worker_targets.h"
#include "infrastructure/ui/dialogs_port.h"

namespace velto {
namespace {

using pool_wire::Json;

const std::shared_ptr<spdlog::logger>& worker_mode_logger() {
  static const auto instance = log::get("velto.infrastructure.concurrency.new_process");
  return instance;
}

// The child's end of the channel, shared by its exchange, results and dialogs. One request at a
// time; the parent's "exit" notices may arrive in between and are remembered.
class ParentLink {
 public:
  ParentLink(MessageChannel channel, bool exit) : channel_(std::move(channel)), exit_(exit) {}

  // Sends one message and waits for its reply. The mutex is held for the whole round trip, so a
  // reply cannot be taken by another thread's request. After the link is lost, each call throws at
  // once.
  Json request(Json message) {
    std::lock_guard lock(mutex_);
    if (lost_ || !pool_wire::send(channel_, message)) lose();
    for (;;) {
      auto answer = pool_wire::receive(channel_);
      if (!answer) lose();
      // An exit notice is not the reply: remember it and go on reading.
      if (note_exit(*answer)) continue;
      return std::move(*answer);
    }
  }

  // Reads only what has already arrived, so it does not wait for a message. As the mutex excludes
  // a request in progress, no reply can be pending here. It does wait while another thread's
  // request is open.
  bool exit_requested() {
    std::lock_guard lock(mutex_);
    while (!lost_ && channel_.readable(0)) {
      const auto message = pool_wire::receive(channel_);
      if (!message) {
        lost_ = true;
        break;
      }
      note_exit(*message);
    }
    return exit_ || lost_;  // a child whose parent is gone has nobody to work for
  }

  // Expects no reply; a null failure tells the parent that the target succeeded.
  void report(const std::optional<ErrorDescription>& failure) {
    std::lock_guard lock(mutex_);
    pool_wire::send(channel_, {{"op", "report"}, {"failure", failure ? pool_wire::to_json(*failure) : Json()}});
  }

 private:
  bool note_exit(const Json& message) {
    if (message.value("op", "") != "exit") return false;
    exit_ = true;
    return true;
  }

  [[noreturn]] void lose() {
    lost_ = true;
    throw RuntimeError("Нет связи с главным процессом");
  }

  std::mutex mutex_;
  MessageChannel channel_;
  bool exit_ = false;
  bool lost_ = false;
};

class ChildExchange final : public IExchange {
 public:
  explicit ChildExchange(std::shared_ptr<ParentLink> link) : link_(std::move(link)) {}

  bool exit() override { return link_->exit_requested(); }
  // The parent's exit notice may come back ahead of the reply; the link notes it and keeps
  // waiting.
  void set_exit() override { link_->request({{"op", "set_exit"}}); }
  void append(ExchangeList list, const std::string& process_name) override {
    link_->request({{"op", "append"}, {"list", list == ExchangeList::start ? "start" : "end"}, {"name", process_name}});
  }
  // Three outcomes: an `error` field throws, a missing `value` means nothing is stored under the
  // key, and otherwise the value is decoded.
  std::optional<Value> get(const std::string& key) override {
    const auto reply = link_->request({{"op", "get"}, {"key", key}});
    if (reply.contains("error")) throw KeyError(reply["error"].get<std::string>());
    if (!reply.contains("value")) return std::nullopt;
    return pool_wire::value_from_json(reply["value"]);
  }
  void set(const std::string& key, Value value) override {
    const auto reply = link_->request({{"op", "set"}, {"key", key}, {"value", pool_wire::to_json(value)}});
    if (reply.contains("error")) throw KeyError(reply["error"].get<std::string>());
  }

 private:
  std::shared_ptr<ParentLink> link_;
};

class ChildResults final : public IResults {
 public:
  explicit ChildResults(std::shared_ptr<ParentLink> link) : link_(std::move(link)) {}
  void store(const std::string& path_rm, Record result) override {
    link_->request({{"op", "store"}, {"path", path_rm}, {"result", pool_wire::to_json(result)}});
  }

 private:
  std::shared_ptr<ParentLink> link_;
};

// A child has no GUI of its own: its message boxes are shown by the main process.
class ForwardingDialogs final : public IDialogs {
 public:
  explicit ForwardingDialogs(std::shared_ptr<ParentLink> link) : link_(std::move(link)) {}

  // False without running the callback, as there is no GUI thread in this process to run it on.
  bool post_to_gui(std::function<void()>) override { return false; }
  void show_info(const std::string& caption, const std::string& text) override {
    link_->request({{"op", "show_info"}, {"caption", caption}, {"text", text}});
  }
  void show_warning(const std::string& caption, const std::string& text) override {
    link_->request({{"op", "show_warning"}, {"caption", caption}, {"text", text}});
  }
  void show_error(const std::string& caption, const std::string& text) override {
    link_->request({{"op", "show_error"}, {"caption", caption}, {"text", text}});
  }
  // A child ends no run: the end text is only passed on as information.
  void show_calc_finished(const CalcFinishedInfo& info) override { show_info(info.title(), info.message); }
  bool ask_yes_no(const std::string& caption, const std::string& text) override {
    const auto reply = link_->request({{"op", "ask_yes_no"}, {"caption", caption}, {"text", text}});
    // A reply without an answer, such as an error reply, counts as no.
    return reply.value("answer", false);
  }

 private:
  std::shared_ptr<ParentLink> link_;
};

// A missing field and one that is not a string both give an empty string, so the caller needs no
// check of its own.
std::string text_field(const Json& message, const char* key) {
  const auto found = message.find(key);
  return found != message.end() && found->is_string() ? found->get<std::string>() : std::string();
}

#ifdef _WIN32

// "read:write": the pipe handles the pool made inheritable for this child.
std::optional<MessageChannel> parent_channel(std::string_view text) {
  // "12:34" gives the ends 12 and 34. "12:34:5" is refused, because parsing the second part stops
  // at the next colon, short of its end.
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::uintptr_t ends[2] = {0, 0};
  const std::string_view parts[2] = {text.substr(0, colon), text.substr(colon + 1)};
  for (int i = 0; i < 2; ++i) {
    const auto parsed = std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), ends[i]);
    if (parsed.ec != std::errc() || parsed.ptr != parts[i].data() + parts[i].size()) return std::nullopt;
  }
  HANDLE read_end = reinterpret_cast<HANDLE>(ends[0]), write_end = reinterpret_cast<HANDLE>(ends[1]);
  for (HANDLE end : {read_end, write_end}) {
    // A number that does not name a pipe in this process is refused here, before a channel is
    // built on it.
    if (GetFileType(end) != FILE_TYPE_PIPE) return std::nullopt;
    SetHandleInformation(end, HANDLE_FLAG_INHERIT, 0);  // programs this child starts do not get the channel
  }
  return MessageChannel(read_end, write_end);
}

#else

std::optional<MessageChannel> parent_channel(std::string_view text) {
  int fd = -1;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), fd);
  if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) return std::nullopt;
  struct stat info {};
  // fstat fails for a descriptor that is not open, which also covers negative numbers. An open one
  // must be a socket.
  if (::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) return std::nullopt;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);  // programs this child starts do not get the channel
  return MessageChannel(fd);
}

#endif

// Returns 2 when there is no usable channel or no init message, since a failure cannot be reported
// then. Otherwise it returns 0 even if the target failed: the report carries the failure, not the
// exit code.
int run_child(const std::string& target_name, std::string_view channel_text) {
  std::optional<MessageChannel> parent = parent_channel(channel_text);
  if (!parent) return 2;
  MessageChannel channel = std::move(*parent);
  const auto init = pool_wire::receive(channel);
  if (!init || init->value("op", "") != "init") return 2;

  ChildContext context{text_field(*init, "process_name"), text_field(*init, "path_rm"),
                       text::to_path(text_field(*init, "run_folder")), text_field(*init, "payload")};
  detail::set_current_child(context);
  // The link takes over the channel, so all later traffic passes through its mutex. The exit flag
  // starts from init, for a stop that came before this child was listening.
  auto link = std::make_shared<ParentLink>(std::move(channel), init->value("exit", false));
  // Installed before the hooks and the target run, so their message boxes already go to the main
  // process.
  dialogs::install(std::make_shared<ForwardingDialogs>(link));

  std::optional<ErrorDescription> failure;
  try {
    // Looked up inside the try, so an unknown name reaches the parent as an ordinary failure
    // report.
    const WorkerTarget* target = worker_targets::find(target_name);
    if (!target) throw KeyError("Неизвестная функция процесса: " + target_name);
    auto lock = std::make_shared<FileLock>(text::to_path(text_field(*init, "lock_file")));
    // The hooks run before the target and inside the same try, so a failing hook is reported and
    // the target is not started.
    process_hooks::run_child_start(context);
    ChildExchange exchange(link);
    ChildResults results(link);
    const NamedArgs named_args = pool_wire::record_from_json(init->value("named_args", Json::object()));
    (*target)(context.path_rm, exchange, results, lock, named_args);
  } catch (...) {
    failure = describe_error(std::current_exception());
    VLOG_ERROR(worker_mode_logger(), "Ошибка в процессе {}: {}\n{}", context.process_name, failure->message, failure->traceback);
  }
  // Sent on success and failure alike, after the target's last request has been answered.
  link->report(failure);
  return 0;
}

}  // namespace

// Call it early in main, before work that a child must not repeat. An ordinary start returns after
// the registrations; a child start does not return.
void run_worker_if_requested(int argc, char** argv, std::initializer_list<Registration> registrations) {
  // A second call in the same process does not register the targets and hooks again.
  static std::once_flag registered;
  std::call_once(registered, [&] {
    for (const Registration registration : registrations) registration();
  });
  // Four arguments: the program, the switch, the target's name and the channel text.
  if (argc != 4 || std::strcmp(argv[1], kWorkerSwitch) != 0) return;
  const int code = run_child(argv[2], argv[3]);
  // _Exit need not flush open streams, so the log and the stdio buffers are written out first.
  log::flush_all();
  std::fflush(nullptr);
  std::_Exit(code);  // no static destruction: the child's work is done and reported
}

}  // namespace velto
