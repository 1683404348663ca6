#pragma once
// Formats of the sheet's columns (width, style, visibility), kept as runs of columns that share one
// format, as the file writes them: a sheet that formats all 16,384 columns holds one run, not 16,384
// entries.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "core/xlsx/style.h"

namespace velto::xlsx {

struct ColumnFormat {
  std::optional<double> width;
  StyleId style = 0;
  std::uint8_t outline_level = 0;
  bool hidden = false;
  bool best_fit = false;
  bool collapsed = false;
  bool custom_width = false;
  friend bool operator==(const ColumnFormat&, const ColumnFormat&) = default;
};

class ColumnRanges {
 public:
  bool empty() const { return runs_.empty(); }
  // Format of one column; nullptr when no run covers it.
  const ColumnFormat* find(std::uint32_t col) const;
  // Gives columns first..last one format (a later run over the same columns replaces the earlier).
  void assign(std::uint32_t first, std::uint32_t last, const ColumnFormat& format);
  // The format of one column for a change, split off the run it belongs to.
  ColumnFormat& edit(std::uint32_t col);
  // Calls fn(first, last, format) for every run in column order, neighbouring runs of the same
  // format joined.
  void for_each_run(const std::function<void(std::uint32_t, std::uint32_t, const ColumnFormat&)>& fn) const;

 private:
  struct Run {
    std::uint32_t last = 0;
    ColumnFormat format;
  };
  // Splits the run holding `col` so that a run starts at it.
  void split_before(std::uint32_t col);

  std::map<std::uint32_t, Run> runs_;  // by first column; runs never overlap
};

}  // namespace velto::xlsx
