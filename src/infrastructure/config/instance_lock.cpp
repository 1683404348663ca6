/*
 * Keeps a second program off a base folder by holding a file lock for the lifetime of an
 * InstanceLock. acquire retries until the deadline, then writes the process id that a refused
 * start reads for its message; the destructor undoes both. The lock alone decides who runs, and
 * the id is only information.
 */
#include "infrastructure/config/instance_lock.h"

#include <system_error>
#include <thread>

#include "core/concurrency/file_lock.h"
#include "core/fs/file_io.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& instance_lock_logger() {
  static const auto instance = log::get("velto.infrastructure.config.instance_lock");
  return instance;
}

std::string own_process_id() {
#ifdef _WIN32
  return std::to_string(_getpid());
#else
  return std::to_string(::getpid());
#endif
}

// The holder's id as it wrote it, or nothing when it has not written it (yet).
std::string holder_of(const std::filesystem::path& pid_file) {
  try {
    std::string id(text::strip(fs::read_file_bytes(pid_file)));
    // Twenty digits hold the largest 64-bit number; other content is treated as no id, so it never
    // reaches the message.
    if (!id.empty() && id.size() <= 20 && id.find_first_not_of("0123456789") == std::string::npos) return id;
  } catch (const std::exception&) {
  }
  return {};
}

}  // namespace

InstanceLock::InstanceLock(std::unique_ptr<FileLock> lock, std::filesystem::path pid_file)
    : lock_(std::move(lock)), pid_file_(std::move(pid_file)) {}

InstanceLock::~InstanceLock() {
  // The lock file itself stays: removing it would let the next two starts lock two different files.
  std::error_code error;
  // The id file goes before the lock is released: afterwards the next program may have written its
  // own id there. The comparison spares a file that names another process.
  if (holder_of(pid_file_) == own_process_id()) std::filesystem::remove(pid_file_, error);
  lock_->unlock();
}

std::unique_ptr<InstanceLock> InstanceLock::acquire(const std::filesystem::path& base_dir, std::chrono::milliseconds wait) {
  std::unique_ptr<FileLock> lock;
  try {
    lock = std::make_unique<FileLock>(base_dir / LOCK_FILE);
  } catch (const std::exception& e) {
    VLOG_WARN(instance_lock_logger(), "Запуск без блокировки базовой папки: {}", e.what());
    // The caller must accept a null result as running without a lock.
    return nullptr;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  const std::filesystem::path pid_file = base_dir / PID_FILE;
  while (!lock->try_lock()) {
    // Checked after a failed attempt, so even a zero wait tries once. The steady clock keeps the
    // wait unaffected by changes of the system time.
    if (std::chrono::steady_clock::now() >= deadline) {
      const std::string holder = holder_of(pid_file);
      throw InstanceRunningError("Программа уже запущена с базовой папкой " + text::path_text(base_dir) +
                                 (holder.empty() ? std::string() : " (процесс " + holder + ")") +
                                 ". Закройте её, прежде чем запускать программу снова.");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  try {
    // Written only once the lock is held; a failure here just leaves the process number out of
    // another start's message.
    fs::write_file_atomically(pid_file, own_process_id() + "\n");
  } catch (const std::exception& e) {
    VLOG_WARN(instance_lock_logger(), "Не удалось записать {}: {}", text::path_text(pid_file), e.what());
  }
  // The constructor is private, so make_unique cannot call it.
  return std::unique_ptr<InstanceLock>(new InstanceLock(std::move(lock), pid_file));
}

}  // namespace velto
