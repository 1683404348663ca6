#pragma once
// Source files of the grid structure written for tests: the CIM export as CSV and the portal,
// energy-base and OSM workbooks, each from plain rows.

#include <filesystem>
#include <string>
#include <vector>

namespace velto::test {

struct CimRow {
  std::string region, type, name, id, u_nom, all_u_nom, power, year_montage, year_dismantling;
};
struct PortalRow {
  std::string name, coordinates, region, org = "", dzo = "", br = "", municipal = "", city = "";
};
struct EnergyBaseRow {
  std::string caption, plant_type;
  double lon = 0, lat = 0;
  std::string region;
};
struct OsmRow {
  std::string type, name, u, tags, ref, geo, region;
};

// The CIM titles as the operator's export writes them, ";"-separated, UTF-8 with a byte-order mark.
std::string cim_csv_text(const std::vector<CimRow>& rows);
void write_cim_csv(const std::filesystem::path& path, const std::vector<CimRow>& rows);
// Sheet "Sheet1" with the source's columns.
void write_portal_workbook(const std::filesystem::path& path, const std::vector<PortalRow>& rows);
void write_energy_base_workbook(const std::filesystem::path& path, const std::vector<EnergyBaseRow>& rows);
void write_osm_workbook(const std::filesystem::path& path, const std::vector<OsmRow>& rows);

}  // namespace velto::test
