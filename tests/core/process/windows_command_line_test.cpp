// Arguments that the Windows parsing rules treat specially come through quoted as they must be.

#include <gtest/gtest.h>

#include "core/process/windows_command_line.h"

namespace velto::process {
namespace {

TEST(WindowsCommandLine, QuotesOnlyWhatTheParsingRulesWouldSplitOrEat) {
  struct Case {
    std::vector<std::wstring> arguments;
    std::wstring line;
  };
  const Case cases[] = {
      {{L"C:\\Velto\\velto.exe", L"--velto-worker", L"calc"}, L"C:\\Velto\\velto.exe --velto-worker calc"},
      {{L"C:\\Program Files (x86)\\Velto\\velto.exe"}, L"\"C:\\Program Files (x86)\\Velto\\velto.exe\""},
      {{L"a", L""}, L"a \"\""},
      {{L"say \"hi\""}, L"\"say \\\"hi\\\"\""},
      // Backslashes before the closing quote are doubled; elsewhere they stay as they are.
      {{L"C:\\folder with space\\"}, L"\"C:\\folder with space\\\\\""},
      {{L"a\\\\\"b c"}, L"\"a\\\\\\\\\\\"b c\""},
      {{L"tab\there"}, L"\"tab\there\""},
      {{L"Зимний максимум 2026 (минус 25°C).rg2"}, L"\"Зимний максимум 2026 (минус 25°C).rg2\""},
  };
  for (const auto& c : cases) EXPECT_EQ(windows_command_line(c.arguments), c.line);
}

}  // namespace
}  // namespace velto::process
