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

TEST(PrintableName, EscapesEveryControlCharacterAndWhatIsNotUtf8) {
  const struct {
    std::string name, shown;
  } cases[] = {
      {"plain-name.png", "plain-name.png"},
      {"\xD0\xA0\xD0\xB8\xD1\x81.png", "\xD0\xA0\xD0\xB8\xD1\x81.png"},  // Cyrillic letters stay
      {"a\x1B[2Jb", "a\\x1B[2Jb"},                                            // a terminal's escape
      {"\n\t\r\x7F", "\\x0A\\x09\\x0D\\x7F"},
      {"\xC2\x9B" "1m", "\\xC2\\x9B" "1m"},  // U+009B, a control character of the upper half
      {"\xC2\xA0", "\xC2\xA0"},              // U+00A0, the first character after them
      {"a\xFF" "b\xC2", "a\\xFF" "b\\xC2"},   // bytes that are not UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(PrintableName(c.name), c.shown) << c.shown;
}

}  // namespace
}  // namespace orbalin
