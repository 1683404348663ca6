#pragma once
// What a built card of one panel type tells about the cards of that type not built yet: the size
// their window takes, expanded and collapsed, the fields whose stored values must be of one kind (so
// that an unfit value is replaced, with its warning, before anything reads the card) and the order
// its values take once written into the fields and back (the saved file keeps that order).

#include <string>
#include <vector>

namespace velto::gui {

struct FieldFit {
  enum class Kind { flag, number };
  std::string key;
  Kind kind = Kind::flag;
  int minimum = 0;  // a number field's replacement
};

struct CardShape {
  int expanded_width = 0;
  int expanded_height = 0;
  int collapsed_width = 0;
  int collapsed_height = 0;
  std::vector<FieldFit> fits;
  std::vector<std::string> key_order;
};

}  // namespace velto::gui
