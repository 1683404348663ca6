/*
 * Writes the list of regimes whose calculation did not converge. It gathers the regime ids from
 * the model and combination tables, then records each regime name and, per situation name, the
 * regimes it occurs in. The normal scheme prints the regimes alone; other types invert the table,
 * so that situations with the same set of regimes share one heading. Paragraphs go to the section
 * as they are built, so the order of the steps is the order of the text.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_for_breath.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <vector>

#include "core/text/case.h"
#include "core/text/strings.h"
#include "domain/explanatory_notes/core/base.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"

namespace velto::notes {
namespace {

// Keeps the order of first appearance, which a set would lose; the search is linear.
template <class T>
void add_once(std::vector<T>& items, const T& item) {
  if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
}

// Later names beginning with the word "ремонт" have it in lower case, so the heading reads as one
// sentence: "Ремонт ВЛ А, ремонт ВЛ Б".
std::string heading_of(std::vector<std::string> names) {
  // Sorting comes first because it decides which repair name counts as the first and keeps its
  // capital: "Ремонт Б", "Отключение В", "Ремонт А" become "Отключение В, Ремонт А, ремонт Б:".
  std::sort(names.begin(), names.end());
  bool repair_seen = false;
  for (std::string& name : names) {
    // For a name of one word `end` is npos and substr takes the whole name.
    const std::size_t end = name.find_first_of(" \t");
    const std::string first_word = name.substr(0, end);
    if (text::to_lower(first_word) != "ремонт") continue;
    if (repair_seen) name = text::to_lower(first_word) + name.substr(first_word.size());
    repair_seen = true;
  }
  return text::join(names, ", ") + ":";
}

// A repair scheme is no disturbance: only the types with "О" are.
std::string not_existing_where(std::string_view type_srs) {
  if (type_srs.find("О") != std::string_view::npos) return "при следующих нормативных возмущениях";
  return "в следующих ремонтных схемах";
}

}  // namespace

FillForOneNotModeled::FillForOneNotModeled(SharedInfoManager mg_info, SharedBreachManager mg_breach)
    : FillBreachBase(std::move(mg_info)), mg_breach_(std::move(mg_breach)) {}

void FillForOneNotModeled::fill_paragraph(SectionBase& section, const std::string& type_srs) {
  const bool normal = type_srs == "НР";
  if (normal)
    section.add_paragraph(Node(std::string(kNotExisting) + " в следующих РМ:"));
  else
    section.add_paragraph(Node(std::string(kNotExisting) + " " + not_existing_where(type_srs) + "."), false, true);

  // A combination whose model row is missing still names its regime by the fall-back.
  std::set<std::int64_t> rm_ids;
  // The set joins the ids of both tables and sorts them, so first appearance below means ascending
  // rm_id.
  for (const auto& [rm_id, meta] : info().manager_models.items()) rm_ids.insert(rm_id);
  for (const auto& [key, meta] : info().manager_combinations.items()) rm_ids.insert(key.first);

  std::vector<std::string> regimes;                                          // first appearance
  std::vector<std::pair<std::string, std::vector<std::string>>> situations;  // name → its regimes
  for (const std::int64_t rm_id : rm_ids) {
    const auto combinations = info().manager_combinations.get_by_rm_id(rm_id);
    // A model without combinations contributes no regime, not even to the normal scheme's list.
    if (combinations.empty()) continue;
    std::string regime = _get_regime_name_from_model(rm_id);
    // Gives a nameless regime a distinct label, so that two of them are not merged by add_once.
    if (regime.empty()) regime = fmt::format("rm_id={}", rm_id);
    add_once(regimes, regime);
    for (const auto& combination : combinations) {
      if (!combination) continue;
      // Outer dots are dropped before comparing, so "Ремонт А." and "Ремонт А" from different
      // models count as one situation.
      const std::string name = strip_dots(combination->name_srs);
      auto found = std::find_if(situations.begin(), situations.end(), [&](const auto& s) { return s.first == name; });
      if (found == situations.end()) found = situations.insert(situations.end(), {name, {}});
      add_once(found->second, regime);
    }
  }

  // Ends each line with ";" and the last with "."; an empty list adds nothing.
  const auto add_lines = [&](std::vector<std::string> lines, std::string_view lead) {
    for (std::size_t n = 0; n < lines.size(); ++n)
      section.add_paragraph(Node(std::string(lead) + "- " + lines[n] + (n + 1 == lines.size() ? "." : ";")));
  };
  // The normal scheme needs only the regimes, so the situations gathered above are not printed.
  if (normal) {
    add_lines(regimes, "");
    return;
  }

  // Keyed by a set, so the order in which regimes were met does not matter. With X in {R1, R2}, Y
  // in {R1} and Z in {R1, R2}, X and Z share one heading and Y gets its own.
  std::vector<std::pair<std::set<std::string>, std::vector<std::string>>> groups;  // regimes → situation names
  for (const auto& [name, its_regimes] : situations) {
    const std::set<std::string> key(its_regimes.begin(), its_regimes.end());
    auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
    if (found == groups.end()) found = groups.insert(groups.end(), {key, {}});
    found->second.push_back(name);
  }
  for (const auto& [group_regimes, names] : groups) {
    section.add_heading(heading_of(names), 3, false, true);
    // The regimes come out of the set key and are therefore listed in text order, not by rm_id as
    // in the normal scheme.
    add_lines(std::vector<std::string>(group_regimes.begin(), group_regimes.end()), "\t");
  }
}

}  // namespace velto::notes
