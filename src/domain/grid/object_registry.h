#pragma once
// The registry that makes a grid object of a kind from its kind value or from a name.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/grid/energy_objects.h"

namespace velto::grid {

struct EnergyObjectClass {
  std::string type_;
  // Words whose presence in a name gives this kind.
  std::vector<std::string_view> possible_name;
  std::function<std::unique_ptr<BaseObject>(const ObjectArgs&)> make;
};

// Fills the registry in its order: substation, station, power line.
void register_energy_object_classes(std::vector<EnergyObjectClass>& registry);

// The registry, filled on first use.
const std::vector<EnergyObjectClass>& ALL_CLASS_ENERGY_OBJECT();
// The class of a kind value; a KeyError for an unknown one.
const EnergyObjectClass& energy_object_class(std::string_view type_);

// The kind whose words first occur in the name (registry order); a substation when none does.
std::string get_type_by_name(std::string_view name);
// An object of the kind of its name, made from the name and the further values.
std::unique_ptr<BaseObject> object_energy_by_name(std::string_view name, ObjectArgs args = {});
// An object of the given kind value.
std::unique_ptr<BaseObject> make_energy_object(const ObjectArgs& args);

}  // namespace velto::grid
