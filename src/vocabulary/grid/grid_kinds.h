#pragma once
// The words of the grid model: object kinds and selectors, data sources, standard voltages and the
// similarity thresholds by which objects from different sources are taken for one.

#include <array>
#include <string_view>

namespace velto::grid {

// Thresholds in percent of name similarity.
struct MatchingThresholds {
  double name_equality = 95;
  double point_equality = 90;
  double line_equality = 80;
  double tie_objects = 90;  // a line end is tied to a point only above it
  double search_min_scope = 70;
};
inline constexpr MatchingThresholds MATCHING{};

// Kind values stored in objects and files.
struct NameObjectNetwork {
  static constexpr std::string_view PowerLine = "ЛЭП";
  static constexpr std::string_view Station = "Станция";
  static constexpr std::string_view Substation = "Подстанция";
};

// Selectors by which a structure is asked for objects.
struct ObjectSelector {
  static constexpr std::string_view All = "All";
  static constexpr std::string_view Point = "Point";
  static constexpr std::string_view PowerLine = "PowerLine";
  static constexpr std::string_view Station = "Station";
  static constexpr std::string_view Substation = "Substation";
};

// Further selectors with their values.
struct OtherNameObjectNetwork {
  static constexpr std::string_view Point = "Point";
  static constexpr std::string_view All = "All";
};

// The data sources; each value is also the source's folder in the network-data folder.
struct SourceDate {
  static constexpr std::string_view CIM_CO = "cim_co";
  static constexpr std::string_view OSM = "osm";
  static constexpr std::string_view PORTAL_TP = "portal_tp";
  static constexpr std::string_view ENERGY_BASE = "energy_base";
};
inline constexpr std::array<std::string_view, 4> ALL_SOURCES{SourceDate::CIM_CO, SourceDate::OSM,
                                                             SourceDate::PORTAL_TP, SourceDate::ENERGY_BASE};

// Standard nominal voltages, kV, ascending.
inline constexpr std::array<double, 9> STANDARD_U_NOM{6, 10, 35, 110, 150, 220, 330, 500, 750};

}  // namespace velto::grid
