#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "tools/orbalin/commands.h"

namespace orbalin::cli {
namespace {

const unsigned kAll = kWidthOption | kBackgroundOption | kColorOption | kEncodingOption | kOutputOption;

TEST(ParseOptions, ReadsEveryOptionInBothForms) {
  Options options;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--width", "640", "--background=#102030", "--color", "a0B0c0", "--encoding", "cp1251",
                            "doc.txt", "-o", "out.png"},
                           kAll, options, error))
      << error;
  EXPECT_EQ(options.width, 640);
  EXPECT_EQ(options.background, 0x102030);
  EXPECT_EQ(options.color, 0xA0B0C0);
  EXPECT_EQ(options.encoding, Encoding::Cp1251);
  EXPECT_EQ(options.document, "doc.txt");
  EXPECT_EQ(options.output, "out.png");

  Options fromInput;
  ASSERT_TRUE(ParseOptions({"-"}, kEncodingOption, fromInput, error));
  EXPECT_EQ(fromInput.document, "-");
  EXPECT_EQ(fromInput.width, 800);
  EXPECT_EQ(fromInput.background, 0xFFFFFF);
  EXPECT_EQ(fromInput.encoding, Encoding::Auto);
}

TEST(ParseOptions, RefusesWhatTheCommandDoesNotTake) {
  const struct {
    std::vector<std::string> args;
    unsigned accepted;
  } cases[] = {
      {{}, kAll},
      {{"a", "b"}, kAll},
      {{"--width", "3", "doc"}, kEncodingOption},
      {{"--width", "0", "doc"}, kAll},
      {{"--width", "12px", "doc"}, kAll},
      {{"--background", "12345G", "doc"}, kAll},
      {{"--color", "1234567", "doc"}, kAll},
      {{"--encoding", "latin1", "doc"}, kAll},
      {{"doc", "-o"}, kAll},
      {{"--frobnicate", "doc"}, kAll},
      {{"doc", "-o", ""}, kAll},  // as from -o "$OUT" with OUT unset
      // every option once: a second value would silently win over the first
      {{"doc", "-o", "a.png", "-o", "b.png"}, kAll},
      {{"-o", "-", "doc", "-o", "-"}, kAll},
      {{"--width", "800", "--width", "640", "doc"}, kAll},
      {{"--width=800", "doc", "--width", "800"}, kAll},
      {{"--background", "FFFFFF", "--background=000000", "doc"}, kAll},
      {{"--color", "000000", "--color", "000000", "doc"}, kAll},
      {{"--encoding", "auto", "--encoding", "utf-8", "doc"}, kAll},
      // numbers are digits only, read alike for widths and colours: no blank, sign or prefix
      {{"--width", " 5", "doc"}, kAll},
      {{"--width", "5 ", "doc"}, kAll},
      {{"--width", "+5", "doc"}, kAll},
      {{"--width", "-5", "doc"}, kAll},
      {{"--width", "0x10", "doc"}, kAll},
      {{"--width", "", "doc"}, kAll},
      {{"--background", " FFFFF", "doc"}, kAll},
      {{"--color", "+FFFFF", "doc"}, kAll},
      {{"--color", "-00001", "doc"}, kAll},
      {{"--width", std::to_string(WidestDrawingWidth() + 1), "doc"}, kAll},
      {{"--", "a", "b"}, kAll},
      {{"doc", "--", "-o", "x.png"}, kAll},  // after "--" an option is a document too
  };
  for (const auto& c : cases) {
    Options options;
    std::string error;
    EXPECT_FALSE(ParseOptions(c.args, c.accepted, options, error)) << ::testing::PrintToString(c.args);
    EXPECT_FALSE(error.empty());
  }
}

// Every width a drawing can have is taken, up to the widest (a drawing starts 1,200 pixels high, and
// no bitmap has more than 64 megapixels).
TEST(ParseOptions, TakesEveryWidthUpToTheWidestDrawing) {
  EXPECT_EQ(WidestDrawingWidth(), 64 * 1024 * 1024 / 1200);
  for (const int32_t width : {1, 800, WidestDrawingWidth()}) {
    Options options;
    std::string error;
    EXPECT_TRUE(ParseOptions({"--width", std::to_string(width), "doc"}, kAll, options, error)) << error;
    EXPECT_EQ(options.width, width);
  }
}

// "--" ends the options: whatever follows is the document's name, even a name that starts with "-";
// "-" there still means standard input.
TEST(ParseOptions, TwoDashesEndTheOptions) {
  const struct {
    std::vector<std::string> args;
    std::string document, output;
  } cases[] = {
      {{"--", "-doc.txt"}, "-doc.txt", ""},
      {{"-o", "out.png", "--", "--width"}, "--width", "out.png"},
      {{"--", "--"}, "--", ""},
      {{"--", "-"}, "-", ""},
      {{"doc.txt", "--"}, "doc.txt", ""},
  };
  for (const auto& c : cases) {
    Options options;
    std::string error;
    ASSERT_TRUE(ParseOptions(c.args, kAll, options, error)) << ::testing::PrintToString(c.args) << ": " << error;
    EXPECT_EQ(options.document, c.document);
    EXPECT_EQ(options.output, c.output);
  }
}

TEST(DecodeDocument, ConvertsToWindows1251WithCrLineEnds) {
  const struct {
    std::string bytes;
    Encoding encoding;
    std::string text;
  } cases[] = {
      {"\xD0\xA0\xD0\xB8\xD1\x81 \xC2\xB6\xC2\xB1", Encoding::Auto, "\xD0\xE8\xF1 \xB6\xB1"},  // UTF-8
      {"\xD0\xE8\xF1 \xB6\xB1", Encoding::Auto, "\xD0\xE8\xF1 \xB6\xB1"},                      // windows-1251
      {"\xD0\xA0", Encoding::Cp1251, "\xD0\xA0"},
      {"\xEF\xBB\xBFx", Encoding::Utf8, "x"},
      {"a\nb\r\nc\rd\r\n\r\n", Encoding::Auto, "a\rb\rc\rd\r\r"},
      {"<ff a>b\nc\r\nd\re</ff>\n", Encoding::Auto, "<ff a>b\r\nc\r\nd\r\ne</ff>\r\n"},  // for the wrapper
      {"plain", Encoding::Utf8, "plain"},
      // a UTF-16 mark: the text is UTF-16, either byte order
      {std::string("\xFF\xFE\x20\x04\x38\x04\n\0", 8), Encoding::Auto, "\xD0\xE8\r"},
      {std::string("\xFE\xFF\x04\x20\x04\x38\0x", 8), Encoding::Auto, "\xD0\xE8x"},
      // a UTF-8 mark is no part of the text, whatever follows it
      {"\xEF\xBB\xBF\xD0\xE8\xF1", Encoding::Auto, "\xD0\xE8\xF1"},
      {"\xEF\xBB\xBF\xD0\xA0", Encoding::Auto, "\xD0"},
      {"\xEF\xBB\xBF" "ab", Encoding::Cp1251, "ab"},
      // windows-1251 whose letters happen to form a UTF-8 character ("\xC4\xB8") beside bytes that do not
      {"\xC4\xB8 \xE4\xE0", Encoding::Auto, "\xC4\xB8 \xE4\xE0"},
  };
  for (const auto& c : cases) {
    std::string text, error;
    ASSERT_TRUE(DecodeDocument(c.bytes, c.encoding, text, error)) << c.bytes << ": " << error;
    EXPECT_EQ(text, c.text) << c.bytes;
  }
}

TEST(DecodeDocument, NamesTheLineAndColumnOfWhatCannotBeConverted) {
  const struct {
    std::string bytes;
    Encoding encoding;
    std::string place;
  } cases[] = {
      {"ab\r\n\xD0\xB6x\xE4\xB8\xAD", Encoding::Auto, "line 2, column 3"},  // a Chinese character
      {"\n\n\xF0\x9F\x98\x80", Encoding::Utf8, "line 3, column 1"},
      {"abc\xD0", Encoding::Utf8, "line 1, column 4"},  // not UTF-8
      // UTF-8 but for a stray byte: more characters of several bytes than bytes that are not UTF-8
      {"\xD0\x9F\xD1\x80\xD0\xB8\n\xD0\xB2\xFF\xD0\xB5", Encoding::Auto, "line 2, column 2"},
      {"\xEF\xBB\xBF\xD0\x9F\xD1\x80\xD0\xB8\xC0", Encoding::Auto, "line 1, column 4"},
      // UTF-16: a surrogate without its pair, an odd last byte, a character windows-1251 has not
      {std::string("\xFF\xFE" "a\0\x00\xD8" "b\0", 8), Encoding::Auto, "line 1, column 2"},
      {std::string("\xFF\xFE" "a\0\n\0" "b", 7), Encoding::Auto, "line 2, column 1"},
      {std::string("\xFE\xFF\0a\x4E\x2D", 6), Encoding::Auto, "line 1, column 2"},
  };
  for (const auto& c : cases) {
    std::string text, error;
    EXPECT_FALSE(DecodeDocument(c.bytes, c.encoding, text, error)) << c.bytes;
    EXPECT_NE(error.find(c.place), std::string::npos) << error;
  }
}

TEST(ToDisplayText, WritesUtf8WithLineEndsAndEscapedControls) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"a\rb", "a\nb"},
      {" $$\x01,sin(),$$", " $$\\x01,sin(),$$"},
      {"\t\x1F\n", "\\x09\\x1F\\x0A"},
      {"\xD0\xE8\xF1\xB6", "\xD0\xA0\xD0\xB8\xD1\x81\xC2\xB6"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToDisplayText(c.text), c.shown);
}

}  // namespace
}  // namespace orbalin::cli
