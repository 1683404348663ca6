#pragma once
// One end of the two-way channel between the main process and a child: a stream socket carrying
// messages, each a 4-byte little-endian length followed by that many bytes. Writes never raise
// SIGPIPE; a closed peer shows as a failed send or an empty receive.

#include <optional>
#include <string>

namespace velto {

class MessageChannel {
 public:
  MessageChannel() = default;
  explicit MessageChannel(int fd) : fd_(fd) {}
  ~MessageChannel();
  MessageChannel(MessageChannel&& other) noexcept;
  MessageChannel& operator=(MessageChannel&& other) noexcept;
  MessageChannel(const MessageChannel&) = delete;
  MessageChannel& operator=(const MessageChannel&) = delete;

  int fd() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  void close();

  // Sends one message; false when the peer is gone.
  bool send(const std::string& message);
  // Receives one message, waiting for it; unset when the peer has closed (or broke off mid-message).
  std::optional<std::string> receive();
  // Whether a message (or the peer's close) is waiting, looking up to `timeout_ms`.
  bool readable(int timeout_ms) const;

 private:
  int fd_ = -1;
};

}  // namespace velto
