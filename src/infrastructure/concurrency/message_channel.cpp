#include "infrastructure/concurrency/message_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace velto {
namespace {

// Larger messages mean a broken peer, not a real message.
constexpr std::uint32_t kMaxMessage = 256u * 1024u * 1024u;

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

bool read_all(int fd, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::recv(fd, data, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

MessageChannel::~MessageChannel() { close(); }

MessageChannel::MessageChannel(MessageChannel&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

MessageChannel& MessageChannel::operator=(MessageChannel&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void MessageChannel::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool MessageChannel::send(const std::string& message) {
  if (fd_ < 0 || message.size() > kMaxMessage) return false;
  const auto size = static_cast<std::uint32_t>(message.size());
  const char header[4] = {static_cast<char>(size & 0xFF), static_cast<char>((size >> 8) & 0xFF),
                          static_cast<char>((size >> 16) & 0xFF), static_cast<char>((size >> 24) & 0xFF)};
  return write_all(fd_, header, sizeof header) && write_all(fd_, message.data(), message.size());
}

std::optional<std::string> MessageChannel::receive() {
  if (fd_ < 0) return std::nullopt;
  unsigned char header[4];
  if (!read_all(fd_, reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  const std::uint32_t size = header[0] | (header[1] << 8) | (header[2] << 16) | (std::uint32_t(header[3]) << 24);
  if (size > kMaxMessage) return std::nullopt;
  std::string message(size, '\0');
  if (!read_all(fd_, message.data(), size)) return std::nullopt;
  return message;
}

bool MessageChannel::readable(int timeout_ms) const {
  if (fd_ < 0) return false;
  pollfd entry{fd_, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0;
  }
}

}  // namespace velto
