#pragma once
// One end of the two-way channel between the main process and a child, carrying messages, each a
// 4-byte little-endian length followed by that many bytes. On POSIX a stream socket (writes never
// raise SIGPIPE); on Windows a pair of anonymous pipes, one each way. A closed peer shows as a failed
// send or an empty receive.

#include <optional>
#include <string>
#include <vector>

namespace velto {

class MessageChannel {
 public:
  MessageChannel() = default;
#ifdef _WIN32
  // The pipe ends (HANDLEs) this end reads from and writes to; the channel owns them.
  MessageChannel(void* read_end, void* write_end) : read_(read_end), write_(write_end) {}
#else
  explicit MessageChannel(int fd) : fd_(fd) {}
#endif
  ~MessageChannel();
  MessageChannel(MessageChannel&& other) noexcept;
  MessageChannel& operator=(MessageChannel&& other) noexcept;
  MessageChannel(const MessageChannel&) = delete;
  MessageChannel& operator=(const MessageChannel&) = delete;

  bool is_open() const;
  void close();

  // Sends one message; false when the peer is gone.
  bool send(const std::string& message);
  // Receives one message, waiting for it; unset when the peer has closed (or broke off mid-message).
  std::optional<std::string> receive();
  // Whether a message (or the peer's close) is waiting, looking up to `timeout_ms`.
  bool readable(int timeout_ms) const;

  // Waits up to `timeout_ms` until one of the open channels is readable; answers, per channel, whether
  // it is (all false at the time-out).
  static std::vector<bool> wait_readable(const std::vector<const MessageChannel*>& channels, int timeout_ms);

 private:
#ifdef _WIN32
  void* read_ = nullptr;
  void* write_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace velto
