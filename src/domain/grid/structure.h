#pragma once
// The grid structure of one or more regions: ordered lists of power lines, stations and substations,
// which it owns. Lines and points refer to each other by plain pointers into these lists.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/grid/energy_objects.h"

namespace velto::grid {

class Structure {
 public:
  Structure() = default;
  Structure(Structure&&) = default;
  Structure& operator=(Structure&&) = default;
  Structure(const Structure&) = delete;
  Structure& operator=(const Structure&) = delete;

  std::vector<std::unique_ptr<PowerLines>> power_lines;
  std::vector<std::unique_ptr<Station>> stations;
  std::vector<std::unique_ptr<Substation>> substations;

  // Objects of a selector ("All", "Point", "PowerLine", "Station", "Substation") in list order;
  // nothing for another selector.
  std::vector<BaseObject*> get_objects(std::string_view selector = "All") const;

  // The object whose name best matches `part_name`, when its score exceeds `min_scope`.
  BaseObject* get_best_objects_by_info(std::string_view type_, std::string_view part_name,
                                       std::optional<double> u_nom = std::nullopt,
                                       std::optional<double> min_scope = std::nullopt,
                                       double u_nom_scope = 30) const;

  // Merges the object into the first similar one of its kind, else appends it. Answers the object
  // that holds it now.
  BaseObject* insert_or_merge(std::unique_ptr<BaseObject> object);
  // Appends without looking for a similar object.
  BaseObject* append(std::unique_ptr<BaseObject> object);

  // Each list stably by (nominal voltage, short name).
  void sort();

  std::string str() const;
};

}  // namespace velto::grid
