/*
 * Walks through the element sets of a situation type and feeds each to the module's role
 * generator, which calls the visitor. The frame is first reduced to candidates that no scheme tag
 * already names; for_each_choice then picks index sets from them, and each set is joined to the
 * tags. Candidates and tags are matched by table and selection text.
 */
#include "domain/with_disable/combination_enumeration.h"

#include <optional>

#include "core/error/error.h"
#include "core/log/log.h"
#include "domain/with_disable/make_disable.h"
#include "infrastructure/rastr/rastr_vocabulary.h"
#include "infrastructure/rastr/short_key.h"

namespace velto::contingency {
namespace {

const auto& combination_enumeration_logger() {
  static const auto log = velto::log::get("velto.domain.with_disable.combination_enumeration");
  return log;
}

// A candidate as a scheme tag's short key names it: its table and selection.
std::optional<rastr::KeySelection> combination_enumeration_selection(const ElementCombinations::Fields& fields) {
  try {
    // Branch keys go through the short-key parser, while other tables get a selection built from
    // their single key field: field f and key 12 give "f=12".
    if (fields.table == "vetv") return rastr::recognize_short_key(fields.s_key);
    const auto field = rastr::table_key(fields.table);
    // A key of several fields cannot be written as one "field=value" pair, so such a candidate is
    // not compared with the tags and stays in the enumeration.
    if (!field || field->find(',') != std::string_view::npos) return std::nullopt;
    return rastr::KeySelection{fields.table, std::string(*field) + "=" + fields.s_key};
  } catch (const Error&) {
    return std::nullopt;
  }
}

// The tag element that names the candidate: the model file's own scheme already has it out.
const ElementCombinationsFromNameRM* combination_enumeration_tag_of(const ElementCombinations::Fields& fields,
                                                                    const RoleElements& tags) {
  const auto candidate = combination_enumeration_selection(fields);
  if (!candidate) return nullptr;
  for (const auto& [role, element] : tags) {
    const auto* tag = dynamic_cast<const ElementCombinationsFromNameRM*>(element.get());
    if (tag && tag->table() == candidate->table && tag->selection() == candidate->selection) return tag;
  }
  return nullptr;
}

}  // namespace

void for_each_choice(std::size_t n, std::size_t k, const std::function<void(const std::vector<std::size_t>&)>& visit) {
  // Too few candidates give no visit at all, but k = 0 gives exactly one visit with an empty
  // choice, which lets the tags alone form a combination.
  if (k > n) return;
  std::vector<std::size_t> choice(k);
  for (std::size_t i = 0; i < k; ++i) choice[i] = i;
  while (true) {
    visit(choice);
    // Finds the rightmost position still below its largest value, n - k + i - 1. With n = 4 and k
    // = 2, {0, 3} has its last position exhausted, so the first is raised to 1 and the tail
    // restarts right after it, giving {1, 2}.
    std::size_t i = k;
    while (i > 0 && choice[i - 1] == n - k + i - 1) --i;
    if (i == 0) return;
    ++choice[i - 1];
    for (std::size_t j = i; j < k; ++j) choice[j] = choice[j - 1] + 1;
  }
}

void enumerate_assignments(const DataTable& frame, std::size_t count, const RoleElements& tags,
                           std::string_view type_srs, std::string_view mark, const VisitAssignment& visit) {
  // The frame is read once; each chosen set gets elements of its own, since the generator
  // rewrites their role-dependent fields.
  std::vector<ElementCombinations::Fields> candidates;
  candidates.reserve(frame.row_count());
  for (std::size_t row = 0; row < frame.row_count(); ++row) {
    ElementCombinations::Fields fields = fields_from_frame(frame, row);
    if (const auto* tag = combination_enumeration_tag_of(fields, tags)) {
      VLOG_INFO(combination_enumeration_logger(),
                "Комбинации с элементом {}: {} пропущены: элемент уже выведен из работы по тегу схемы РМ ({}).", fields.table,
                fields.s_key, tag->to_string());
      continue;
    }
    candidates.push_back(std::move(fields));
  }
  // Resolved before the enumeration starts, so an unknown module fails before the first visit.
  const auto generator_class = gen_sub_comb_class().find(mark);
  if (generator_class == gen_sub_comb_class().end()) throw KeyError("Нет генератора сочетаний модуля " + std::string(mark));
  const auto& make_generator = generator_class->second;
  for_each_choice(candidates.size(), count, [&](const std::vector<std::size_t>& rows) {
    std::vector<ElementPtr> elements;
    elements.reserve(tags.size() + rows.size());
    // Tag elements are shared by pointer between all the sets, unlike the candidates, which are
    // created anew below.
    for (const auto& [role, tag] : tags) elements.push_back(tag);
    for (const std::size_t row : rows) elements.push_back(std::make_shared<ElementCombinations>(candidates[row]));
    make_generator(std::move(elements))->gen_sub_comb(type_srs, visit);
  });
}

}  // namespace velto::contingency
