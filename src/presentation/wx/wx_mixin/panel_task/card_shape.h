#pragma once
// What a built card of one panel type tells about the cards of that type not built yet: the size
// their window takes, expanded and collapsed, the fields whose stored values must be of one kind (so
// that an unfit value is replaced, with its warning, before anything reads the card) and the order
// its values take once written into the fields and back (the saved file keeps that order), and how
// its rule fields show their stored values, so that a check of a card not built yet can read them.

#include <optional>
#include <string>
#include <vector>

namespace velto::gui {

struct FieldFit {
  enum class Kind { flag, number };
  std::string key;
  Kind kind = Kind::flag;
  int minimum = 0;  // a number field's replacement
};

// A rule field that shows its stored text as written: a text (`comments` cut at "#" for the rule, `lines`
// when it holds more than one) or a picker's path.
struct RuleText {
  std::string key;
  bool comments = false;
  bool lines = false;
};

struct CardShape {
  int expanded_width = 0;
  int expanded_height = 0;
  int collapsed_width = 0;
  int collapsed_height = 0;
  std::vector<FieldFit> fits;
  std::vector<std::string> key_order;
  // Every rule field of the type, when each shows its stored text as written; else nothing, and a
  // check builds the card.
  std::optional<std::vector<RuleText>> rule_texts;
};

}  // namespace velto::gui
