/*
 * Turns rows of the open-data sources into network objects and links lines to the points where
 * they end. Each loader fills an ObjectArgs from a row, has make_energy_object create the object,
 * attaches region and coordinates, and passes it to the structure. The CIM loader starts a new
 * structure by appending; the others merge into an existing one, so it runs first. Tying comes
 * last, because it compares the voltages, regions and names that the loaders have gathered.
 */
#include "domain/grid/structure_builder.h"

#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "domain/grid/grid_log.h"
#include "domain/grid/object_registry.h"
#include "vocabulary/grid/grid_kinds.h"
#include "vocabulary/grid/row_keys.h"

namespace velto::grid {
namespace {

std::string voltage_set_text(const std::set<double>& values) {
  std::vector<std::string> parts;
  for (double v : values) parts.push_back(text::float_repr(v));
  return "{" + text::join(parts, ", ") + "}";
}

// Duplicates collapse, and a line without pieces gives an empty set, which no point can match
// later.
std::set<std::string> short_regions(const PowerLines& line) {
  std::set<std::string> keys;
  for (const auto& piece : line.all_geo) keys.insert(piece.short_region_name);
  return keys;
}

bool filter_accepts(std::string_view type_, std::string_view name) {
  if (type_ == NameObjectNetwork::Station) return StationName::filter_name(name);
  return EnergyObjectName::filter_name(name);
}

std::optional<std::string> given_text(const SourceRow& row, std::string_view key) {
  std::string value = cell_text(row, key);
  if (value.empty()) return std::nullopt;
  return value;
}

}  // namespace

// Rows are appended without a similarity search, so two similar CIM rows stay two objects.
Structure BuilderStructure::build_from_cim_rows(const NetworkDataReader& reader, bool print_) {
  Structure structure;
  for (const auto& row : reader.gen_row()) {
    ObjectArgs args;
    args.type_ = cell_text(row, CimRowKey::TYPE);
    args.name = cell_text(row, CimRowKey::NAME);
    args.u_nom = cell(row, CimRowKey::U_NOM);
    args.all_u_nom = cell(row, CimRowKey::ALL_U_NOM);
    args.id = cell(row, CimRowKey::ID);
    args.power = cell(row, CimRowKey::POWER);
    args.year_montage = cell(row, CimRowKey::YEAR_MONTAGE);
    args.year_dismantling = cell(row, CimRowKey::YEAR_DISMANTLING);
    args.source = std::string(SourceDate::CIM_CO);
    args.print_ = print_;
    auto object = make_energy_object(args);
    const RegionFields region{cell_text(row, CimRowKey::REGION)};
    if (auto* line = dynamic_cast<PowerLines*>(object.get())) {
      // The piece has no coordinates; it carries the region, without which the line could not be
      // tied to a point.
      line->all_geo.emplace_back(std::nullopt, region);
    } else if (auto* point = dynamic_cast<PointObject*>(object.get())) {
      // Zeros stand in for a position, which is not read from the row; the region is what tying
      // needs.
      point->geo.emplace(0, 0, region);
    }
    structure.append(std::move(object));
  }
  return structure;
}

void BuilderStructure::add_from_portal_tp_rows(Structure& structure, const NetworkDataReader& reader, bool print_) {
  if (!reader) return;
  for (const auto& row : reader.gen_row()) {
    const std::string name = cell_text(row, PortalTpRowKey::NAME);
    ObjectArgs args;
    args.type_ = get_type_by_name(name);
    args.name = name;
    args.source = std::string(SourceDate::PORTAL_TP);
    args.print_ = print_;
    auto object = make_energy_object(args);
    // A line named in the portal carries no piece: the portal gives a point only.
    if (auto* point = dynamic_cast<PointObject*>(object.get())) {
      // Longitude goes first here, and the last argument is the point's level_accuracy.
      point->geo.emplace(object_number(cell(row, PortalTpRowKey::LON)), object_number(cell(row, PortalTpRowKey::LAT)),
                         RegionFields{cell_text(row, PortalTpRowKey::REGION), cell_text(row, PortalTpRowKey::RES),
                                      cell_text(row, PortalTpRowKey::DZO), cell_text(row, PortalTpRowKey::BR),
                                      cell_text(row, PortalTpRowKey::MUNICIPAL), cell_text(row, PortalTpRowKey::CITY)},
                         1);
    }
    structure.insert_or_merge(std::move(object));
  }
}

void BuilderStructure::add_from_energy_base_rows(Structure& structure, const NetworkDataReader& reader,
                                                 std::string_view type_, bool print_) {
  if (!reader) return;
  for (const auto& row : reader.gen_row()) {
    const std::string caption = cell_text(row, "clusterCaption");
    if (text::strip(caption).empty() || !filter_accepts(type_, caption)) continue;
    ObjectArgs args;
    args.type_ = std::string(type_);
    args.name = caption;
    args.source = std::string(SourceDate::ENERGY_BASE);
    // Kind is filled for stations alone; substations leave it at its default.
    if (type_ == NameObjectNetwork::Station) args.kind = cell_text(row, "balloonContentHeader");
    args.print_ = print_;
    auto object = make_energy_object(args);
    if (auto* point = dynamic_cast<PointObject*>(object.get())) {
      point->geo.emplace(object_number(cell(row, "coordinates_x")), object_number(cell(row, "coordinates_y")),
                         RegionFields{cell_text(row, "region_name")}, 30);
    }
    structure.insert_or_merge(std::move(object));
  }
}

void BuilderStructure::add_from_osm_rows(Structure& structure, const NetworkDataReader& reader, bool print_) {
  if (!reader) return;
  for (const auto& row : reader.gen_row()) {
    const std::string type_ = cell_text(row, "type_");
    const std::string name = cell_text(row, "name");
    const bool is_line = type_ == NameObjectNetwork::PowerLine;
    if (!is_line) {
      // A point needs a name or a voltage: an unnamed row with "u" filled still goes on to the
      // name filter, one with neither is dropped here. Lines skip both tests.
      if (text::strip(name).empty() && text::strip(cell_text(row, "u")).empty()) continue;
      if (!filter_accepts(type_, name)) continue;
    }
    ObjectArgs args;
    args.type_ = type_;
    args.name = name;
    args.all_u_nom = cell(row, "u");
    args.all_u_nom_in_voltage = true;
    args.source = std::string(SourceDate::OSM);
    args.tags = given_text(row, "tags");
    args.print_ = print_;
    auto object = make_energy_object(args);
    object->name->code_name = cell_text(row, "ref");
    const auto coordinates = BaseGeo::coordinates_from_str(cell_text(row, "geo"));
    const RegionFields region{cell_text(row, "region_name")};
    if (auto* line = dynamic_cast<PowerLines*>(object.get())) {
      // Without coordinates the line gets no piece from this row, and therefore no region from it.
      if (coordinates) line->all_geo.emplace_back(coordinates, region, given_text(row, "tags"));
    } else if (auto* point = dynamic_cast<PointObject*>(object.get())) {
      if (coordinates && !coordinates->empty()) {
        // center answers (lat, lon) while the point takes longitude first, hence the swap.
        const auto [lat, lon] = BaseGeo::center(*coordinates);
        point->geo.emplace(lon, lat, region, 1);
      } else {
        // The region is kept even without a position, so the point can still be tied.
        point->geo.emplace(0, 0, region, 1);
      }
    }
    structure.insert_or_merge(std::move(object));
  }
}

// Compares each line with every station and substation. Run it once, after the last source is
// loaded: objects added later are not revisited, and a second pass would append the same lines to
// the points again.
void BuilderStructure::tie_all_objects(Structure& structure, bool print_) {
  for (const auto& line : structure.power_lines) {
    const std::set<std::string> regions = short_regions(*line);
    for (const auto& station : structure.stations) tie_line_to_point(*line, regions, *station, print_);
    for (const auto& substation : structure.substations) tie_line_to_point(*line, regions, *substation, print_);
  }
}

void BuilderStructure::tie_objects(PowerLines& power_line, PointObject& power_point, bool print_) {
  tie_line_to_point(power_line, short_regions(power_line), power_point, print_);
}

// Three tests in turn, each ending the comparison when it fails: the line's voltage must be among
// the point's, the point's short region among the line's, and then a line end must resemble the
// point's short name. For example, a 110 kV line is dropped at once for a point that has only 35
// and 10.
void BuilderStructure::tie_line_to_point(PowerLines& power_line, const std::set<std::string>& line_regions,
                                         PointObject& power_point, bool print_) {
  auto log = grid_logger();
  if (print_) log->info("Сравнить: {} и {}", power_line.str(), power_point.str());
  if (power_point.all_u_nom.count(power_line.u_nom) == 0) {
    if (print_) {
      log->info("\tНе совпало U: {} и {}", text::float_repr(power_line.u_nom), voltage_set_text(power_point.all_u_nom));
    }
    return;
  }
  const std::string point_region = power_point.geo ? power_point.geo->short_region_name : std::string();
  if (!power_point.geo || line_regions.count(point_region) == 0) {
    if (print_) {
      log->info("\tРегион не совпал: {} и {}", point_region,
                text::join(std::vector<std::string>(line_regions.begin(), line_regions.end()), ", "));
    }
    return;
  }
  const auto& ends = power_line.line_name().prepared_ends();
  const PreparedName& point_name = power_point.name->prepared_short_name();
  // Ends are judged independently, so one point can be tied to both.
  for (std::size_t i = 0; i < ends.size(); ++i) {
    bool tied = false;
    // With printing on, the score is worked out for the log; otherwise only the threshold question
    // is asked.
    if (print_) {
      const double score = rounded_similarity(ends[i], point_name);
      log->info("\tСовпадение [{}%]: {}", text::float_repr(score), ends[i].text());
      tied = score > MATCHING.tie_objects;
    } else {
      tied = similarity_reaches(ends[i], point_name, MATCHING.tie_objects, true);
    }
    if (tied) {
      // The link is stored on both sides: the line files the point under end index i, the point
      // files the line under its voltage.
      power_line.add_adjacent_object(i, &power_point);
      power_point.u_adjacent_object[power_line.u_nom].push_back(&power_line);
    }
  }
}

}  // namespace velto::grid
