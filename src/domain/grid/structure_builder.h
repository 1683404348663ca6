#pragma once
// Builds the grid structure from the source rows: the CIM rows form it, the other sources are
// inserted with insert-or-merge, and at the end every line is tied to the points at its ends.

#include <set>
#include <string>
#include <string_view>

#include "domain/grid/sources/source_reader.h"
#include "domain/grid/structure.h"

namespace velto::grid {

class BuilderStructure {
 public:
  BuilderStructure() = delete;

  static Structure build_from_cim_rows(const NetworkDataReader& reader, bool print_ = true);
  static void add_from_portal_tp_rows(Structure& structure, const NetworkDataReader& reader, bool print_ = true);
  // `type_` is "Станция" for the plant workbook, "Подстанция" for the substation one.
  static void add_from_energy_base_rows(Structure& structure, const NetworkDataReader& reader, std::string_view type_,
                                        bool print_ = true);
  static void add_from_osm_rows(Structure& structure, const NetworkDataReader& reader, bool print_ = true);
  static void tie_all_objects(Structure& structure, bool print_ = true);
  static void tie_objects(PowerLines& power_line, PointObject& power_point, bool print_ = true);

 private:
  // tie_objects with the short regions of the line's pieces worked out once per line.
  static void tie_line_to_point(PowerLines& power_line, const std::set<std::string>& line_regions,
                                PointObject& power_point, bool print_);
};

}  // namespace velto::grid
