#pragma once
// One allowed value of an element over the models that store it: the number when they agree, else
// one line per distinct value naming the regimes that hold it.

#include <string>
#include <string_view>
#include <vector>

#include "core/value/value.h"

namespace velto::allowed_values {

// A stored value of one element in one model.
struct ModelValue {
  double value = 0.0;
  std::string file_name;  // the model's standard name
};

// "628" for a whole number, "17.5" otherwise (rounded to one decimal).
std::string number_text(double value);
// The value for a cell: an integer when whole, else a real rounded to one decimal.
Value number_value(double value);

// Empty text without rows; the common number when every row agrees; otherwise the lines
// "300 (зимний максимум ...)\n628 (...)", values ascending, regime names in stored order.
Value aggregate_values_by_rm(const std::vector<ModelValue>& rows);

}  // namespace velto::allowed_values
