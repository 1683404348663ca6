#include "domain/with_disable/combination_enumeration.h"

#include "core/error/error.h"
#include "domain/with_disable/make_disable.h"

namespace velto::contingency {

void for_each_choice(std::size_t n, std::size_t k, const std::function<void(const std::vector<std::size_t>&)>& visit) {
  if (k > n) return;
  std::vector<std::size_t> choice(k);
  for (std::size_t i = 0; i < k; ++i) choice[i] = i;
  while (true) {
    visit(choice);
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
  for (std::size_t row = 0; row < frame.row_count(); ++row) candidates.push_back(fields_from_frame(frame, row));
  const auto generator_class = gen_sub_comb_class().find(mark);
  if (generator_class == gen_sub_comb_class().end()) throw KeyError("Нет генератора сочетаний модуля " + std::string(mark));
  const auto& make_generator = generator_class->second;
  for_each_choice(candidates.size(), count, [&](const std::vector<std::size_t>& rows) {
    std::vector<ElementPtr> elements;
    elements.reserve(tags.size() + rows.size());
    for (const auto& [role, tag] : tags) elements.push_back(tag);
    for (const std::size_t row : rows) elements.push_back(std::make_shared<ElementCombinations>(candidates[row]));
    make_generator(std::move(elements))->gen_sub_comb(type_srs, visit);
  });
}

}  // namespace velto::contingency
