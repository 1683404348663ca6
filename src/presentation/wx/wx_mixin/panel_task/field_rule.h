#pragma once
// The validation rule of one card field, and the shared rule of RastrWin3 selection fields.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velto::text {
class Regex;
}

namespace velto::gui {

class FieldRule {
 public:
  // A further check of a non-blank trimmed text: a message, or nothing when it is fine.
  using Validator = std::function<std::optional<std::string>(std::string_view)>;

  inline static constexpr std::string_view REQUIRED_MESSAGE = "Обязательное поле";
  inline static constexpr std::string_view FORMAT_MESSAGE = "Значение не соответствует формату";

  FieldRule() = default;
  // `pattern` must match the whole trimmed text; "." also spans line breaks.
  FieldRule(bool required, std::optional<std::string> pattern = std::nullopt, std::string pattern_hint = {},
            Validator validator = {});

  bool required() const { return required_; }
  const std::optional<std::string>& pattern() const { return pattern_; }
  const std::string& pattern_hint() const { return pattern_hint_; }
  bool has_validator() const { return static_cast<bool>(validator_); }

  // The message for `text`, or nothing when it passes.
  std::optional<std::string> validate(std::string_view text) const;

  // The validator takes no part in equality.
  friend bool operator==(const FieldRule& a, const FieldRule& b) {
    return a.required_ == b.required_ && a.pattern_ == b.pattern_ && a.pattern_hint_ == b.pattern_hint_;
  }

 private:
  bool required_ = false;
  std::optional<std::string> pattern_;
  std::string pattern_hint_;
  Validator validator_;
  std::shared_ptr<const text::Regex> compiled_;
};

// Not required; a non-blank text must be a well-formed selection, else the checker's message.
const FieldRule& SELECTION_RULE();

}  // namespace velto::gui
