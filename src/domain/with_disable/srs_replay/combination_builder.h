#pragma once
// A stored situation rebuilt from its rows of "SRS_Changes": the same elements with their roles,
// scheme texts and stored commands, for the replay on a freshly loaded model.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/table/data_table.h"
#include "domain/with_disable/manager_combination.h"
#include "vocabulary/constants/calc_fields.h"

namespace velto::contingency {

class ContingencyModel;

class CombinationBuilder {
 public:
  // The role of a stored role text ("АО", "Отключение", "D", "Р2", ...); none for another text.
  static std::optional<KeyNameElementComb> role_from_text(std::string_view text);

  // The combination of one situation's rows, in row order; a later row of a role replaces the
  // earlier one and a row of an unknown role is skipped with a warning. Without a type the type is
  // looked up in "Combinations"; an empty or unknown type fails in the combination.
  static std::unique_ptr<ManagerCombination> build_from_dataframe(const DataTable& rows, const std::string& type_srs = {});

  // Each element's row index and name from the loaded model's saved tables, by its short key; an
  // element the model does not know keeps its stored values.
  static void refresh_indices(ManagerCombination& combination, const ContingencyModel& model);
};

}  // namespace velto::contingency
