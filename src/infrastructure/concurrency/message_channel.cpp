/*
 * Carries whole messages over a byte stream, using a pair of pipe handles on Windows and one
 * socket descriptor elsewhere. Each message is a four-byte length, lowest byte first, followed by
 * that many bytes, which lets receive find the boundaries again. The channel owns its handles and
 * hands them over on a move. After a failure partway through a message the stream no longer stands
 * at a boundary, so the channel cannot be used for further messages. Nothing here locks, so two
 * sends on one channel must not overlap.
 */
#include "infrastructure/concurrency/message_channel.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <thread>
#else
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <cstdint>

namespace velto {
namespace {

// Larger messages mean a broken peer, not a real message.
constexpr std::uint32_t kMaxMessage = 256u * 1024u * 1024u;

#ifdef _WIN32

using Native = HANDLE;

bool write_all(Native end, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD sent = 0;
    // A pipe call takes a 32-bit count, so data goes in pieces of at most 1 MiB; 2.5 MiB needs at
    // least three calls.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
    if (!WriteFile(end, data, chunk, &sent, nullptr)) return false;
    data += sent;
    size -= sent;
  }
  return true;
}

bool read_all(Native end, char* data, std::size_t size) {
  while (size > 0) {
    DWORD got = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
    if (!ReadFile(end, data, chunk, &got, nullptr) || got == 0) return false;
    data += got;
    size -= got;
  }
  return true;
}

// Anonymous pipes cannot be waited on: a peek says whether bytes wait, and a broken pipe counts as
// readable, so that the receive sees the peer's close.
bool peek_readable(Native end) {
  DWORD available = 0;
  if (!PeekNamedPipe(end, nullptr, 0, nullptr, &available, nullptr)) return true;
  return available > 0;
}

// Clearing the handle makes a second close do nothing, which the destructor relies on after an
// explicit close.
void close_handle(void*& handle) {
  if (handle) CloseHandle(handle);
  handle = nullptr;
}

#else

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE could
    // end the process.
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
    // Zero means the peer has closed, and bytes already read of an unfinished block are then given
    // up.
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

#endif

}  // namespace

MessageChannel::~MessageChannel() { close(); }

#ifdef _WIN32

// The source is emptied so that its destructor does not close handles that now belong here.
MessageChannel::MessageChannel(MessageChannel&& other) noexcept : read_(other.read_), write_(other.write_) {
  other.read_ = other.write_ = nullptr;
}

MessageChannel& MessageChannel::operator=(MessageChannel&& other) noexcept {
  // Without this test a self-assignment would close the very handles it is meant to keep.
  if (this != &other) {
    close();
    read_ = other.read_;
    write_ = other.write_;
    other.read_ = other.write_ = nullptr;
  }
  return *this;
}

bool MessageChannel::is_open() const { return read_ != nullptr; }

void MessageChannel::close() {
  close_handle(read_);
  close_handle(write_);
}

#else

MessageChannel::MessageChannel(MessageChannel&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

MessageChannel& MessageChannel::operator=(MessageChannel&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool MessageChannel::is_open() const { return fd_ >= 0; }

void MessageChannel::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

#endif

bool MessageChannel::send(const std::string& message) {
  // An oversized message is refused before a byte is written, so the stream stays usable for the
  // next one.
  if (!is_open() || message.size() > kMaxMessage) return false;
  const auto size = static_cast<std::uint32_t>(message.size());
  // A size of 1000 (0x3E8) is sent as the bytes E8 03 00 00.
  const char header[4] = {static_cast<char>(size & 0xFF), static_cast<char>((size >> 8) & 0xFF),
                          static_cast<char>((size >> 16) & 0xFF), static_cast<char>((size >> 24) & 0xFF)};
#ifdef _WIN32
  const auto end = write_;
#else
  const auto end = fd_;
#endif
  return write_all(end, header, sizeof header) && write_all(end, message.data(), message.size());
}

std::optional<std::string> MessageChannel::receive() {
  if (!is_open()) return std::nullopt;
#ifdef _WIN32
  const auto end = read_;
#else
  const auto end = fd_;
#endif
  unsigned char header[4];
  if (!read_all(end, reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  // The bytes are unsigned to avoid sign extension, and the top one is widened first because
  // shifting it by 24 could overflow an int.
  const std::uint32_t size = header[0] | (header[1] << 8) | (header[2] << 16) | (std::uint32_t(header[3]) << 24);
  // The check precedes the allocation, since a garbled header could otherwise ask for almost 4
  // GiB.
  if (size > kMaxMessage) return std::nullopt;
  std::string message(size, '\0');
  if (!read_all(end, message.data(), size)) return std::nullopt;
  return message;
}

bool MessageChannel::readable(int timeout_ms) const {
  if (!is_open()) return false;
  return wait_readable({this}, timeout_ms).front();
}

// The result has one flag per channel, in the order given, and several may be set at once.
std::vector<bool> MessageChannel::wait_readable(const std::vector<const MessageChannel*>& channels, int timeout_ms) {
  std::vector<bool> ready(channels.size(), false);
#ifdef _WIN32
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    bool any = false;
    for (std::size_t i = 0; i < channels.size(); ++i)
      if (channels[i]->is_open() && peek_readable(channels[i]->read_)) ready[i] = any = true;
    // The deadline is tested after a full pass, so a timeout of zero still reports the channels
    // that are ready now.
    if (any || std::chrono::steady_clock::now() >= deadline) return ready;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
#else
  std::vector<pollfd> entries;
  // A closed channel contributes descriptor -1, which poll skips with revents 0; it stays in the
  // list to keep the indexes aligned.
  for (const MessageChannel* channel : channels) entries.push_back({channel->fd_, POLLIN, 0});
  for (;;) {
    const int got = ::poll(entries.data(), entries.size(), timeout_ms);
    if (got < 0 && errno == EINTR) continue;
    // Any returned event counts, hang-up and error included, so that the following receive notices
    // the peer's close.
    if (got > 0)
      for (std::size_t i = 0; i < entries.size(); ++i) ready[i] = entries[i].revents != 0;
    return ready;
  }
#endif
}

}  // namespace velto
