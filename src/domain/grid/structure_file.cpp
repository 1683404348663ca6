/*
 * Writes a Structure as JSON and rebuilds it. Pointers between lines and points cannot be stored,
 * so they are written as ids; reading therefore takes two passes, first making the objects and an
 * index by id, then resolving the ids to pointers. The writing and reading helpers must agree on
 * keys: region_fields with read_region_fields, object_entry with make_object, line_entry with
 * make_piece. A key changed on one side has to be changed on the other.
 */
#include "domain/grid/structure_file.h"

#include <chrono>
#include <map>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/text/local_time.h"
#include "core/error/error.h"
#include "core/text/number_parse.h"
#include "core/text/number_text.h"
#include "domain/grid/object_registry.h"

namespace velto::grid {
namespace {

using OrderedJson = nlohmann::ordered_json;

// The fraction is left out when it is zero; otherwise it is padded to six digits, so 250
// microseconds ends as ".000250+00:00".
std::string utc_now_iso() {
  const auto now = std::chrono::system_clock::now();
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const std::tm utc = text::utc_time(seconds);
  std::string text = fmt::format("{:%Y-%m-%dT%H:%M:%S}", utc);
  if (micros != 0) text += fmt::format(".{:06d}", micros);
  return text + "+00:00";
}

OrderedJson region_fields(const RegionFields& fields) {
  OrderedJson out;
  out["region_name"] = fields.region_name;
  out["RES"] = fields.RES;
  out["dzo_name"] = fields.dzo_name;
  out["br_name"] = fields.br_name;
  out["municipal_place"] = fields.municipal_place;
  out["city"] = fields.city;
  return out;
}

RegionFields read_region_fields(const OrderedJson& entry) {
  return RegionFields{entry.at("region_name").get<std::string>(), entry.at("RES").get<std::string>(),
                      entry.at("dzo_name").get<std::string>(),    entry.at("br_name").get<std::string>(),
                      entry.at("municipal_place").get<std::string>(), entry.at("city").get<std::string>()};
}

OrderedJson object_entry(const BaseObject& object) {
  OrderedJson entry;
  entry["type_"] = object.type_;
  entry["id"] = object.id;
  entry["name"] = object.name->init_name;
  entry["name_code"] = object.name->code_name;
  entry["u_nom"] = object.u_nom;
  entry["all_u_nom"] = OrderedJson::array();
  for (double u : object.all_u_nom) entry["all_u_nom"].push_back(u);
  entry["source"] = object.source;
  entry["kind"] = object.kind;
  entry["tags"] = object.tags;
  entry["power"] = object.power;
  entry["year_montage"] = object.year_montage;
  entry["year_dismantling"] = object.year_dismantling;
  return entry;
}

OrderedJson line_entry(const PowerLines& line) {
  OrderedJson entry = object_entry(line);
  entry["all_geo"] = OrderedJson::array();
  for (const auto& piece : line.all_geo) {
    OrderedJson geo = region_fields(piece);
    // Unknown coordinates are written as null and an empty list as [], and make_piece keeps that
    // difference.
    if (piece.coordinates) {
      geo["coordinates"] = OrderedJson::array();
      for (const auto& [lat, lon] : *piece.coordinates) geo["coordinates"].push_back(OrderedJson::array({lat, lon}));
    } else {
      geo["coordinates"] = nullptr;
    }
    geo["tags_osm"] = piece.tags_osm ? OrderedJson(*piece.tags_osm) : OrderedJson(nullptr);
    entry["all_geo"].push_back(std::move(geo));
  }
  entry["adjacent_ids"] = OrderedJson::array();
  // An empty slot is written as null, not skipped, because the position in the list says which end
  // of the line the point belongs to.
  for (const PointObject* point : line.adjacent_object) {
    entry["adjacent_ids"].push_back(point != nullptr ? OrderedJson(point->id) : OrderedJson(nullptr));
  }
  return entry;
}

OrderedJson point_entry(const PointObject& point) {
  OrderedJson entry = object_entry(point);
  if (point.geo) {
    OrderedJson geo;
    geo["lon"] = point.geo->lon;
    geo["lat"] = point.geo->lat;
    const OrderedJson fields = region_fields(*point.geo);
    // Copied key by key so the region fields sit beside lon and lat in one flat object, where
    // read_region_fields looks for them.
    for (const auto& item : fields.items()) geo[item.key()] = item.value();
    geo["level_accuracy"] = point.geo->level_accuracy;
    entry["geo"] = std::move(geo);
  } else {
    entry["geo"] = nullptr;
  }
  // Created as an object up front so that a point with no ties gives {} and not null.
  OrderedJson tied = OrderedJson::object();
  for (const auto& [u, lines] : point.u_adjacent_object) {
    OrderedJson ids = OrderedJson::array();
    for (const PowerLines* line : lines) ids.push_back(line->id);
    // JSON keys are text, so the voltage is printed here and parsed back when loading.
    tied[text::float_repr(u)] = std::move(ids);
  }
  entry["u_adjacent_ids"] = std::move(tied);
  return entry;
}

// Integers are tested first because is_number also accepts them and would turn them into doubles.
// Text passes as it is, null becomes an empty Value, and booleans, arrays and objects are refused.
Value number_value(const OrderedJson& value) {
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return Value{};
  throw ValueError("Ожидалось число: " + value.dump());
}

// Runs the stored fields through the same factory as the source loaders, then sets voltages,
// sources, tags and code name from the file, so that the stored values win over whatever the
// factory derived.
std::unique_ptr<BaseObject> make_object(const OrderedJson& entry) {
  ObjectArgs args;
  args.type_ = entry.at("type_").get<std::string>();
  args.name = entry.at("name").get<std::string>();
  args.u_nom = number_value(entry.at("u_nom"));
  args.id = entry.at("id").get<std::string>();
  args.power = number_value(entry.at("power"));
  args.year_montage = number_value(entry.at("year_montage"));
  args.year_dismantling = number_value(entry.at("year_dismantling"));
  args.kind = entry.at("kind").get<std::string>();
  const auto& sources = entry.at("source");
  args.source = sources.empty() ? std::string() : sources.front().get<std::string>();
  args.print_ = false;
  auto object = make_energy_object(args);
  object->all_u_nom.clear();
  for (const auto& u : entry.at("all_u_nom")) object->all_u_nom.insert(u.get<double>());
  object->source = sources.get<std::vector<std::string>>();
  object->tags = entry.at("tags").get<std::vector<std::string>>();
  // Optional: an entry without name_code loads with an empty code name.
  object->name->code_name = entry.value("name_code", std::string());
  return object;
}

GeoLine make_piece(const OrderedJson& entry) {
  std::optional<std::vector<LatLon>> coordinates;
  const auto& stored = entry.at("coordinates");
  if (!stored.is_null()) {
    coordinates.emplace();
    for (const auto& pair : stored) coordinates->emplace_back(pair.at(0).get<double>(), pair.at(1).get<double>());
  }
  GeoLine piece(std::move(coordinates), read_region_fields(entry));
  // Null, missing or empty tags add nothing to the piece.
  if (const auto it = entry.find("tags_osm"); it != entry.end() && it->is_object() && !it->empty()) {
    piece.tags_osm = it->get<std::map<std::string, std::string>>();
  }
  return piece;
}

}  // namespace

OrderedJson structure_to_dict(const Structure& structure) {
  OrderedJson data;
  data["version"] = 1;
  data["built_at"] = utc_now_iso();
  data["power_lines"] = OrderedJson::array();
  for (const auto& line : structure.power_lines) data["power_lines"].push_back(line_entry(*line));
  data["stations"] = OrderedJson::array();
  for (const auto& station : structure.stations) data["stations"].push_back(point_entry(*station));
  data["substations"] = OrderedJson::array();
  for (const auto& substation : structure.substations) data["substations"].push_back(point_entry(*substation));
  return data;
}

// Links are resolved only after all three lists are read, because a line may name stations and
// substations that come later in the file. JSON library errors are rethrown as ValueError, and a
// failure returns no partial structure.
Structure dict_to_structure(const OrderedJson& data) {
  try {
    Structure structure;
    std::map<std::string, BaseObject*> index;
    // These keep the entry beside its object for the second pass. The entries live in data, and
    // the objects sit behind unique_ptrs, so growing the lists does not move them.
    std::vector<std::pair<const OrderedJson*, PowerLines*>> lines;
    std::vector<std::pair<const OrderedJson*, PointObject*>> points;
    for (const char* key : {"power_lines", "stations", "substations"}) {
      for (const auto& entry : data.at(key)) {
        auto object = make_object(entry);
        if (auto* line = dynamic_cast<PowerLines*>(object.get())) {
          for (const auto& piece : entry.at("all_geo")) line->all_geo.push_back(make_piece(piece));
          (void)entry.at("adjacent_ids");  // required of every line
        } else if (auto* point = dynamic_cast<PointObject*>(object.get())) {
          if (const auto it = entry.find("geo"); it != entry.end() && !it->is_null()) {
            point->geo.emplace(it->at("lon").get<double>(), it->at("lat").get<double>(), read_region_fields(*it),
                               it->at("level_accuracy").get<int>());
          }
        }
        BaseObject* placed = structure.append(std::move(object));
        // If two entries share an id, the later one receives the references.
        index[placed->id] = placed;
        if (auto* line = dynamic_cast<PowerLines*>(placed)) lines.emplace_back(&entry, line);
        if (auto* point = dynamic_cast<PointObject*>(placed)) points.emplace_back(&entry, point);
      }
    }
    auto find = [&index](const OrderedJson& id) -> BaseObject* {
      if (!id.is_string()) return nullptr;
      const auto it = index.find(id.get<std::string>());
      return it != index.end() ? it->second : nullptr;
    };
    for (const auto& [entry, line] : lines) {
      // Slots left by the factory are dropped first so the stored positions hold. An id that finds
      // no point leaves a null slot, since removing it would shift the other end.
      line->adjacent_object.clear();
      for (const auto& id : entry->at("adjacent_ids")) line->adjacent_object.push_back(dynamic_cast<PointObject*>(find(id)));
    }
    for (const auto& [entry, point] : points) {
      const auto it = entry->find("u_adjacent_ids");
      if (it == entry->end()) continue;
      for (const auto& [key, ids] : it->items()) {
        // Indexing creates the voltage's list even when it has no ids.
        auto& tied = point->u_adjacent_object[text::parse_double(key)];
        for (const auto& id : ids) {
          // Unlike line ends, an id that finds no line is skipped.
          if (auto* line = dynamic_cast<PowerLines*>(find(id))) tied.push_back(line);
        }
      }
    }
    return structure;
  } catch (const nlohmann::json::exception& error) {
    throw ValueError(std::string("Неверный файл структуры сети: ") + error.what());
  }
}

}  // namespace velto::grid
