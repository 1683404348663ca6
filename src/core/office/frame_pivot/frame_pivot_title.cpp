// The title row of a static pivot.
#include "core/log/log.h"
#include "core/office/frame_pivot/frame_pivot_builder.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"

namespace velto {
namespace {

auto frame_pivot_title_logger() {
  // Looked up once, at the first call, and kept for the later ones.
  static auto log = log::get("velto.core.office.frame_pivot");
  return log;
}

// The rightmost column from `start` on holding a value in rows 2 to 5, at least one column right of `start`.
std::uint32_t title_end_column(const xlsx::Worksheet& ws, std::uint32_t start) {
  // On a sheet of one row this is 1, so the scan from row 2 finds nothing and the title spans two
  // columns.
  const std::uint32_t last_row = std::min<std::uint32_t>(5, ws.max_row());
  std::uint32_t end = start;
  // Goes from the right so that the first filled column ends the search; gaps further left do not
  // matter.
  for (std::uint32_t c = ws.max_col(); c > start; --c) {
    bool filled = false;
    for (std::uint32_t r = 2; r <= last_row && !filled; ++r) filled = !xlsx::is_empty(ws.value(r, c));
    if (filled) {
      end = c;
      break;
    }
  }
  return end == start ? start + 1 : end;
}

}  // namespace

void place_pivot_title(xlsx::Workbook& workbook, const PivotTaskConfig& task_config, const std::string& title) {
  if (!workbook.has_sheet(task_config.sheet_name)) return;
  const int start_column = task_config.pivot_start_column;
  // Column 2 at the least: a configured start of 0 or 1 gives 2, a start of 4 gives 5.
  const auto start = static_cast<std::uint32_t>(start_column <= 1 ? 2 : start_column + 1);
  try {
    xlsx::Worksheet& ws = workbook.sheet(task_config.sheet_name);
    const std::uint32_t end = title_end_column(ws, start);
    ws.merge({{1, start}, {1, end}});
    ws.set_value(1, start, title);
    ws.update_style({{1, start}, {1, start}}, [](xlsx::Style& style) {
      style.alignment.horizontal = "left";
      style.alignment.wrap_text = true;
    });
  } catch (const std::exception& e) {
    // A failure here is logged and not thrown, so the caller goes on without a finished title.
    VLOG_WARN(frame_pivot_title_logger(), "Не удалось вставить заголовок в лист {}: {}", task_config.sheet_name, e.what());
  }
}

}  // namespace velto
