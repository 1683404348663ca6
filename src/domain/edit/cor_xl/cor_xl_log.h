#pragma once
// The one logger of the workbook edits, and the summary a sheet of many rows writes instead of a record
// per row (those go to the debug level).

#include <cstddef>
#include <string>

#include "core/log/log.h"

namespace velto::cor_xl {

inline const auto& logger() {
  static const auto log = velto::log::get("velto.domain.edit.cor_xl");
  return log;
}

struct SheetRowCounts {
  std::size_t done = 0;     // rows (or cells) that changed the model
  std::size_t skipped = 0;  // rows whose criteria or condition the model does not meet
};

inline void log_sheet_summary(const std::string& sheet, const SheetRowCounts& counts) {
  VLOG_INFO(logger(), "Лист «{}»: выполнено {}, пропущено по условиям {}", sheet, counts.done, counts.skipped);
}

}  // namespace velto::cor_xl
