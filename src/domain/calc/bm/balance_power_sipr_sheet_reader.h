#pragma once
// The SIPR indicators read back from the sheet "Данные СИПР", whichever way it was made: year labels,
// the group of each year ("Факт", "Оценка", "Прогноз" or none) and three series.

#include <optional>
#include <string>
#include <vector>

#include "domain/calc/bm/models.h"

namespace velto::xlsx {
class Worksheet;
}

namespace velto::bm {

struct SiprSheetData {
  std::vector<std::string> years;   // four-digit years
  std::vector<std::string> groups;  // one per year, empty for none
  std::vector<MaybeNumber> max_power;
  std::vector<MaybeNumber> installed;
  std::vector<MaybeNumber> energy;
};

// Nothing (with a warning) without a header row, year columns or power values.
std::optional<SiprSheetData> read_sipr_data_from_sheet(const xlsx::Worksheet& ws);
// The year a heading gives: its digits number at least four and their first four make 1900 to 2100.
std::optional<std::string> heading_year(const std::string& text);

}  // namespace velto::bm
