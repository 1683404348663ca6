/*
 * Reads grid source files into rows of named cells and keeps the rows of the selected regions. The
 * constructors do all the work, leaving the result in `data`. The CSV path matches regions by
 * their exact text and renames its columns to row keys, while the Excel paths load the whole sheet
 * first and then filter it by short or alternative region names. That order is required, since the
 * filter works on rows already in `data`.
 */
#include "domain/grid/sources/source_reader.h"

#include <set>

#include "core/data/csv_read.h"
#include "core/data/excel_read.h"
#include "core/error/error.h"
#include "core/text/path_text.h"
#include "core/text/repr.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"
#include "domain/grid/geography.h"
#include "domain/grid/grid_log.h"
#include "vocabulary/grid/regions.h"
#include "vocabulary/grid/row_keys.h"

namespace velto::grid {
namespace {

// Has static storage because cell() returns a reference to it when a column is absent.
const Value kEmpty = std::string();

std::string file_name(const std::filesystem::path& path) { return text::path_text(path.filename()); }

// Only the Cyrillic letters а..я and А..Я, case kept.
std::string cyrillic_letters(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = text::next_code_point(text, pos);
    // Everything else is dropped, including spaces, digits and hyphens, and also ё and Ё, which
    // lie outside both ranges. "Алтайский край 1" becomes "Алтайскийкрай".
    if ((c >= U'а' && c <= U'я') || (c >= U'А' && c <= U'Я')) text::append_utf8(out, c);
  }
  return out;
}

// The CIM titles kept, with the row keys they become.
const std::vector<std::pair<std::string_view, std::string_view>>& cim_columns() {
  static const std::vector<std::pair<std::string_view, std::string_view>> columns{
      {"Субъект РФ", CimRowKey::REGION},
      {"Класс объекта", CimRowKey::TYPE},
      {"Наименование объекта", CimRowKey::NAME},
      {"Идентификатор объекта", CimRowKey::ID},
      {"Класс напряжения, кВ", CimRowKey::U_NOM},
      {"Классы напряжения, кВ", CimRowKey::ALL_U_NOM},
      {"Установленная (максимальная) мощность, МВт", CimRowKey::POWER},
      {"Планируемый год ввода", CimRowKey::YEAR_MONTAGE},
      {"Планируемый год вывода", CimRowKey::YEAR_DISMANTLING}};
  return columns;
}

}  // namespace

// An absent column reads as empty text instead of failing. The reference otherwise points into
// `row`, so it must not outlive it.
const Value& cell(const SourceRow& row, std::string_view key) {
  const auto it = row.find(key);
  return it != row.end() ? it->second : kEmpty;
}

std::string cell_text(const SourceRow& row, std::string_view key) {
  const Value& value = cell(row, key);
  return is_empty(value) ? std::string() : as_text(value);
}

BaseCim::BaseCim(std::filesystem::path name_file_, std::vector<std::string> selection_)
    : name_file(std::move(name_file_)), selection(std::move(selection_)) {}

// Appends one row per sheet row, keyed by column title; when two columns share a title, the
// right-hand one wins. Empty cells are stored as empty text, the same form cell() gives for an
// absent column.
void BaseCim::read_sheet() {
  const DataTable table = read_excel_sheet(name_file, "Sheet1");
  std::vector<std::string> titles;
  for (std::size_t c = 0; c < table.column_count(); ++c) titles.push_back(table.key(c).name());
  for (std::size_t r = 0; r < table.row_count(); ++r) {
    SourceRow row;
    for (std::size_t c = 0; c < titles.size(); ++c) {
      Value value = table.at(r, c);
      row[titles[c]] = is_empty(value) ? Value(std::string()) : std::move(value);
    }
    data.push_back(std::move(row));
  }
}

void BaseCim::msg_not_found(std::string_view region, const std::filesystem::path& file, bool error) const {
  const std::string message = "Данные по " + std::string(region) + " в " + text::path_text(file) +
                              " не найдены. Проверьте название региона в файле (должно соответствовать названию на "
                              "панели задания)";
  // With `error` set the message ends the load; otherwise it is only logged and the caller goes on
  // with the next region.
  if (error) throw ValueError(message);
  grid_logger()->warn("{}", message);
}

// Tries the short region name first and the alternative names only when that finds nothing. The
// result is grouped in the order of `regions`, not of the sheet, and a region listed twice
// contributes its rows twice.
void BaseCim::filter_data_region(const std::vector<std::string>& regions, std::string_view name_field_region) {
  std::vector<std::string> short_regions;
  // Computed once per row and matched to `data` by index, so `data` must not change until the
  // final assignment.
  for (const auto& row : data) short_regions.push_back(BaseGeo::get_short_region_name(cell_text(row, name_field_region)));
  std::vector<SourceRow> taken;
  const std::string file = file_name(name_file);
  for (const auto& region : regions) {
    const std::string short_name = BaseGeo::get_short_region_name(region);
    bool found = false;
    for (std::size_t i = 0; i < data.size(); ++i) {
      if (short_regions[i] == short_name) {
        taken.push_back(data[i]);
        found = true;
      }
    }
    if (found) {
      grid_logger()->info("Найдено по короткому имени региона {} - {} - {}", region, short_name, file);
      continue;
    }
    const auto& others = other_region_names(region);
    // A region without alternative names is passed over with no message.
    if (others.empty()) continue;
    // Collects the spellings found in the sheet, not the alternative names. The second pass then
    // takes each row once, even when several alternative names match it.
    std::set<std::string> matching;
    for (const auto& row : data) {
      const std::string value = cell_text(row, name_field_region);
      for (const auto& other : others) {
        if (cyrillic_letters(value) == cyrillic_letters(other)) matching.insert(value);
      }
    }
    if (matching.empty()) {
      msg_not_found(region, name_file);
      continue;
    }
    grid_logger()->info("Найдено по альтернативному имени региона {}: {} - {}", region,
                        text::list_text(matching), file);
    for (const auto& row : data) {
      if (matching.count(cell_text(row, name_field_region)) != 0) taken.push_back(row);
    }
  }
  // Replaces the loaded rows, so rows of other regions are gone; the result may be empty, which
  // raises no error here.
  data = std::move(taken);
}

// Regions are compared by exact text, with no short or alternative names. A selected region that
// is absent only brings a warning; the load fails when no row at all is left.
Cim::Cim(std::filesystem::path name_file_, std::vector<std::string> selection_)
    : BaseCim(std::move(name_file_), std::move(selection_)) {
  const CsvTable table = read_csv_file(name_file);
  if (selection.empty()) throw ValueError("Не указаны регионы для фильтрации");
  const std::size_t region_column = table.column("Субъект РФ");
  std::set<std::string> present;
  // Without the region column `present` stays empty and every selected region is warned about. The
  // title loop below then raises a KeyError, so the missing index is never used to read a row.
  if (region_column != std::string::npos) {
    for (const auto& row : table.rows) present.insert(row[region_column]);
  }
  for (const auto& region : selection) {
    if (present.count(region) == 0) msg_not_found(region, name_file);
  }
  const std::set<std::string> chosen(selection.begin(), selection.end());
  // Column positions are looked up once, before any row is read, and each is paired with its row
  // key. Every listed title is required, while other columns of the file are ignored.
  std::vector<std::pair<std::size_t, std::string_view>> kept;
  for (const auto& [title, key] : cim_columns()) {
    const std::size_t column = table.column(title);
    if (column == std::string::npos) {
      throw KeyError("В файле " + file_name(name_file) + " нет столбца «" + std::string(title) + "»");
    }
    kept.emplace_back(column, key);
  }
  for (const auto& row : table.rows) {
    if (chosen.count(row[region_column]) == 0) continue;
    SourceRow out;
    for (const auto& [column, key] : kept) out[std::string(key)] = row[column];
    data.push_back(std::move(out));
  }
  if (data.empty()) {
    throw ValueError("Данные по " + text::list_text(selection) + " в " + text::path_text(name_file) + " не найдены");
  }
}

OsmParsing::OsmParsing(std::filesystem::path name_file_, std::vector<std::string> selection_)
    : BaseCim(std::move(name_file_), std::move(selection_)) {
  // A missing file is tolerated: the object is left with no rows and the caller gets a warning in
  // the log instead of an exception.
  if (!std::filesystem::exists(name_file)) {
    grid_logger()->warn("Файл {} не найден", text::path_text(name_file));
    return;
  }
  read_sheet();
  filter_data_region(selection, "region_name");
}

// Unlike OsmParsing, this makes no check for a missing file before reading.
EnergyBase::EnergyBase(std::filesystem::path name_file_, std::vector<std::string> selection_)
    : BaseCim(std::move(name_file_), std::move(selection_)) {
  read_sheet();
  filter_data_region(selection, "region_name");
}

// Filters before reading coordinates, so a malformed value in a row of another region does not
// stop the load.
PortalTp::PortalTp(std::filesystem::path name_file_, std::vector<std::string> selection_)
    : BaseCim(std::move(name_file_), std::move(selection_)) {
  read_sheet();
  filter_data_region(selection, "region_name");
  if (data.empty()) return;
  for (auto& row : data) {
    const std::string coordinates = cell_text(row, "coordinates");
    const auto parts = text::split_whitespace(coordinates);
    // Longitude comes first: "37.62 55.75" gives LON 37.62 and LAT 55.75. Parts after the second
    // are ignored; fewer than two stop the whole load.
    if (parts.size() < 2) throw ValueError("Неверные координаты в портале ТП: «" + coordinates + "»");
    // The row is rebuilt from scratch, so the coordinate text and columns not listed here are
    // dropped; a listed column the sheet lacks becomes empty text.
    SourceRow out;
    for (std::string_view key : {"name", "region_name", "city", "org_name", "dzo_name", "br_name", "municipal_place"}) {
      out[std::string(key)] = cell(row, key);
    }
    out[std::string(PortalTpRowKey::LON)] = text::parse_double(parts[0]);
    out[std::string(PortalTpRowKey::LAT)] = text::parse_double(parts[1]);
    row = std::move(out);
  }
}

}  // namespace velto::grid
