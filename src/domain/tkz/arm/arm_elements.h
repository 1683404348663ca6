#pragma once
// Comparison of a branch and generator export of the relay-protection workstation with the model:
// missing branches are added (marked with sel), differing parameters and generator counts are
// reported, generators without EMF removed. No panel calls it.

#include <string>
#include <string_view>
#include <vector>

#include "core/table/data_table.h"

namespace velto::rastr {
class RastrModel;
}

namespace velto::tkz {

class BaseElement {
 public:
  virtual ~BaseElement() = default;
  // The kind's title in the log, also its text form.
  virtual std::string_view name() const = 0;
  // `table`: the export's rows of this kind under the internal column names.
  virtual void check_and_add_to_rm(rastr::RastrModel& rm, const DataTable& table) const = 0;
};

// The branch kinds differ only in their titles.
class VetvElement : public BaseElement {
 public:
  explicit VetvElement(std::string_view title) : title_(title) {}
  std::string_view name() const override { return title_; }
  void check_and_add_to_rm(rastr::RastrModel& rm, const DataTable& table) const override;

 private:
  std::string_view title_;
};

struct LineBsh final : VetvElement {
  LineBsh() : VetvElement(" ЛЭП с ёмкостью") {}
};
struct LineNotBsh final : VetvElement {
  LineNotBsh() : VetvElement(" ЛЭП без ёмкости") {}
};
struct Trans final : VetvElement {
  Trans() : VetvElement("Трансформаторные ветви") {}
};
struct Switch final : VetvElement {
  Switch() : VetvElement("Выключатели") {}
};
struct SwitchOff final : VetvElement {
  SwitchOff() : VetvElement("Выключатели (отключенные)") {}
};

class GenElement final : public BaseElement {
 public:
  std::string_view name() const override { return "Генератор"; }
  void check_and_add_to_rm(rastr::RastrModel& rm, const DataTable& table) const override;
};

// Sheet by sheet of the pattern (an empty sheet is an error), kinds in the order 5, 3, 0, 1, 101, 4.
void add_elements_from_arm(rastr::RastrModel& rm, const std::string& path_excel, const std::string& sheets);

}  // namespace velto::tkz
