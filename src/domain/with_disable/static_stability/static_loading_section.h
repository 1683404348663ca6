#pragma once
// One loading (утяжеление) of the model's controlled section along the trajectory prepared in the
// package, until the trajectory ends, watching for the first current and the first low-voltage
// violation, with the controlled quantities (КВ) the package keeps along the way. Nothing of it is
// stored: the result goes to the model's log.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "domain/with_disable/static_stability/data_result_static.h"

namespace velto::contingency {
class ContingencyModel;
}

namespace velto::static_stability {

// The violation kinds watched during a loading, in order, each recorded at its first appearance.
class AccumulatorViolations {
 public:
  AccumulatorViolations(CalcNameDTN level, std::vector<std::string> kinds = {"HIGH_I", "LOW_U"});

  // Searches every kind not found yet on the model; a found one is logged and recorded with
  // `last_within`, the flow of the last step within its criterion (none at the start of the loading).
  void search(const contingency::ContingencyModel& model, ManagerDataResultStatic& result,
              std::optional<double> last_within);
  bool found(const std::string& kind) const;

 private:
  CalcNameDTN level_;
  std::vector<std::pair<std::string, bool>> kinds_;
};

// The controlled quantities of the package: renewed from the template "контр-е величины.kpr",
// formed along the trajectory, emptied and given the first row "Инициализация".
class ManagerKprStatic {
 public:
  explicit ManagerKprStatic(rastr::RastrModelGostCalcStatic& rm) : rm_(&rm) {}
  void prepare();
  void add_row(const std::string& name);
  // The description table "ots_val" and the values table "ots_znach", titled by their columns' titles.
  void log_tables() const;

 private:
  rastr::RastrModelGostCalcStatic* rm_;
};

class StaticLoadingSection {
 public:
  StaticLoadingSection(rastr::RastrModelGostCalcStatic& rm, CalcNameDTN level) : rm_(&rm), level_(level) {}
  // The start is searched before the first step, so that a criterion broken there is told as such.
  // A regime that does not exist is not loaded.
  ManagerDataResultStatic loading_section(bool regime_exists = true);

 private:
  rastr::RastrModelGostCalcStatic* rm_;
  CalcNameDTN level_;
};

}  // namespace velto::static_stability
