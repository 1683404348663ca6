#pragma once
// What the grouping of one situation's models gives: sets of models written compactly under their
// dominant model, and the models written one by one.

#include <string>
#include <vector>

namespace velto::notes {

class BreachCollection;

struct MergeableGroup {
  std::vector<const BreachCollection*> breach_collections;  // the dominant one among them
  const BreachCollection* dominant_bc = nullptr;
  std::string temperature;
};

struct GroupingResult {
  std::vector<MergeableGroup> merged_groups;
  std::vector<const BreachCollection*> standalone;
};

}  // namespace velto::notes
