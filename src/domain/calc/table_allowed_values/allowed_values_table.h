#pragma once
// The workbook "Контролируемые элементы.xlsx": allowed current loads of the controlled branches for
// each design temperature of the run's models. Each model process stores its model's values in
// "AllowedValues"; the end of the run writes one sheet per branch type from all models.

#include <string_view>

namespace velto {
namespace rastr {
class RastrModelGOST;
}

class AllowedValuesTable {
 public:
  static constexpr std::string_view FILE_NAME_XL = "Контролируемые элементы.xlsx";

  // Appends one row per controlled branch of the model (its id, temperature and standard name).
  static void collect_from_rm(rastr::RastrModelGOST& rm);
  // Writes the sheets "ЛЭП", "Трансформаторы", "Выключатели" (those with rows) into a new workbook in
  // the run folder, replacing any file of that name.
  static void export_to_excel();
};

}  // namespace velto
