#include "infrastructure/table_DB/print_table_name.h"

#include <fmt/format.h>

#include <cstdint>

#include "core/text/utf8.h"

namespace velto {
namespace {

// FNV-1a: stable across processes, platforms and program versions, so a reader finds what a
// writer of another run or process stored.
std::uint32_t stable_hash(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

constexpr std::size_t kMarkLength = 9;  // "~" and eight hex digits

}  // namespace

std::string unique_cut_name(std::string_view name, std::size_t max_length) {
  if (text::utf8_length(name) <= max_length) return std::string(name);
  const std::size_t kept = max_length > kMarkLength ? max_length - kMarkLength : 0;
  return text::utf8_substr(name, 0, kept) + fmt::format("~{:08x}", stable_hash(name));
}

std::string print_table_name(int num_panel, std::string_view table_name) {
  return unique_cut_name(fmt::format("Print_{}_{}", num_panel, table_name));
}

}  // namespace velto
