/*
 * Turns plain row structs into source files for tests: one path builds semicolon-separated text
 * with a fixed heading line, the others gather cell values and hand them to a shared sheet writer.
 * Values are matched to columns by position alone, so a column added or moved in a heading list
 * needs the same change in the row built beside it. Fields that no test row carries are filled
 * with constants.
 */
#include "support/grid_sources.h"

#include "core/data/excel_write.h"
#include "support/temp_dir.h"

namespace velto::test {
namespace {

std::string quoted(const std::string& field) {
  // A field is quoted only when it holds a separator, a quote or a line feed, and inner quotes are
  // doubled: A;"B" becomes "A;""B""".
  if (field.find_first_of(";\"\n") == std::string::npos) return field;
  std::string out = "\"";
  for (char c : field) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

void write_sheet(const std::filesystem::path& path, std::vector<ColumnKey> keys, const Rows& rows) {
  std::filesystem::create_directories(path.parent_path());
  // Sized before keys is moved from.
  std::vector<ColumnType> types(keys.size(), ColumnType::Text);
  const DataTable table = DataTable::from_rows(std::move(keys), types, rows);
  ExcelWriteOptions options;
  options.index = false;
  df_in_excel({{"Sheet1", &table}}, path, options);
}

}  // namespace

std::string cim_csv_text(const std::vector<CimRow>& rows) {
  std::string text =
      "\xEF\xBB\xBF"
      "Субъект РФ;Класс объекта;Наименование объекта;Идентификатор объекта;Владелец;Класс напряжения, кВ;"
      "Классы напряжения, кВ;Установленная (максимальная) мощность, МВт;Планируемый год ввода;"
      "Планируемый год вывода;Документ-основание\r\n";
  for (const auto& r : rows) {
    // Eleven values for the eleven headings; the owner and the basis document are the same in each
    // row.
    const std::vector<std::string> fields{r.region, r.type, r.name, r.id, "АО Сети", r.u_nom, r.all_u_nom,
                                          r.power, r.year_montage, r.year_dismantling, "Схема"};
    for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? ";" : "") + quoted(fields[i]);
    text += "\r\n";
  }
  return text;
}

void write_cim_csv(const std::filesystem::path& path, const std::vector<CimRow>& rows) {
  write_file(path, cim_csv_text(rows));
}

void write_portal_workbook(const std::filesystem::path& path, const std::vector<PortalRow>& rows) {
  Rows values;
  for (const auto& r : rows) {
    values.push_back({r.name, std::string("gid"), r.coordinates, r.org, r.dzo, r.br, r.municipal, r.city,
                      std::string("70"), r.region});
  }
  write_sheet(path, {"name", "gid", "coordinates", "org_name", "dzo_name", "br_name", "municipal_place", "city",
                     "region_code", "region_name"},
              values);
}

void write_energy_base_workbook(const std::filesystem::path& path, const std::vector<EnergyBaseRow>& rows) {
  Rows values;
  // Longitude goes to coordinates_x and latitude to coordinates_y.
  for (const auto& r : rows) values.push_back({r.caption, r.plant_type, r.lon, r.lat, r.region});
  write_sheet(path, {"clusterCaption", "balloonContentHeader", "coordinates_x", "coordinates_y", "region_name"}, values);
}

void write_osm_workbook(const std::filesystem::path& path, const std::vector<OsmRow>& rows) {
  Rows values;
  for (const auto& r : rows) values.push_back({r.type, r.name, r.u, r.tags, r.ref, r.geo, r.region});
  write_sheet(path, {"type_", "name", "u", "tags", "ref", "geo", "region_name"}, values);
}

}  // namespace velto::test
