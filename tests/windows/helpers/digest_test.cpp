// The Windows cryptography API gives the published test vectors (RFC 1321, FIPS 180-2, RFC 4648).

#include <gtest/gtest.h>

#include "core/crypto/digest.h"

namespace velto::crypto {
namespace {

TEST(Digest, PublishedVectors) {
  EXPECT_EQ(to_hex(digest_of(DigestKind::md5, "")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(to_hex(digest_of(DigestKind::md5, "abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(to_hex(digest_of(DigestKind::sha256, "abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Fed in pieces as a file is read.
  Digest pieces(DigestKind::sha256);
  const std::string text = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  // The text has 56 bytes, so it goes in as eleven pieces of 5 and a last one of 1; the min keeps
  // that last piece from reading past the end.
  for (std::size_t at = 0; at < text.size(); at += 5) pieces.update(text.data() + at, std::min<std::size_t>(5, text.size() - at));
  EXPECT_EQ(to_hex(pieces.finish()), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(Base64, PublishedVectors) {
  // The lengths 0 to 6 cover each remainder by three: one byte left over ends in "==", two in "=",
  // none without padding.
  const std::pair<const char*, const char*> cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"}};
  for (const auto& [bytes, encoded] : cases) EXPECT_EQ(base64(bytes), encoded) << bytes;
  // Cyrillic in UTF-8 gives bytes above 0x7F, which are negative where char is signed and must
  // still be encoded as unsigned.
  EXPECT_EQ(base64("Данные об ошибке"), "0JTQsNC90L3Ri9C1INC+0LEg0L7RiNC40LHQutC1");
}

}  // namespace
}  // namespace velto::crypto
