/*
 * Holds nothing but compile-time text: one set of column keys per kind of source row, so that code
 * filling a row and code reading it can share the spelling.
 */
#pragma once
// Column keys of the rows that source readers hand to the structure builder.

#include <string_view>

namespace velto::grid {

struct CimRowKey {
  static constexpr std::string_view REGION = "region_name";
  static constexpr std::string_view TYPE = "type_";
  static constexpr std::string_view NAME = "name";
  static constexpr std::string_view U_NOM = "u_nom";
  static constexpr std::string_view ALL_U_NOM = "all_u_nom";
  static constexpr std::string_view ID = "id";
  static constexpr std::string_view POWER = "power";
  static constexpr std::string_view YEAR_MONTAGE = "year_montage";
  static constexpr std::string_view YEAR_DISMANTLING = "year_dismantling";
};

// The constant's name is not always the column: RES holds "org_name", so rows have to be read
// through the value. NAME and REGION hold the same text as in CimRowKey.
struct PortalTpRowKey {
  static constexpr std::string_view NAME = "name";
  static constexpr std::string_view LON = "lon";
  static constexpr std::string_view LAT = "lat";
  static constexpr std::string_view REGION = "region_name";
  static constexpr std::string_view RES = "org_name";
  static constexpr std::string_view DZO = "dzo_name";
  static constexpr std::string_view BR = "br_name";
  static constexpr std::string_view MUNICIPAL = "municipal_place";
  static constexpr std::string_view CITY = "city";
};

}  // namespace velto::grid
