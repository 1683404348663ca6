#pragma once
// Limits that reading a workbook from outside respects, so that a crafted file (a ZIP bomb)
// cannot exhaust memory.

#include <cstdint>

namespace velto::xlsx {

struct ReadLimits {
  // Largest decompressed size of one part.
  std::uint64_t max_part_bytes = 512ull << 20;
  // Largest decompressed size of all parts read from one file, and largest file.
  std::uint64_t max_total_bytes = 2048ull << 20;
  // Most entries in the ZIP archive.
  std::uint64_t max_entries = 20000;
  // Most cells one sheet may hold (a cell takes some 24 bytes in memory, whatever its text in the file).
  std::uint64_t max_cells_per_sheet = 25'000'000;
};

}  // namespace velto::xlsx
