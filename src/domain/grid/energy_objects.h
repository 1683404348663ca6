#pragma once
// The grid objects: substations and stations (points) and power lines, each with its parsed name,
// voltages, identifier, plant data and sources. Objects from several sources describing the same
// grid object are found by is_similar_to and folded together by merge.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/collection/insertion_ordered_map.h"
#include "core/value/value.h"
#include "domain/grid/energy_object_name.h"
#include "domain/grid/geography.h"

namespace velto::grid {

// The named values an object is made from; anything not given stays empty.
struct ObjectArgs {
  std::string type_;
  std::string name;
  Value u_nom;
  Value all_u_nom;
  std::optional<bool> all_u_nom_in_voltage;
  Value id;
  Value power;
  Value year_montage;
  Value year_dismantling;
  std::string source;
  std::string kind;
  std::optional<std::string> tags;
  bool print_ = true;
};

class PowerLines;

class BaseObject {
 public:
  virtual ~BaseObject() = default;
  BaseObject(const BaseObject&) = delete;
  BaseObject& operator=(const BaseObject&) = delete;

  std::vector<std::string> source;
  std::string type_;
  std::string kind;
  std::vector<std::string> tags;
  std::unique_ptr<EnergyObjectName> name;
  double u_nom = 0;
  std::set<double> all_u_nom;
  std::string id;
  double power = 0;
  std::int64_t year_montage = 0;
  std::int64_t year_dismantling = 0;

  bool operator==(const BaseObject& other) const { return id == other.id; }
  std::string str() const { return name->str(); }

  // Same nominal voltage (when both known), equal names and the kind's own test.
  bool is_similar_to(const BaseObject& other) const;
  void merge(const BaseObject& other);

 protected:
  BaseObject(const ObjectArgs& args, std::unique_ptr<EnergyObjectName> parsed_name);
  virtual bool kind_similar_to(const BaseObject& other) const = 0;
};

class PointObject : public BaseObject {
 public:
  std::optional<GeoPoint> geo;
  // Voltage of the line → lines tied at it, voltages in the order they were first tied and lines in
  // tying order; the structure owns the lines.
  InsertionOrderedMap<double, std::vector<PowerLines*>> u_adjacent_object;

 protected:
  PointObject(const ObjectArgs& args, std::unique_ptr<EnergyObjectName> parsed_name,
              const std::vector<std::string_view>& point_kind_words);
  bool kind_similar_to(const BaseObject& other) const override;
};

class Substation : public PointObject {
 public:
  explicit Substation(const ObjectArgs& args);
  static const std::vector<std::string_view>& point_kind_words();
  static const std::vector<std::string_view>& possible_name();
};

class Station : public PointObject {
 public:
  explicit Station(const ObjectArgs& args);
  static const std::vector<std::string_view>& point_kind_words();
  static const std::vector<std::string_view>& possible_name();
};

class PowerLines : public BaseObject {
 public:
  explicit PowerLines(const ObjectArgs& args);
  static const std::vector<std::string_view>& possible_name();

  std::vector<GeoLine> all_geo;
  // Slot 0 the start, slot 1 the end, then taps; an empty slot is null. The structure owns the points.
  std::vector<PointObject*> adjacent_object{nullptr, nullptr};

  const PowerLinesName& line_name() const { return static_cast<const PowerLinesName&>(*name); }
  // Slots 0 and 1 are filled in place; any other position appends a tap.
  void add_adjacent_object(std::size_t position, PointObject* point);

 protected:
  bool kind_similar_to(const BaseObject& other) const override;
};

// Folds `source` into `target` field by field (the merge rule of the grid).
void merge_energy_objects(BaseObject& target, const BaseObject& source);

// The numbers of power, years: text trimmed of blanks and "-", "," read as "."; empty gives 0.
double object_number(const Value& value);

}  // namespace velto::grid
