/*
 * Keeps one process-wide table of panel types and derives from it, on demand, the ordered list and
 * the panel-task pairs. Registration only marks the derived data stale; the next read through
 * ALL_PANELS rebuilds both together.
 */
#include "presentation/wx/wx_mixin/panel_task/panel_registry.h"

#include <deque>


namespace velto::gui {
namespace {

struct Registry {
  std::deque<PanelType> types;  // stable addresses
  std::vector<const PanelType*> ordered;
  PanelTaskPairs pairs;
  bool stale = true;
  std::size_t generation = 0;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

// A class without a binding gets the size of the table, one past the last index: with three
// bindings it gets 3 and sorts after indexes 0 to 2.
std::size_t binding_index(const PanelType& type) {
  for (std::size_t i = 0; i < PANEL_TASK_BINDINGS.size(); ++i)
    if (PANEL_TASK_BINDINGS[i].panel_class == type.class_name) return i;
  return PANEL_TASK_BINDINGS.size();
}

}  // namespace

void register_panel_type(PanelType type) {
  Registry& reg = registry();
  reg.stale = true;
  ++reg.generation;
  for (PanelType& present : reg.types)
    if (present.class_name == type.class_name) {
      // Assigning into the existing element keeps its address, so pointers and references already
      // handed out now see the new description.
      present = std::move(type);
      return;
    }
  reg.types.push_back(std::move(type));
}

const PanelType* registered_panel_type(std::string_view class_name) {
  for (const PanelType& present : registry().types)
    if (present.class_name == class_name) return &present;
  return nullptr;
}

std::size_t panel_registry_generation() { return registry().generation; }

const std::vector<const PanelType*>& ALL_PANELS() {
  Registry& reg = registry();
  if (!reg.stale) return reg.ordered;
  std::vector<const PanelType*> ordered;
  for (const PanelType& type : reg.types) ordered.push_back(&type);
  // The stable sort keeps classes with equal indexes, such as the unbound ones, in registration
  // order.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const PanelType* a, const PanelType* b) { return binding_index(*a) < binding_index(*b); });
  std::vector<PanelClass> classes;
  for (const PanelType* type : ordered) {
    PanelClass described{type->class_name, std::nullopt};
    if (type->name) described.name = *type->name;
    classes.push_back(described);
  }
  // If build throws, stale is still true and the old list and pairs are untouched, so the next
  // call tries again.
  reg.pairs = PanelTaskPairs::build(classes);
  reg.ordered = std::move(ordered);
  reg.stale = false;
  return reg.ordered;
}

const PanelTaskPairs& panel_task_pairs() {
  // Called for its effect: it refreshes the pairs if a registration made them stale.
  ALL_PANELS();
  return registry().pairs;
}

}  // namespace velto::gui
