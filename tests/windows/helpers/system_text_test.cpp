// Texts Windows makes in its code page (its own messages, the standard library's error texts) reach
// the program as UTF-8.

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <system_error>

#include "core/error/system_text.h"
#include "core/text/utf8.h"
#include "core/text/wide_text.h"

namespace velto {
namespace {

// The text in the ANSI code page, or nothing when the code page cannot hold it.
std::string in_code_page(const std::wstring& wide) {
  BOOL lost = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, &lost);
  if (n <= 0 || lost) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

TEST(WindowsSystemText, CodePageTextBecomesUtf8AndUtf8StaysAsItIs) {
  const std::string utf8 = "C:\\Мои программы (x86)\\Velto\\velto.exe";
  EXPECT_EQ(system_text(utf8), utf8);
  EXPECT_EQ(system_text("ERROR_ACCESS_DENIED"), "ERROR_ACCESS_DENIED");
  const std::string coded = in_code_page(text::to_wide(utf8));
  if (coded.empty() || coded == utf8) GTEST_SKIP() << "the code page " << GetACP() << " holds no Cyrillic of its own";
  EXPECT_EQ(system_text(coded), utf8);
}

TEST(WindowsSystemText, SystemMessagesAndErrorTextsAreUtf8) {
  for (const DWORD code : {DWORD(ERROR_FILE_NOT_FOUND), DWORD(ERROR_ACCESS_DENIED), DWORD(ERROR_SHARING_VIOLATION)}) {
    const std::error_code error(static_cast<int>(code), std::system_category());
    const std::string message = error_code_text(error);
    EXPECT_FALSE(message.empty()) << code;
    EXPECT_TRUE(text::is_valid_utf8(message)) << code;
    EXPECT_NE(message.back(), '\n') << code;
    const std::system_error thrown(error, "remove");
    EXPECT_TRUE(text::is_valid_utf8(exception_text(thrown))) << code;
  }
  std::error_code missing;
  (void)std::filesystem::file_size(text::to_wide("C:\\нет такой папки\\файл"), missing);
  ASSERT_TRUE(missing);
  EXPECT_TRUE(text::is_valid_utf8(error_code_text(missing)));
}

}  // namespace
}  // namespace velto
