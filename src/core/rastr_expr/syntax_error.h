#pragma once
// Syntax error of a selection or formula text: the finished message and, when it has one, the
// 1-based character position it points at.

#include <optional>
#include <string>

#include "core/error/error.h"

namespace velto::rastr_expr {

class SelectionSyntaxError : public ValueError {
 public:
  explicit SelectionSyntaxError(std::string message, std::optional<std::size_t> position = std::nullopt,
                                std::exception_ptr cause = nullptr)
      : ValueError(std::move(message), std::move(cause)), position_(position) {}
  const char* kind() const noexcept override { return "SelectionSyntaxError"; }
  std::exception_ptr with_message(std::string message, std::exception_ptr cause) const override {
    return std::make_exception_ptr(SelectionSyntaxError(std::move(message), position_, std::move(cause)));
  }

  // 1-based character position in the trimmed text; none for compact-list errors.
  const std::optional<std::size_t>& position() const noexcept { return position_; }

 private:
  std::optional<std::size_t> position_;
};

// Throws "{message} (позиция {index + 1})".
[[noreturn]] void fail_at(const std::string& message, std::size_t index);

}  // namespace velto::rastr_expr
