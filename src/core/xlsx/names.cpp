#include "core/xlsx/names.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "core/xlsx/cell_ref.h"

namespace velto::xlsx {
namespace {

// Whether `name` would be read as a cell address ("A1", "XFD100") or an R1C1 reference ("R", "C", "R1C1").
bool looks_like_reference(std::string_view name) {
  if (CellRef::try_parse(name)) return true;
  std::string upper;
  for (char c : name) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (upper == "R" || upper == "C") return true;
  std::size_t i = 0;
  auto digits = [&] {
    while (i < upper.size() && upper[i] >= '0' && upper[i] <= '9') ++i;
  };
  if (i < upper.size() && upper[i] == 'R') {
    ++i;
    digits();
    if (i == upper.size()) return true;
    if (upper[i] == 'C') {
      ++i;
      digits();
      return i == upper.size();
    }
    return false;
  }
  if (i < upper.size() && upper[i] == 'C') {
    ++i;
    digits();
    return i == upper.size();
  }
  return false;
}

}  // namespace

std::string sanitize_table_name(std::string_view wanted) {
  std::string out;
  std::size_t characters = 0;
  int32_t i = 0;
  const auto* s = reinterpret_cast<const uint8_t*>(wanted.data());
  const auto length = static_cast<int32_t>(wanted.size());
  while (i < length && characters < 255) {
    const int32_t start = i;
    UChar32 cp;
    U8_NEXT(s, i, length, cp);
    const bool keep = cp >= 0 && (u_isalpha(cp) || u_isdigit(cp) || cp == '_');
    if (keep) out.append(wanted.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    else out += '_';
    ++characters;
  }
  if (out.empty()) return "Table";
  UChar32 first;
  int32_t k = 0;
  U8_NEXT(reinterpret_cast<const uint8_t*>(out.data()), k, static_cast<int32_t>(out.size()), first);
  if (!(u_isalpha(first) || first == '_') || looks_like_reference(out)) {
    out.insert(out.begin(), '_');
    if (characters >= 255) {
      // Keep the limit: drop the last character.
      auto end = out.size();
      while (end > 0 && (static_cast<unsigned char>(out[end - 1]) & 0xC0u) == 0x80u) --end;
      out.resize(end > 0 ? end - 1 : 0);
    }
  }
  return out;
}

}  // namespace velto::xlsx
