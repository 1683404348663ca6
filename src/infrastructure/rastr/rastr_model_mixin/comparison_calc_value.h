#pragma once
// Node voltages and branch currents of a test selection taken before and after a change of the
// model, and the largest change of each quantity over the elements present both times.

#include <map>
#include <string>
#include <vector>

#include "core/value/value.h"

namespace velto::rastr {

class RastrModel;

class ComparisonCalcValues {
 public:
  // Quantity letter to its field: "I" the branch current, "U" the node voltage.
  static const std::map<std::string, std::string>& KEY_PARAMETERS();
  static constexpr const char* START_OR_END[2] = {"start", "end"};

  // Takes the first snapshot. `param`: "U" and "I" separated by commas; anything else is refused.
  ComparisonCalcValues(RastrModel& rm, std::string sel_test, const std::string& param = "U, I");

  // Takes the second snapshot; "Максимальное изменение {quantity} составляет {value} [{count}
  // элементов]. " for each quantity.
  std::string check(RastrModel& rm);

  std::string sel_test;
  std::vector<std::string> keys_check;

 private:
  // Element key (ny, or ip, iq, np) to its value, in the order read.
  using Snapshot = std::vector<std::pair<Row, double>>;
  Snapshot take(RastrModel& rm, const std::string& quantity) const;

  std::map<std::string, Snapshot> start_;
};

}  // namespace velto::rastr
