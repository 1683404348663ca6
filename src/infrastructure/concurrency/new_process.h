#pragma once
// One child process of the pool: the program itself started in worker mode for a registered
// target, with the child's end of the channel as its only extra descriptor (on Windows its two
// pipe ends, the only handles it inherits). The parent keeps the other end, reaps the child and
// holds its failure report. On Windows every child runs in a job object of its own that kills it
// when the job's handle closes, so a child never outlives its parent, even one that crashed.

#include <optional>
#include <string>

#include "infrastructure/concurrency/error_description.h"
#include "infrastructure/concurrency/message_channel.h"

namespace velto {

class NewProcess {
 public:
  // A daemon child is killed when the thread that started it ends (the pool's thread, or the
  // whole main process).
  NewProcess(std::string name, std::string target, bool daemon = true);
  ~NewProcess();  // a child still running is killed and reaped
  NewProcess(const NewProcess&) = delete;
  NewProcess& operator=(const NewProcess&) = delete;

  const std::string& name() const { return name_; }
  long pid() const { return pid_; }
  MessageChannel& channel() { return channel_; }

  // Starts the child; fails with an OSError when it cannot be started.
  void start();
  bool started() const { return pid_ > 0; }
#ifdef _WIN32
  // The process and job handles (for tests that act on the child as the system would).
  void* process_handle() const { return process_; }
#endif
  // Whether the child is still running (reaps it without waiting once it has ended).
  bool is_alive();
  // Ends the child forcibly and waits up to `wait_seconds` for it; the pool's own doing, so a
  // missing report is then no failure.
  void terminate(double wait_seconds);
  bool terminated_by_pool() const { return terminated_; }

  // The child's last message: its failure, or none.
  void set_report(std::optional<ErrorDescription> failure);
  // The failure of a child that has ended: the one it reported, or, when it ended without a report
  // and was not ended by the pool, one naming its signal or exit code. None otherwise.
  std::optional<ErrorDescription> exception() const;

 private:
  bool reap(bool wait);

  std::string name_;
  std::string target_;
  bool daemon_;
  long pid_ = -1;
  MessageChannel channel_;
  bool reaped_ = false;
#ifdef _WIN32
  void* process_ = nullptr;
  void* job_ = nullptr;
  unsigned long exit_code_ = 0;
#else
  int wait_status_ = 0;
#endif
  bool terminated_ = false;
  bool reported_ = false;
  std::optional<ErrorDescription> failure_;
};

}  // namespace velto
