#pragma once
// The one logger of the workbook edits.

#include "core/log/log.h"

namespace velto::cor_xl {

inline const auto& logger() {
  static const auto log = velto::log::get("velto.domain.edit.cor_xl");
  return log;
}

}  // namespace velto::cor_xl
