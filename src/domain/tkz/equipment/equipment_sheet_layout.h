#pragma once
// The header of a check-workbook sheet built as a static pivot with its data under the years: the name
// block over the row-field columns of the two header rows, the data columns numbered, "-" in the data
// cells without a value.

#include <filesystem>
#include <string>

namespace velto::tkz {

// Nothing when the workbook lacks the sheet or the sheet is not such a pivot.
void lay_out_equipment_sheet(const std::filesystem::path& path, const std::string& sheet);

}  // namespace velto::tkz
