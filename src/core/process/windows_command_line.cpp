/*
 * Joins an argument vector into one line, quoting only arguments that are empty or contain a blank
 * or a quote.
 */
#include "core/process/windows_command_line.h"

namespace velto::process {

// Backslashes are literal except before a quote: there each is doubled, and the quote escaped.
void append_windows_argument(std::wstring& line, const std::wstring& argument) {
  if (!line.empty()) line += L' ';
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  for (auto it = argument.begin();; ++it) {
    std::size_t backslashes = 0;
    while (it != argument.end() && *it == L'\\') ++it, ++backslashes;
    if (it == argument.end()) {
      // The closing quote comes next, so trailing backslashes are doubled: one becomes two.
      line.append(backslashes * 2, L'\\');
      break;
    }
    // Two backslashes before a quote become five, the fifth escaping it.
    line.append(*it == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    line += *it;
  }
  line += L'"';
}

std::wstring windows_command_line(const std::vector<std::wstring>& arguments) {
  std::wstring line;
  for (const std::wstring& argument : arguments) append_windows_argument(line, argument);
  return line;
}

}  // namespace velto::process
