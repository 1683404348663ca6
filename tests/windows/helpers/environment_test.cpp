// The wide-character environment of Windows read as UTF-8 (the narrow one is in the system code page).

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/process/environment.h"

namespace velto::process {
namespace {

TEST(WindowsEnvironment, CyrillicValuesSurviveTheCodePage) {
  ASSERT_EQ(_wputenv_s(L"VELTO_USERPROFILE", L"C:\\Users\\\u0418\u0432\u0430\u043d"), 0);
  EXPECT_EQ(environment_variable("VELTO_USERPROFILE"), "C:\\Users\\Иван");
  bool listed = false;
  for (const auto& [name, value] : environment_entries())
    if (name == "VELTO_USERPROFILE") listed = value == "C:\\Users\\Иван";
  EXPECT_TRUE(listed);
  EXPECT_EQ(environment_variable("VELTO_NO_SUCH_VARIABLE"), std::nullopt);
}

}  // namespace
}  // namespace velto::process
