/*
 * Keeps a table that ties each kind value to its name words and a factory. A name is first
 * resolved to a kind and the kind then to its factory, so both ways of making an object end in the
 * same lookup. The order of registration matters, because the first entry with a matching word
 * wins.
 */
#include "domain/grid/object_registry.h"

#include "core/error/error.h"
#include "vocabulary/grid/grid_kinds.h"

namespace velto::grid {

void register_energy_object_classes(std::vector<EnergyObjectClass>& registry) {
  registry.push_back({std::string(NameObjectNetwork::Substation), Substation::possible_name(),
                      [](const ObjectArgs& args) { return std::make_unique<Substation>(args); }});
  registry.push_back({std::string(NameObjectNetwork::Station), Station::possible_name(),
                      [](const ObjectArgs& args) { return std::make_unique<Station>(args); }});
  registry.push_back({std::string(NameObjectNetwork::PowerLine), PowerLines::possible_name(),
                      [](const ObjectArgs& args) { return std::make_unique<PowerLines>(args); }});
}

const std::vector<EnergyObjectClass>& ALL_CLASS_ENERGY_OBJECT() {
  // Built once on the first call and never changed afterwards, so references to its entries stay
  // valid for callers.
  static const std::vector<EnergyObjectClass> registry = [] {
    std::vector<EnergyObjectClass> classes;
    register_energy_object_classes(classes);
    return classes;
  }();
  return registry;
}

const EnergyObjectClass& energy_object_class(std::string_view type_) {
  for (const auto& entry : ALL_CLASS_ENERGY_OBJECT()) {
    if (entry.type_ == type_) return entry;
  }
  throw KeyError("Неизвестный тип объекта сети: " + std::string(type_));
}

// The match is a case-sensitive substring search. Registry order decides, not the position in the
// name: a name with words of both a substation and a power line gives a substation.
std::string get_type_by_name(std::string_view name) {
  for (const auto& entry : ALL_CLASS_ENERGY_OBJECT()) {
    for (std::string_view word : entry.possible_name) {
      if (name.find(word) != std::string_view::npos) return entry.type_;
    }
  }
  return std::string(NameObjectNetwork::Substation);
}

// `args` is a copy, so the caller's values stay untouched; a name or kind already set in it is
// overwritten.
std::unique_ptr<BaseObject> object_energy_by_name(std::string_view name, ObjectArgs args) {
  args.name = std::string(name);
  args.type_ = get_type_by_name(name);
  return energy_object_class(args.type_).make(args);
}

std::unique_ptr<BaseObject> make_energy_object(const ObjectArgs& args) { return energy_object_class(args.type_).make(args); }

}  // namespace velto::grid
