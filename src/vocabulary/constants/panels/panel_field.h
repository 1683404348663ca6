#pragma once
// What a labelled panel key carries: the caption beside its widget and the value of a fresh panel.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/value/value.h"

namespace velto {

// The value of a fresh panel's field: a switch (on or off), a text or a whole number.
// Implicit constructors keep the key tables one short line per member.
class PanelDefault {
 public:
  enum class Kind { SWITCH, TEXT, NUMBER };

  constexpr PanelDefault(bool on) : kind_(Kind::SWITCH), on_(on) {}
  constexpr PanelDefault(const char* text) : kind_(Kind::TEXT), text_(text) {}
  constexpr PanelDefault(std::string_view text) : kind_(Kind::TEXT), text_(text) {}
  constexpr PanelDefault(int number) : kind_(Kind::NUMBER), number_(number) {}

  constexpr Kind kind() const { return kind_; }
  constexpr bool is_switch() const { return kind_ == Kind::SWITCH; }
  // The switch state; false for other kinds.
  constexpr bool is_on() const { return kind_ == Kind::SWITCH && on_; }
  // The text; empty for other kinds.
  constexpr std::string_view text() const { return text_; }
  constexpr int number() const { return number_; }

  // As stored in a task file: bool, text or integer.
  Value to_value() const;

  constexpr bool operator==(const PanelDefault&) const = default;

 private:
  Kind kind_;
  bool on_ = false;
  std::string_view text_;
  int number_ = 0;
};

// A labelled key: (label, default).
struct PanelField {
  std::string_view label;
  PanelDefault default_value;

  constexpr bool operator==(const PanelField&) const = default;
};

// A labelled drop-down key: the label and its choices, the first selected in a fresh panel; the chosen
// text is stored.
struct PanelChoiceField {
  std::string_view label;
  std::array<std::string_view, 3> choices;

  constexpr std::string_view default_value() const { return choices[0]; }
};

// Fresh values of the keys of a named or plain set whose widgets the panel builds itself.
template <class Key>
struct PanelFreshValue {
  Key key;
  PanelDefault value;
};

// The fresh value of `key` in such a table, or nothing when the panel decides it.
template <class Key, std::size_t N>
constexpr std::optional<PanelDefault> fresh_value(const std::array<PanelFreshValue<Key>, N>& table, Key key) {
  for (const auto& entry : table)
    if (entry.key == key) return entry.value;
  return std::nullopt;
}

}  // namespace velto
