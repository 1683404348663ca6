/*
 * Checks that gzip compression round-trips and that unpacking respects a size limit, refusing
 * oversized, truncated or foreign data with ValueError.
 */
#include "core/fs/gzip.h"

#include <gtest/gtest.h>

#include "core/error/error.h"

namespace velto::fs {
namespace {

TEST(Gzip, RoundTripAndLimits) {
  std::string text;
  // The lines add up to 528890 bytes, well beyond a small buffer.
  for (int i = 0; i < 20000; ++i) text += "Подстанция " + std::to_string(i) + "\n";
  const std::string packed = gzip_compress(text);
  ASSERT_GE(packed.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x1f);
  EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x8b);
  EXPECT_EQ(gzip_decompress(packed, text.size()), text);
  // The limit is inclusive: the exact size passes above, and one byte less throws.
  EXPECT_THROW(gzip_decompress(packed, text.size() - 1), ValueError);
  EXPECT_THROW(gzip_decompress(packed.substr(0, packed.size() / 2), text.size()), ValueError);
  EXPECT_THROW(gzip_decompress("not gzip at all", 1000), ValueError);
  EXPECT_EQ(gzip_decompress(gzip_compress(""), 0), "");
}

}  // namespace
}  // namespace velto::fs
