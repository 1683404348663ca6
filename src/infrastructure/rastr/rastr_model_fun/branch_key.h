#pragma once
// A branch named by its ends and parallel number, usable as a key of hashed sets and maps.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace velto::rastr {

struct BranchKey {
  std::int64_t ip = 0;
  std::int64_t iq = 0;
  std::int64_t np = 0;

  // Ordered by ip, iq, np.
  auto operator<=>(const BranchKey&) const = default;
  // The end that is not `node` (ip for a branch whose two ends are `node`).
  std::int64_t other_end(std::int64_t node) const { return ip == node ? iq : ip; }
  bool touches(std::int64_t node) const { return ip == node || iq == node; }
  // "(ip, iq, np)".
  std::string text() const;
};

}  // namespace velto::rastr

template <>
struct std::hash<velto::rastr::BranchKey> {
  std::size_t operator()(const velto::rastr::BranchKey& key) const noexcept {
    std::size_t h = std::hash<std::int64_t>{}(key.ip);
    h ^= std::hash<std::int64_t>{}(key.iq) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= std::hash<std::int64_t>{}(key.np) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
  }
};
