#pragma once
// The soft question of a pre-run check: the finding, a blank line and
// "Все равно продолжить выполнение?"; true on Yes.

#include <string>

namespace velto {

inline constexpr const char* QUESTION_CONTINUE = "Все равно продолжить выполнение?";

bool ask_to_continue(const std::string& caption, const std::string& finding);

}  // namespace velto
