/*
 * Makes the decisions for exporting a sheet to Word that need no Office program: layout, title
 * row, block to copy, page size and file name. Layout codes given by the caller take precedence,
 * and the estimate from the sheet's size fills in what is missing. resolve_sheet_layout does not
 * check given codes; that is the task of check_word_layout_arguments, which therefore belongs
 * before it.
 */
#include "core/office/export/word_export_plan.h"

#include <chrono>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/office/export/page_format.h"
#include "core/text/local_time.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

auto word_export_plan_logger() {
  static auto log = log::get("velto.core.office.export.word_export_plan");
  return log;
}

const auto& kFormat = OFFICE_CONSTANTS.format;

// A numeric zero counts as empty, just like an empty text, while a truth value does not, even when
// false.
bool empty_cell(const xlsx::CellValue& value) {
  if (xlsx::is_empty(value)) return true;
  if (const auto* text = std::get_if<std::string>(&value)) return text->empty();
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i == 0;
  if (const auto* d = std::get_if<double>(&value)) return *d == 0.0;
  return false;
}

}  // namespace

void check_word_layout_arguments(std::optional<int> format, std::optional<int> orientation) {
  if (format && *format != kFormat.format_a4 && *format != kFormat.format_a3)
    throw ValueError("Недопустимый формат листа: " + std::to_string(*format) + " (допустимы 3 и 4)");
  if (orientation && *orientation != kFormat.orientation_album && *orientation != kFormat.orientation_book)
    throw ValueError("Недопустимая ориентация листа: " + std::to_string(*orientation) + " (допустимы 0 и 1)");
}

std::pair<int, int> resolve_sheet_layout(std::optional<int> format, std::optional<int> orientation, int columns_count,
                                         int rows_count, bool pic) {
  // With both codes given the counts are not looked at, so a sheet of zero rows raises no error on
  // this path.
  if (format && orientation) return {*format, *orientation};
  const auto [estimated_format, estimated_orientation] = estimate_format_sheet(columns_count, rows_count, pic);
  // Each half is filled in on its own: A3 given for a table of 4 columns, estimated as A4
  // portrait, results in A3 portrait.
  const std::pair<int, int> layout{format.value_or(estimated_format), orientation.value_or(estimated_orientation)};
  VLOG_INFO(word_export_plan_logger(), "Формат листа: {}, ориентация: {} (колонок {}, строк {})",
            layout.first == kFormat.format_a3 ? "A3" : "A4",
            layout.second == kFormat.orientation_album ? "альбомная" : "книжная", columns_count, rows_count);
  return layout;
}

bool first_row_is_title(const std::function<xlsx::CellValue(std::uint32_t column)>& first_row_cell,
                        std::uint32_t columns_count) {
  // Column 1 is not examined, so a row that is wholly empty, or a sheet of one column, also counts
  // as a title.
  for (std::uint32_t c = 2; c <= columns_count; ++c)
    if (!empty_cell(first_row_cell(c))) return false;
  return true;
}

xlsx::CellRangeRef block_below_title(xlsx::CellRangeRef used) {
  // Only a block starting at A1 loses its first row: A1:D10 becomes A2:D10, while B1:D10 stays
  // whole.
  if (used.first.row == 1 && used.first.col == 1) used.first.row = 2;
  return used;
}

PageSizeCm word_page_size(int format, int orientation) {
  // An unknown format code falls back to the A4 size instead of failing.
  const PageSizeCm portrait = kFormat.format_size(format).value_or(PageSizeCm{21.0, 29.7});
  // Landscape swaps the sides, so A4 becomes 29.7 by 21.0.
  if (orientation == kFormat.orientation_album) return {portrait.height, portrait.width};
  return portrait;
}

std::filesystem::path word_export_base(const std::filesystem::path& path_xl, const std::string& new_name,
                                       const std::optional<std::filesystem::path>& output_dir) {
  std::filesystem::path folder = path_xl.parent_path();
  if (output_dir) {
    std::filesystem::create_directories(*output_dir);
    folder = *output_dir;
  }
  const std::filesystem::path name = new_name.empty() ? path_xl.stem() : text::to_path(new_name);
  // Underscores stand between the time parts because Windows file names cannot hold colons. The
  // stamp counts whole seconds, so two calls within one second give the same base.
  const std::string stamp = text::format_local_time(std::chrono::system_clock::now(), "%Y_%m_%d %H_%M_%S");
  std::filesystem::path base = folder / name;
  // Appends to the file name itself, where the / operator would begin a new path part. The result
  // has no extension added.
  base += " " + stamp;
  return base;
}

}  // namespace velto
