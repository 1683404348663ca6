/*
 * Cleans user text into a single name and shortens long names with a hash mark; safe_sheet_name
 * does both, cleaning first, so the hash is of the cleaned name.
 */
#include "core/fs/safe_name.h"

#include <cstdint>

#include <fmt/format.h>

#include "core/text/utf8.h"

namespace velto::fs {
namespace {

// FNV-1a: stable across processes, platforms and program versions, so a reader finds what a
// writer of another run or process stored.
std::uint32_t safe_name_hash(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  // Bytes are taken as unsigned so that the hash of Cyrillic text does not depend on whether char
  // is signed. Overflow wraps modulo 2^32, as the hash needs.
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

constexpr std::size_t kSafeNameMarkLength = 9;  // "~" and eight hex digits

}  // namespace

std::string safe_name_part(std::string_view text) {
  constexpr std::string_view kUnsafe = "/\\:*?\"<>|[]";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    out += byte < 0x20 || byte == 0x7F || kUnsafe.find(c) != std::string_view::npos ? '_' : c;
  }
  // Pairs are replaced from left to right, so "..." becomes "__." and keeps its last dot.
  for (std::size_t at = out.find(".."); at != std::string::npos; at = out.find("..", at)) out.replace(at, 2, "__");
  if (out == ".") out = "_";
  return out;
}

std::string cut_name(std::string_view name, std::size_t max_length) {
  if (text::utf8_length(name) <= max_length) return std::string(name);
  // For a limit of 31, 22 characters stay before the mark of 9. At 9 or less only the mark
  // remains.
  const std::size_t kept = max_length > kSafeNameMarkLength ? max_length - kSafeNameMarkLength : 0;
  return text::utf8_substr(name, 0, kept) + fmt::format("~{:08x}", safe_name_hash(name));
}

std::string safe_sheet_name(std::string_view text) {
  std::string name = safe_name_part(text);
  if (name.empty()) return "_";
  if (name.front() == '\'') name.front() = '_';
  if (name.back() == '\'') name.back() = '_';
  return cut_name(name, MAX_SHEET_NAME_LENGTH);
}

}  // namespace velto::fs
