/*
 * Builds the violation paragraphs of a regime, or of several regimes merged under one opening. A
 * regime section writes a title per action, followed by a sentence or a list; a merged section
 * first lists the regimes and then details the actions of the dominant one. Both take names and
 * drawing references from the same helpers and write their lists through add_items, which fixes
 * the order of kinds and elements. The comparison functions at the top supply the natural order of
 * element keys.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/paragraph_builder.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "core/text/case.h"
#include "core/text/strings.h"
#include "domain/explanatory_notes/core/base.h"
#include "domain/explanatory_notes/notes/ur_fill/breach_collection.h"
#include "domain/explanatory_notes/notes/ur_fill/breach_formatters.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"

namespace velto::notes {
namespace {

// Tests ASCII digits only. The bytes of a multi-byte UTF-8 letter never fall in this range, so
// splitting into runs cannot cut a letter in two.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The next maximal run of digits or of other characters, from pos.
std::string_view next_run(std::string_view text, std::size_t& pos) {
  // The caller must ensure that pos is inside the text, since the character there is read at once
  // and decides the type of the run.
  const std::size_t start = pos;
  const bool digits = is_digit(text[pos]);
  while (pos < text.size() && is_digit(text[pos]) == digits) ++pos;
  return text.substr(start, pos - start);
}

// Digit runs as whole numbers of any length: leading zeros dropped, then length, then digits.
int compare_numbers(std::string_view a, std::string_view b) {
  const auto significant = [](std::string_view run) {
    const std::size_t first = run.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : run.substr(first);
  };
  // "007" is reduced to "7" and "000" to an empty view, so all spellings of zero are equal and
  // lower than any other number.
  const std::string_view x = significant(a), y = significant(b);
  // Without leading zeros the longer run is the larger number, and runs of equal length compare
  // digit by digit. No conversion to an integer takes place, so long runs cannot overflow.
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  return x.compare(y) < 0 ? -1 : (x.compare(y) > 0 ? 1 : 0);
}

// Compares run by run and returns -1, 0 or 1. For "Л-9" and "Л-10" the runs "Л-" are equal, then 9
// is below 10 because it has fewer digits, so "Л-9" comes first.
int compare_natural(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const bool a_digits = is_digit(a[i]), b_digits = is_digit(b[j]);
    const std::string_view x = next_run(a, i), y = next_run(b, j);
    // Runs of different types are not compared by content: the one made of digits goes first.
    if (a_digits != b_digits) return a_digits ? -1 : 1;
    const int order = a_digits ? compare_numbers(x, y) : x.compare(y);
    if (order != 0) return order < 0 ? -1 : 1;
  }
  // All shared runs were equal, so the text with something left over is the later one; a prefix
  // precedes its extensions.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

// The position in the list decides the ending, so the lines must arrive complete and without
// closing punctuation. An empty list writes nothing.
void add_list_items(SectionBase& section, const std::vector<std::string>& lines) {
  for (std::size_t n = 0; n < lines.size(); ++n)
    section.add_paragraph(Node("- " + lines[n] + (n + 1 == lines.size() ? "." : ";")));
}

std::string sort_key_of_name(const std::string& stored_name) { return text::to_lower(text::strip(stored_name)); }

}  // namespace

bool natural_key_less(std::string_view a, std::string_view b) {
  const std::string x = text::to_lower(a), y = text::to_lower(b);
  // Zero means only that the keys are equal as natural text, not identical. The steps below break
  // the tie, so just identical keys are equivalent, as a strict ordering for sorting needs.
  if (const int order = compare_natural(x, y); order != 0) return order < 0;
  // Keys equal as numbers and in lower case ("01" and "1", "А" and "а") still need a fixed order.
  if (x != y) return x < y;
  return a < b;
}

BreachParagraphBuilder::BreachParagraphBuilder(const manager_info_calculate::ManagerAllInfo& mg_info,
                                               const DrawingCache& drawing_cache, BreachOrder breach_order)
    : mg_info_(mg_info), drawing_cache_(drawing_cache), breach_order_(std::move(breach_order)) {}

std::string BreachParagraphBuilder::stored_regime_name(std::int64_t rm_id) const {
  const auto model = mg_info_.get_model_meta(rm_id);
  // A missing model and a model without a name both give an empty string, which the callers
  // replace with their own fallback.
  return model && model->name_model ? strip_dots(*model->name_model) : std::string();
}

std::string BreachParagraphBuilder::drawing_reference(std::int64_t rm_id, std::int64_t comb_id,
                                                      std::int64_t action_id) const {
  // A code of blanks only cites nothing, like a missing one.
  const std::string code = get_code_srs_from_action(mg_info_, rm_id, comb_id, action_id);
  return code.empty() ? std::string() : format_drawing_reference(code, drawing_cache_);
}

void BreachParagraphBuilder::build_srs_header(SectionBase& section, const BreachCollection& breach_collection,
                                              const std::string& type_srs) const {
  // The normal scheme gets no situation heading. Below, a combination that is not found or has no
  // name is likewise passed over without a heading.
  if (type_srs == "НР") return;
  const auto combination = mg_info_.get_combination_meta(breach_collection.rm_id, breach_collection.comb_id);
  if (!combination || combination->name_srs.empty()) return;
  section.add_heading(strip_dots(combination->name_srs), 3, false, true);
}

void BreachParagraphBuilder::build_regime_section(SectionBase& section, const BreachCollection& breach_collection,
                                                  const std::string& type_srs) const {
  const std::string regime_name = stored_regime_name(breach_collection.rm_id);
  // Each action gets its own title, because the drawing reference depends on the action while the
  // regime name is shared.
  for (const BreachActionCollection* action : breach_collection.get_all_actions()) {
    std::vector<std::string> parts;
    if (!regime_name.empty()) parts.push_back(regime_name);
    const std::string reference =
        drawing_reference(breach_collection.rm_id, breach_collection.comb_id, action->action_id);
    if (!reference.empty()) parts.push_back(reference);
    // The action number serves as title only when both the regime name and the reference are
    // missing, for example "Действие 5"; either one alone is enough for a title.
    const std::string title = parts.empty() ? fmt::format("Действие {}", action->action_id) : text::join(parts, " ");

    // A single violation continues the title's sentence instead of forming a list. The title
    // paragraph must be added first, since the text is appended to whichever paragraph is last.
    if (action->is_one_breach()) {
      section.add_paragraph(Node("В " + lower_first_character(title)));
      for (const auto& [kind, elements] : action->get_breach_types())
        if (elements)
          for (const auto& [key, record] : *elements)
            section.append_to_last_paragraph(
                " " + BreachFormatterFactory::get_formatter(kind)->format(key, *record, type_srs) + ".");
      continue;
    }
    section.add_paragraph(Node(title + ":"));
    add_items(section, *action, type_srs);
  }
}

void BreachParagraphBuilder::add_items(SectionBase& section, const BreachActionCollection& action,
                                       const std::string& type_srs) const {
  // One list for the action: ";" after every item and "." after the last, whatever kinds it mixes.
  std::vector<std::string> lines;
  // The configured order sets the sequence of kinds, and a kind absent from it is not written in
  // the list.
  for (const KeysBreach kind : breach_order_) {
    const auto& kinds = action.get_breach_types();
    const auto found = std::find_if(kinds.begin(), kinds.end(), [&](const auto& entry) { return entry.first == kind; });
    if (found == kinds.end() || !found->second || found->second->empty()) continue;
    // Pointers are sorted instead of the entries, so the action's own map keeps its order and no
    // records are copied.
    std::vector<const BreachElementMap::value_type*> elements;
    for (const auto& entry : *found->second) elements.push_back(&entry);
    std::stable_sort(elements.begin(), elements.end(),
                     [](const auto* a, const auto* b) { return natural_key_less(a->first, b->first); });
    const auto formatter = BreachFormatterFactory::get_formatter(kind);
    for (const auto* element : elements)
      if (element->second) lines.push_back(formatter->format(element->first, *element->second, type_srs));
  }
  // Punctuation waits until all kinds are gathered, because only then is the last item known.
  add_list_items(section, lines);
}

void BreachParagraphBuilder::build_merged_regime_section(SectionBase& section,
                                                         const std::vector<const BreachCollection*>& all_collections,
                                                         const BreachCollection& dominant_bc,
                                                         const std::string& type_srs,
                                                         const std::optional<std::string>& temperature) const {
  std::string opening = "Нарушения параметров электроэнергетического режима ";
  // The temperature is named only if it is present, not blank and not the unknown marker, and the
  // scheme type is neither of the two excluded here.
  const bool with_temperature = temperature && !text::strip(*temperature).empty() &&
                                *temperature != kTemperatureUnknown && type_srs != "РР" && type_srs != "РРО";
  if (with_temperature) opening += fmt::format("при температурных условиях {} °C ", *temperature);
  section.add_paragraph(Node(opening + "выявлено в следующих РМ:"));

  std::vector<std::pair<std::string, const BreachCollection*>> ordered;
  for (const BreachCollection* bc : all_collections)
    ordered.emplace_back(sort_key_of_name(stored_regime_name(bc->rm_id)), bc);
  // Names are compared as plain lowercase text, unlike element keys: "рм 10" precedes "рм 2".
  // Regimes with equal or empty names keep their incoming order.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Gives a nameless regime its identifier, as in "РМ 7", so that the list and the maximum
  // sentence refer to it in the same way.
  const auto inline_name = [&](std::int64_t rm_id) {
    const std::string name = regime_name_for_inline(stored_regime_name(rm_id));
    return name.empty() ? fmt::format("РМ {}", rm_id) : name;
  };
  std::vector<std::string> models;
  for (const auto& entry : ordered) models.push_back(inline_name(entry.second->rm_id));
  add_list_items(section, models);

  const std::string dominant_name = inline_name(dominant_bc.rm_id);
  // Only the dominant collection is detailed; the others appear just in the list above. Each of
  // its actions gets its own opening sentence with its own drawing reference and list.
  for (const BreachActionCollection* action : dominant_bc.get_all_actions()) {
    const std::string reference = drawing_reference(dominant_bc.rm_id, dominant_bc.comb_id, action->action_id);
    section.add_paragraph(Node("Максимальное отклонение от допустимых значений выявлено в " + dominant_name +
                               (reference.empty() ? "" : " " + reference) + ":"));
    add_items(section, *action, type_srs);
  }
}

}  // namespace velto::notes
