/*
 * Turns a fresh panel's default into a storable value by its kind, widening numbers and copying
 * text.
 */
#include "vocabulary/constants/panels/panel_field.h"

namespace velto {

Value PanelDefault::to_value() const {
  switch (kind_) {
    case Kind::SWITCH:
      return Value{on_};
    case Kind::NUMBER:
      return Value{static_cast<std::int64_t>(number_)};
    case Kind::TEXT:
      break;
  }
  return Value{std::string(text_)};
}

}  // namespace velto
