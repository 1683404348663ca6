/*
 * Holds the network's objects in three owning lists and answers queries over them. Sources bring
 * objects in through insert_or_merge, which folds an object into a similar one already listed, or
 * through append, which skips that search; both pick the list from the object's type_. Lookups
 * hand out plain pointers to objects the lists still own, so a pointer lasts only as long as the
 * structure keeps that object.
 */
#include "domain/grid/structure.h"

#include <algorithm>

#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "domain/grid/grid_log.h"
#include "core/table/string_matching.h"
#include "vocabulary/grid/grid_kinds.h"

namespace velto::grid {
namespace {

template <class T>
void add_all(std::vector<BaseObject*>& out, const std::vector<std::unique_ptr<T>>& list) {
  for (const auto& object : list) out.push_back(object.get());
}

// Voltage decides first, then short name, so a 10 kV "B" comes before a 110 kV "A". Only the
// unique_ptrs move, so pointers between lines and points stay valid.
template <class T>
void sort_list(std::vector<std::unique_ptr<T>>& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    if (a->u_nom != b->u_nom) return a->u_nom < b->u_nom;
    return a->name->short_name < b->name->short_name;
  });
}

// The value a selector stands for in logs: the kind value, or the selector itself.
std::string_view selector_value(std::string_view selector) {
  if (selector == ObjectSelector::PowerLine) return NameObjectNetwork::PowerLine;
  if (selector == ObjectSelector::Station) return NameObjectNetwork::Station;
  if (selector == ObjectSelector::Substation) return NameObjectNetwork::Substation;
  return selector;
}

// Takes the first similar object in list order, so earlier entries win. After a merge the incoming
// object is destroyed, and callers must go on with the returned pointer. The static_cast checks
// nothing: the caller has to match T to type_ first.
template <class T>
BaseObject* insert_into(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<BaseObject> object) {
  for (const auto& present : list) {
    if (present->is_similar_to(*object)) {
      present->merge(*object);
      return present.get();
    }
  }
  grid_logger()->info("{} добавлен в структуру сети", object->str());
  list.emplace_back(static_cast<T*>(object.release()));
  return list.back().get();
}

}  // namespace

std::vector<BaseObject*> Structure::get_objects(std::string_view selector) const {
  std::vector<BaseObject*> out;
  if (selector == ObjectSelector::All || selector == ObjectSelector::PowerLine) add_all(out, power_lines);
  if (selector == ObjectSelector::All || selector == ObjectSelector::Point || selector == ObjectSelector::Station) {
    add_all(out, stations);
  }
  if (selector == ObjectSelector::All || selector == ObjectSelector::Point || selector == ObjectSelector::Substation) {
    add_all(out, substations);
  }
  return out;
}

BaseObject* Structure::get_best_objects_by_info(std::string_view type_, std::string_view part_name,
                                                std::optional<double> u_nom, std::optional<double> min_scope,
                                                double u_nom_scope) const {
  if (text::strip(part_name).empty()) return nullptr;
  BaseObject* best = nullptr;
  double best_score = 0;
  for (BaseObject* object : get_objects(type_)) {
    double score = 0;
    // The penalty applies only when both voltages are known; zero counts as unknown. With the
    // default 30, a name similarity of 90 at another voltage scores 60, while a scope of 100 drops
    // the object outright.
    if (u_nom && *u_nom != 0 && object->u_nom != 0 && object->u_nom != *u_nom) {
      if (u_nom_scope == 100) continue;
      score -= u_nom_scope;
    }
    const bool is_line = dynamic_cast<const PowerLines*>(object) != nullptr;
    const std::string& name_text = is_line ? object->name->full_name : object->name->short_name;
    score += calculate_similarity_string(name_text, part_name);
    // Starting from 0 with a strict comparison, an object needs a positive score, and among equal
    // scores the first in list order stays.
    if (score > best_score) {
      best_score = score;
      best = object;
    }
  }
  grid_logger()->info("По запросу [{}, {}, {} кВ] самый подходящий объект в структуре: {}, совпадение: {} %.",
                      selector_value(type_), part_name, u_nom ? text::float_repr(*u_nom) : std::string("None"),
                      best != nullptr ? best->str() : std::string("None"), text::format_fixed(best_score, 0));
  // The log above names the best candidate even when it fails this threshold and the caller gets
  // null.
  if (best_score > min_scope.value_or(MATCHING.search_min_scope)) return best;
  return nullptr;
}

BaseObject* Structure::insert_or_merge(std::unique_ptr<BaseObject> object) {
  if (object->type_ == NameObjectNetwork::PowerLine) return insert_into(power_lines, std::move(object));
  if (object->type_ == NameObjectNetwork::Station) return insert_into(stations, std::move(object));
  // Whatever is neither a line nor a station is treated as a substation.
  return insert_into(substations, std::move(object));
}

BaseObject* Structure::append(std::unique_ptr<BaseObject> object) {
  if (object->type_ == NameObjectNetwork::PowerLine) {
    power_lines.emplace_back(static_cast<PowerLines*>(object.release()));
    return power_lines.back().get();
  }
  if (object->type_ == NameObjectNetwork::Station) {
    stations.emplace_back(static_cast<Station*>(object.release()));
    return stations.back().get();
  }
  substations.emplace_back(static_cast<Substation*>(object.release()));
  return substations.back().get();
}

void Structure::sort() {
  sort_list(power_lines);
  sort_list(stations);
  sort_list(substations);
}

std::string Structure::str() const {
  return "Сеть: " + std::to_string(power_lines.size()) + " ЛЭП, " + std::to_string(stations.size()) + " станций, " +
         std::to_string(substations.size()) + " ПС";
}

}  // namespace velto::grid
