// UTF-8 text, paths and the wide-character text of the Windows calls.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/text/encoding.h"
#include "core/text/local_time.h"
#include "core/text/path_text.h"
#include "core/text/wide_text.h"

#include <cstdlib>
#include <ctime>

namespace velto::text {
namespace {

TEST(WindowsText, WideTextRoundTripsEveryPlane) {
  struct Case {
    std::string utf8;
    std::wstring utf16;
  };
  const Case cases[] = {
      {"", L""},
      {"Astra.Rastr", L"Astra.Rastr"},
      {"ПС 110 кВ «Южная»", L"\u041f\u0421 110 \u043a\u0412 \u00ab\u042e\u0436\u043d\u0430\u044f\u00bb"},
      {"\xF0\x9F\x94\x8C", L"\xD83D\xDD0C"},  // outside the basic plane: a surrogate pair
  };
  for (const auto& c : cases) {
    // Each direction is compared with a written-out text, since two opposite mistakes would cancel
    // out in a mere round trip.
    EXPECT_EQ(to_wide(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(from_wide(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(WindowsText, PathsAreBuiltFromUtf8NotFromTheCodePage) {
  const std::string text = "C:\\Расчёты\\2026 зима max\\режим.rg2";
  const auto path = to_path(text);
  // A narrow string given straight to a Windows path would be read in the code page; the wide form
  // shows that to_path took it as UTF-8.
  EXPECT_EQ(path.wstring(), to_wide(text));
  EXPECT_EQ(path_text(path), text);
  EXPECT_EQ(path_text(path.filename()), "режим.rg2");
  EXPECT_EQ(path_text(path.parent_path().filename()), "2026 зима max");
}

TEST(WindowsEncoding, Cp1251ThroughTheSystemCodePageKeepsItsUndefinedByte) {
  EXPECT_EQ(decode_cp1251("\xcf\xd1 \xde\xe6\xed\xe0\xff \x88"), "ПС Южная €");
  EXPECT_EQ(encode("ПС Южная €", "windows-1251"), "\xcf\xd1 \xde\xe6\xed\xe0\xff \x88");
  // The same byte 0xE0 stands for «а» in the CP1251 text above, so the encoding's name must
  // decide.
  EXPECT_EQ(decode("\xe0", "KOI8-R"), "Ю");
  // 0x98 is the one byte CP1251 leaves undefined.
  EXPECT_THROW(decode_cp1251("\xcf\x98"), DecodingError);
  EXPECT_EQ(decode_cp1251("\xcf\x98", ErrorMode::replace), "П\uFFFD");
  EXPECT_THROW(encode_cp1251("Ω"), EncodingError);
  // The character outside the basic plane is two UTF-16 units but gives a single "?". The literal
  // is split because "b" would otherwise be read as a further hex digit of \x8C.
  EXPECT_EQ(encode_cp1251("aΩ\xF0\x9F\x94\x8C" "b", ErrorMode::replace), "a??b");
  EXPECT_THROW(decode("x", "no-such-encoding"), ValueError);
}

TEST(WindowsLocalTime, FollowsTheTimeZoneOfTheProcess) {
  // In TZ the sign is turned round: -3 means three hours ahead of UTC, so moment 0 falls at 03:00.
  ASSERT_EQ(_putenv_s("TZ", "MSK-3"), 0);
  _tzset();
  const std::tm tm = local_time(0);
  EXPECT_EQ(tm.tm_year, 70);
  EXPECT_EQ(tm.tm_hour, 3);
  const auto moment = std::chrono::system_clock::from_time_t(1765800000);  // 2025-12-15 12:00:00 UTC
  EXPECT_EQ(format_local_time(moment, "%Y-%m-%d %H_%M_%S"), "2025-12-15 15_00_00");
}

}  // namespace
}  // namespace velto::text
