#include <gtest/gtest.h>

#include "base/cp1251.h"

namespace orbalin {
namespace {

TEST(Cp1251, EveryDefinedByteRoundTripsThroughUtf8) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x98) continue;
    const std::string one(1, static_cast<char>(b));
    std::string back;
    std::size_t bad = 0;
    ASSERT_TRUE(Utf8ToCp1251(Cp1251ToUtf8(one), back, bad)) << b;
    EXPECT_EQ(back, one) << b;
  }
}

TEST(Cp1251, KnownLettersAndSigns) {
  EXPECT_EQ(Cp1251ToUtf8("\xD0\xE8\xF1"), "\xD0\xA0\xD0\xB8\xD1\x81");  // a Cyrillic word of three letters
  EXPECT_EQ(Cp1251ToUnicode(0xB6), U'\u00B6');                           // the pilcrow, used as partial sign
  EXPECT_EQ(Cp1251ToUnicode(0xA8), U'\u0401');
  EXPECT_EQ(Cp1251ToUnicode(0xB9), U'\u2116');
}

TEST(Cp1251, RejectsWhatTheCodePageCannotHold) {
  std::string out;
  std::size_t bad = 0;
  EXPECT_FALSE(Utf8ToCp1251("ab\xE2\x88\x9E", out, bad));  // infinity sign
  EXPECT_EQ(bad, 2u);
  EXPECT_FALSE(Utf8ToCp1251("a\xC0\x80", out, bad));  // overlong encoding
  EXPECT_EQ(bad, 1u);
  EXPECT_FALSE(IsValidUtf8("\xD0"));
  EXPECT_TRUE(IsValidUtf8("plain"));
}

}  // namespace
}  // namespace orbalin
