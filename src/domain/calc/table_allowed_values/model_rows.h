#pragma once
// What the allowed-value rows of one model share: the model's id, temperature and standard name, and
// the readings of model fields ("0.0 when empty", "empty when none").

#include <cstdint>
#include <string>

#include "core/value/value.h"

namespace velto {
namespace rastr {
class RastrModelGOST;
}

namespace allowed_values {

struct ModelColumns {
  Value rm_id;
  Value temperature;
  std::string file_name;
};
ModelColumns model_columns(const rastr::RastrModelGOST& rm);

double number_or_zero(const Value& value);
Value text_or_empty(const Value& value);
// dname when it is not blank, else name.
std::string display_name(const Value& dname, const Value& name);

}  // namespace allowed_values
}  // namespace velto
