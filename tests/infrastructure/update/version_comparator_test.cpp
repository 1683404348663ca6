/*
 * Checks the ordering of version strings and the conversion between byte counts and Russian size
 * texts. Versions are compared in both directions and through is_newer, so the two entry points
 * have to agree. Text that cannot be parsed must come out as not newer. Sizes go from bytes to
 * text through UpdateDownloader and from text to bytes through UpdateChecker.
 */
#include "infrastructure/update/version_comparator.h"

#include <gtest/gtest.h>

#include "infrastructure/update/update_checker.h"
#include "infrastructure/update/update_downloader.h"

namespace velto::update {
namespace {

TEST(VersionComparator, OrdersByPep440) {
  struct Case {
    const char* older;
    const char* newer;
  };
  // Each pair turns on one rule: 1.3.10 beats 1.3.9 because parts compare as numbers, and 1!0.1
  // beats 1.9 because the epoch outranks the release.
  for (const Case& c : std::initializer_list<Case>{{"1.3.9", "1.3.10"},
                                                  {"1.4.0rc1", "1.4.0"},
                                                  {"1.4.0a2", "1.4.0b1"},
                                                  {"1.4.0.dev3", "1.4.0a1"},
                                                  {"1.4.0", "1.4.0.post1"},
                                                  {"1.4.0.post1.dev2", "1.4.0.post1"},
                                                  {"1.9", "1!0.1"},
                                                  {"1.0", "1.0+local.1"},
                                                  {"1.0+abc", "1.0+7"},
                                                  {"v1.3.3", "1.3.4"}}) {
    EXPECT_EQ(VersionComparator::compare(c.older, c.newer), -1) << c.older << " < " << c.newer;
    EXPECT_EQ(VersionComparator::compare(c.newer, c.older), 1) << c.newer << " > " << c.older;
    EXPECT_TRUE(VersionComparator::is_newer(c.older, c.newer));
    EXPECT_FALSE(VersionComparator::is_newer(c.newer, c.older));
  }
  // Missing trailing parts count as zero, and separators inside a pre-release tag do not matter.
  EXPECT_EQ(VersionComparator::compare("1.3", "1.3.0"), 0);
  EXPECT_EQ(VersionComparator::compare("1.4.0-rc.1", "1.4.0rc1"), 0);
}

TEST(VersionComparator, TextThatIsNoVersionIsNeverNewer) {
  for (const char* text : {"latest", "", "1.3.x", "1..3", "99999999999999999999999"}) {
    EXPECT_FALSE(VersionComparator::parse(text)) << text;
    EXPECT_FALSE(VersionComparator::is_newer("1.3.3", text)) << text;
    // Zero also comes back for unparsable text, so it does not prove that two versions are equal.
    EXPECT_EQ(VersionComparator::compare("1.3.3", text), 0) << text;
  }
}

TEST(UpdateSizes, FormatAndParse) {
  EXPECT_EQ(UpdateDownloader::format_size(1023), "1023 Б");
  EXPECT_EQ(UpdateDownloader::format_size(1536), "1.5 КБ");
  EXPECT_EQ(UpdateDownloader::format_size(12 * 1048576 + 524288), "12.5 МБ");
  EXPECT_EQ(UpdateDownloader::format_size(3LL * 1073741824), "3.0 ГБ");
  // A decimal comma is accepted: 12.5 * 1048576 = 13107200.
  EXPECT_EQ(UpdateChecker::parse_size_to_bytes("12,5 МБ"), 13107200);
  EXPECT_EQ(UpdateChecker::parse_size_to_bytes("размер 3 kб"), 3072);
  EXPECT_EQ(UpdateChecker::parse_size_to_bytes("1.5GБ"), 1610612736);
  // The unit has to end in the Cyrillic letter; the Latin "MB" gives 0.
  EXPECT_EQ(UpdateChecker::parse_size_to_bytes("12 MB"), 0);
}

}  // namespace
}  // namespace velto::update
