#include "engine/paint/painter.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/abandon.h"
#include "base/numbers.h"
#include "engine/engine.h"
#include "engine/state/big_operator_signs.h"
#include "engine/state/document_state.h"
#include "engine/state/notation.h"
#include "engine/state/paint_state.h"
#include "engine/state/typeset_state.h"
#include "paint_log.h"
#include "platform/graphics/fonts.h"
#include "platform/graphics/recording_canvas.h"

namespace orbalin {
namespace {


constexpr gfx::Color kFore = 0x102030;

using testing::Concat;
using testing::Expand;
using testing::Runs;

const std::string kPen = testing::Pen("102030");

// A text output line of the log in the item font of an unreduced item.
std::string Text(int x, int y, const std::string& text, const std::string& face = "Courier New",
                 int height = 18, const std::string& colour = "102030") {
  return testing::TextLine(x, y, text, face, height, colour, "brush=clear");
}

struct ItemFixture {
  std::string text;
  int32_t x = 0;
  int32_t y = 0;
  uint16_t height = 10;
  uint16_t width = 10;
  uint8_t reduced = 0;
  ItemFont fontTag = ItemFont::Text;
  ItemStyle styleTag = ItemStyle::None;
  uint16_t owner = 1;
};

class PainterTest : public ::testing::Test {
 protected:
  orbalin::Engine engine;  // the test's own
  void SetUp() override {
    StartStandaloneRun(engine);
    engine.Painting.CanvasOverride = &canvas;
    engine.Typesetting.OperandA = 1;
    engine.Painting.ForeColor = kFore;
    engine.Painting.BackColor = 0xFFFFFF;
  }
  void TearDown() override {
    engine.Painting.CanvasOverride = nullptr;
    ReleaseRender(engine);
  }

  LayoutItem& Add(const ItemFixture& entry) {
    LayoutItem& item = engine.Typesetting.LayoutItems.At(engine.Typesetting.FormulaSlot, ++count);
    item.Text = entry.text;
    item.X = entry.x;
    item.Y = entry.y;
    item.Height = entry.height;
    item.Width = entry.width;
    item.Reduced = entry.reduced;
    item.FontTag = entry.fontTag;
    item.StyleTag = entry.styleTag;
    item.Owner = entry.owner;
    return item;
  }

  // Paints one item alone at run origin (100, 200) and returns the log.
  std::vector<std::string> PaintOne(const ItemFixture& entry) {
    count = 0;
    canvas.Clear();
    Add(entry);
    PaintFormula(engine, count, 100, 200);
    return canvas.Log();
  }

  gfx::RecordingCanvas canvas;
  uint16_t count = 0;
};

struct SymbolCase {
  const char* text;
  unsigned char code;
  int dx = 0;
  int dy = 0;
  ItemFont fontTag = ItemFont::Text;
  ItemStyle styleTag = ItemStyle::None;
};

const SymbolCase kSymbolCases[] = {
      {"N", 0xC0, 0, 0, ItemFont::Gothic}, {"I", 0xC1, 0, 0, ItemFont::Gothic}, {"R", 0xC2, 0, 0, ItemFont::Gothic},
      {"G", 0xC3, -2, -1, ItemFont::Gothic}, {"\xC3", 0xC3, -2, -1, ItemFont::Gothic},
      {"|>", 0xAF}, {"&", 0xD9, 1}, {"and", 0xD9, 1},
      {"|e", '['}, {"ore", '['}, {"&e", '{'}, {"ande", '{'}, {"|S", 0xC8}, {"ors", 0xC8},
      {"l_flo", 0xEB, 5, 2}, {"r_flo", 0xFB, 0, 2}, {"l_cei", 0xE9, 5}, {"r_cei", 0xF9},
      {"+Mod", 0xC5}, {"*Mod", 0xC4}, {"|c", 0xBD}, {"cond", 0xBD}, {"|Sh", 0xBD},
      {"&S", 0xC7}, {"ands", 0xC7}, {"<=", 0xA3}, {">=", 0xB3}, {"<>", 0xB9},
      {"->", 0xAE}, {"->ab", 0xAE}, {"\x03", 0xC6}, {"\x09", 0xB6}, {"<->", 0xAB}, {"<-", 0xAC},
      {"==", 0xBA}, {"=~", 0x40}, {"~=", 0xBB}, {"<:/", 0xCF}, {"<:", 0xCE, 1}, {":>", '\'', 1},
      {"IN/", 0xCB}, {"<::/", 0xCB}, {"IN", 0xCC}, {"<::", 0xCC}, {"IIN", 0xCD, 0, -1},
      {"<:=", 0xCD, 0, -1}, {"NII", 0xCA, 0, -1}, {"NI", 0xC9}, {"oo", 0xA5, 3},
      {"\xEE\xEE", 0xA5, 3}, {".>=", 0xB3}, {".<=", 0xA3}, {"OO", 0xC6}, {"0'", 0xC6},
      {"cA", 0x22}, {"cE", 0x24}, {"\xB6", 0xB6},
      // Greek letters: the Cyrillic key unless the item keeps Cyrillic letters, the Latin letter
      // under "\g".
      {"\xC7", 'Z'}, {"Z", 'Z', 0, 0, ItemFont::Greek}, {"\xD7", 'X'}, {"X", 'X', 0, 0, ItemFont::Greek},
      {"\xEF", 'p'}, {"\xF4", 'f'}, {"\xE6", 'j'}, {"\xD9", 'Y'}, {"J", 'J', 0, 0, ItemFont::Greek},
      {"d", 'd', 0, 0, ItemFont::Greek}, {"D", 'D', 0, 0, ItemFont::Greek},
};

TEST_F(PainterTest, SymbolCharactersAtTheirOffsets) {
  for (const SymbolCase& c : kSymbolCases) {
    ItemFixture entry;
    entry.text = c.text;
    entry.fontTag = c.fontTag;
    entry.styleTag = c.styleTag;
    EXPECT_EQ(testing::WithoutFontWidths(PaintOne(entry)),
              std::vector<std::string>{Text(100 + c.dx, 200 + c.dy, std::string(1, static_cast<char>(c.code)), "Symbol")})
        << gfx::QuotedLogText(c.text);
    EXPECT_EQ(canvas.font.name, "Courier New") << gfx::QuotedLogText(c.text);
  }
}

struct LogCase {
  const char* text;
  std::vector<std::string> expected;
  uint16_t height = 10;
  uint16_t width = 10;
  ItemFont fontTag = ItemFont::Text;
  ItemStyle styleTag = ItemStyle::None;
};

// The item a table case paints: its text, box size and tags.
ItemFixture EntryOf(const LogCase& c) {
  ItemFixture entry;
  entry.text = c.text;
  entry.height = c.height;
  entry.width = c.width;
  entry.fontTag = c.fontTag;
  entry.styleTag = c.styleTag;
  return entry;
}

const LogCase kCourierCases[] = {
      {"|", {Text(99, 200, "V")}},
      {"or", {Text(99, 200, "V")}},
      {"xor", {Text(105, 200, "xor")}},  // three characters centred in a slot four units wide
      {"/.", {Text(100, 200, "/")}},
      {"*.", {Text(101, 197, ".")}},
      {"-S", {Text(100, 200, "\\")}},
      {"\x02", {Text(100, 200, "C"), Text(102, 200, "C")}},
      {"\x04", {Text(100, 200, "N"), Text(102, 200, "N")}},
      {"\x08", {Text(100, 200, "Z"), Text(102, 200, "Z")}},
      {"\\-", {Text(100, 201, "-")}},
      {"\\_", {Text(100, 200, "-")}},
      {"\\~", {Text(100, 200, "~")}},
      {"\\.", {Text(100, 199, ".")}},
      {"\\'", {Text(98, 200, "'")}},
      {"\\''", {Text(98, 200, "'"), Text(101, 200, "'")}},
      {"\\'''", {Text(98, 200, "'"), Text(101, 200, "'"), Text(104, 200, "'")}},
      {"\\..", {Text(99, 199, "."), Text(103, 199, ".")}},
      {"\\...", {Text(99, 199, "."), Text(103, 199, "."), Text(101, 196, ".")}},
      {"<if", {Text(100, 200, ",\xE5\xF1\xEB\xE8")}},
      {".*", {Text(100, 202, "*")}},
      {".>", {Text(100, 200, ">")}},
      {".+", {Text(100, 200, "+")}},
      {"+.", {Text(100, 200, "+")}},
      {".=", {Text(100, 200, "=")}},
      {"`", {Text(100, 200, " ")}},
      {"._", {}},
      {"cE!", {Text(100, 200, "$", "Symbol"), Text(110, 200, "!")}},
      {"IIN/", {Text(100, 199, "\xCD", "Symbol"), Text(101, 200, "/")}},
      // Brackets of one line are characters.
      {"[", {Text(100, 200, "[")}, 10},
      {"}", {Text(100, 200, "}")}, 10},
      {"(", {Text(100, 200, "(")}, 10},
      {")", {Text(100, 200, ")")}, 10},
      // No row: written as it stands.
      {"K", {Text(100, 200, "K")}, 10, 10, ItemFont::Gothic},
      {"\xF4", {Text(100, 200, "\xF4")}, 10, 10, ItemFont::Text, ItemStyle::Cyrillic},
      {"f", {Text(100, 200, "f")}},
      {"d", {Text(100, 200, "d")}},
      {"x12", {Text(100, 200, "x12")}},
      {"+", {Text(100, 200, "+")}},
};

TEST_F(PainterTest, CourierRowsAndTheLastRow) {
  for (const LogCase& c : kCourierCases) {
    EXPECT_EQ(testing::WithoutFontWidths(PaintOne(EntryOf(c))), Expand(c.expected, kPen)) << gfx::QuotedLogText(c.text);
  }
}

const LogCase kGlyphCases[] = {
      // The minus at the height of the plus's bar: the plus of the 18-pixel item font inks rows 4 to 10.
      {"-", Runs("(100,207) (109,207)")},
      // The minus of one operand is the same bar; a negative number's sign is that bar a column into its
      // first cell, and its digits follow from the next cell on.
      {"-.", Runs("(100,207) (109,207)")},
      {"-12", Concat(Runs("(101,207) (110,207)"), {Text(110, 200, "12")}), 10, 30},
      {"-0.5", Concat(Runs("(101,207) (110,207)"), {Text(110, 200, "0.5")}), 10, 40},
      {"~S", Runs("(100,209) (109,209)")},
      {"not", Runs("(100,209) (109,209)")},
      // The fraction bar from the second column of its box, to a column past the item's width.
      {"/", Runs("(101,209) (111,209)")},
      {"--", Runs("(100,200) (110,200)")},
      {"|.", Runs("(100,200) (100,210)")},
      // The plus-minus: the plus sign (inking rows 4 to 10, columns 0 to 8) and a bar under it.
      {"+-", Concat({Text(100, 200, "+")}, Runs("(100,212) (109,212)"))},
      {"+-.", Concat({Text(100, 200, "+")}, Runs("(100,212) (109,212)"))},
      {"-+", Runs("(101,205) (108,205); (101,210) (108,210); (104,207) (104,214)")},
      {"-+.", Runs("(101,205) (108,205); (101,210) (108,210); (104,207) (104,214)")},
      // Brackets over two lines (21 high) span the ink of their first and last lines: in the 18-pixel
      // item font a line's letters and brackets ink from its second row down to six rows under its box,
      // rows 201 to 226 here. The glyphs are drawn at the place and height that put their ends there.
      {"(", {"A 103 191 149 237 107 201 107 227"}, 21},
      {")", {"A 57 189 106 238 102 227 102 200"}, 21},
      {"[", Runs("(108,201) (104,201) (104,226) (108,226)"), 21},
      {"]", Runs("(100,201) (104,201) (104,226) (100,226)"), 21},
      {"{", Concat(Runs("(104,205) (104,209); (104,219) (104,223)"),
                   {"A 104 201 114 210 109 201 104 205", "A 96 205 104 214 100 214 104 209",
                    "A 96 214 104 223 104 219 100 214", "A 104 218 114 227 104 223 109 227"}),
       21},
      {"}", Concat(Runs("(105,206) (105,209); (105,219) (105,222)"),
                   {"A 95 201 105 211 105 206 100 201", "A 105 204 115 214 105 209 110 214",
                    "A 105 214 115 224 110 214 105 219", "A 95 217 105 227 100 227 105 222"}),
       21},
      {"root", Runs("(102,214) (102,209); (99,209) (103,209) (103,214) (104,206) (123,206)"), 10, 20},
      {"sqrt", Runs("(102,214) (102,209); (99,209) (103,209) (103,214) (104,206) (123,206)"), 10, 20},
      // Bars and corners, at one line too, span its ink: rows 201 to 215.
      {"|m", Runs("(105,201) (105,216)")},
      {"|-", Runs("(102,207) (112,207); (102,211) (112,211); (110,205) (117,208); (110,214) (117,208)"),
       10, 20},
      {"-|", Runs("(105,207) (115,207); (105,211) (115,211); (107,205) (100,208); (107,214) (100,208)"),
       10, 20},
      {"-|-", Runs("(105,207) (115,207); (105,211) (115,211); (107,205) (100,208); (107,214) (100,208);"
                   "(104,207) (114,207); (104,211) (114,211); (112,205) (119,208); (112,214) (119,208)"),
       10, 20},
      {"*Dec", Runs("(101,206) (108,215); (101,214) (108,205)")},
      {"-Sym", Concat(Runs("(102,210) (110,210)"), {Text(102, 200, ":")})},
      {"||", Runs("(102,201) (102,216); (107,201) (107,216)")},
      {"[d", Runs("(104,201) (104,215) (109,215)"), 10, 11},
      {"]d", Runs("(105,201) (105,215) (100,215)"), 10, 11},
      {"[u", Runs("(109,201) (104,201) (104,216)"), 10, 11},
      {"]u", Runs("(100,201) (105,201) (105,216)"), 10, 11},
      {"Or", Runs("(100,202) (110,216) (120,201)"), 15, 20},
      {"And", Runs("(100,215) (110,202) (120,216)"), 15, 20},
      {"OR", Concat(Runs("(101,211) (101,222); (100,211) (102,211); (115,211) (115,222)"),
                  {"A 101 211 116 231 101 221 116 221"}), 20, 20},
      {"AND", Concat(Runs("(101,231) (101,220); (100,231) (102,231); (115,231) (115,220)"),
                   {"A 101 211 116 231 116 221 101 221"}), 20, 20},
      {"\\v", Runs("(100,207) (110,207) (106,203); (110,207) (106,211)"), 10, 12},
      {"==/", Concat({Text(100, 200, "\xBA", "Symbol")}, Runs("(107,206) (102,211) (107,206)"))},
      {":>/", Concat(Runs("(101,213) (109,205)"), {Text(102, 200, "'", "Symbol")})},
      {"NI/", Concat(Runs("(100,213) (111,205)"), {Text(101, 200, "\xC9", "Symbol")})},
      {"c!", Runs("(104,206) (104,207); (104,208) (104,216)")},
      {"A", Runs("(103,205) (102,205) (101,206) (104,206) (104,208) (103,209) (103,210) (102,210) "
                 "(102,214) (104,214) (107,211) (107,206) (108,205); (102,205) (102,206); "
                 "(103,207) (103,208); (101,211) (101,213); (106,206) (107,206); "
                 "(107,212) (107,214) (108,214)"),
       30, 30, ItemFont::Gothic},
};

TEST_F(PainterTest, GlyphRowsPassTheItemBox) {
  for (const LogCase& c : kGlyphCases) {
    EXPECT_EQ(PaintOne(EntryOf(c)), Expand(c.expected, kPen)) << c.text;
  }
}

// Floor and ceiling corners taller than two lines are drawn as tall as their item, like those of "[]d"
// and "[]u" (k = (10 - 1) / 2 = 4); up to two lines they stay the "Symbol" characters.
// Floor and ceiling corners over more than one line are drawn over the ink of those lines (rows 201 to
// 236 for 31 pixels); over one line they are the symbol font's characters.
TEST_F(PainterTest, FloorsAndCeilingsOverSeveralLinesSpanTheirInk) {
  const LogCase cases[] = {
      {"l_flo", Runs("(104,201) (104,236) (108,236)"), 31},
      {"r_flo", Runs("(104,201) (104,236) (100,236)"), 31},
      {"l_cei", Runs("(108,201) (104,201) (104,237)"), 31},
      {"r_cei", Runs("(100,201) (104,201) (104,237)"), 31},
      {"l_flo", {Text(105, 202, "\xEB", "Symbol")}, 10},
      {"r_cei", {Text(100, 200, "\xF9", "Symbol")}, 10},
  };
  for (const LogCase& c : cases) {
    EXPECT_EQ(testing::WithoutFontWidths(PaintOne(EntryOf(c))), Expand(c.expected, kPen)) << c.text << " " << c.height;
  }
}

// A "Symbol" character wider than its item is condensed to the widest width at which its ink ends
// inside the item's box (behind the row's offset); one that fits keeps its own proportions.
TEST_F(PainterTest, SymbolCharactersAreCondensedIntoTheirBox) {
  const struct {
    const char* text;
    uint16_t width;
    int dx;
    ItemFont fontTag;
  } cases[] = {
      {"NI", 10, 0, ItemFont::Text},     {"IN", 10, 0, ItemFont::Text},   {"<:", 10, 1, ItemFont::Text},  {"|S", 10, 0, ItemFont::Text},
      {"<>", 10, 0, ItemFont::Text},     {"\xD9", 10, 0, ItemFont::Text}, {"X", 10, 0, ItemFont::Greek}, {"w", 10, 0, ItemFont::Greek},
      {"->", 15, 0, ItemFont::Text},     {"->", 40, 0, ItemFont::Text},   {"\x03", 10, 0, ItemFont::Text}, {"|Sh", 10, 0, ItemFont::Text},
  };
  for (const auto& c : cases) {
    ItemFixture entry;
    entry.text = c.text;
    entry.width = c.width;
    entry.fontTag = c.fontTag;
    const std::vector<std::string> log = PaintOne(entry);
    testing::LoggedText out;
    ASSERT_EQ(log.size(), 1u) << c.text;
    ASSERT_TRUE(testing::ReadTextLine(log[0], out)) << log[0];
    EXPECT_EQ(out.font.name, "Symbol") << c.text;
    EXPECT_EQ(out.font.height, 18) << c.text;
    gfx::Font natural = out.font;
    natural.width = 0;
    const int room = c.width - c.dx;
    if (gfx::TextInk(natural, out.text).right <= room) {
      EXPECT_EQ(out.font.width, 0) << c.text;
      continue;
    }
    EXPECT_GT(out.font.width, 0) << c.text;
    EXPECT_LE(gfx::TextInk(out.font, out.text).right, room) << c.text;
    gfx::Font wider = out.font;
    ++wider.width;
    EXPECT_GT(gfx::TextInk(wider, out.text).right, room) << c.text;
    EXPECT_EQ(canvas.font.width, 0) << c.text;
  }
}

// The integral, summation and product signs are drawn in the sign face, in the rows below their item's
// top where the typesetter set the body and any limits by (SignInkBelowItem): at their height in points
// or larger, never smaller; a reduced sign at nine tenths of those rows' height, within them. Each is
// written at the item's left edge and condensed, no further than it must be, to end within the item and
// one column more. The size is left at LineUnit points.
TEST_F(PainterTest, BigOperatorSignsInkTheRowsTheTypesetterSetThemIn) {
  const struct {
    const char* text;
    uint16_t height, width;
    uint8_t reduced;
  } cases[] = {
      {"Int", 10, 5, 0},  {"Int", 16, 8, 0},  {"Int", 20, 10, 0}, {"Sum", 10, 11, 0}, {"Sum", 10, 13, 0},
      {"Sum", 16, 17, 0}, {"Sum", 20, 21, 0}, {"Pro", 16, 17, 0}, {"Pro", 20, 21, 0}, {"Int", 30, 10, 0},
      {"Sum", 30, 10, 0}, {"Int", 10, 5, 1},  {"Sum", 16, 17, 1}, {"Pro", 20, 21, 1},
  };
  for (const auto& c : cases) {
    ItemFixture entry;
    entry.text = c.text;
    entry.height = c.height;
    entry.width = c.width;
    entry.reduced = c.reduced;
    const std::vector<std::string> log = PaintOne(entry);
    testing::LoggedText out;
    ASSERT_EQ(log.size(), 1u) << c.text << c.height;
    ASSERT_TRUE(testing::ReadTextLine(log[0], out)) << log[0];
    EXPECT_EQ(out.font.name, gfx::kSignFontName) << c.text << c.height;
    EXPECT_EQ(out.x, 100) << c.text << c.height;
    const Rows rows = SignInkBelowItem(engine, c.text, c.height, engine.Document.LineUnit).Ink;
    const gfx::Rect ink = gfx::TextInk(out.font, out.text);
    if (c.reduced != 0) {
      EXPECT_LE(ink.bottom - ink.top, kReducedTenths * rows.Height() / 10) << c.text << c.height;
      EXPECT_GE(out.y + ink.top, 200 + rows.top) << c.text << c.height;
      EXPECT_LE(out.y + ink.bottom, 200 + rows.bottom) << c.text << c.height;
    } else {
      gfx::Font full = out.font;
      full.SetSize(c.height);
      EXPECT_LE(out.font.height, full.height) << c.text << c.height;  // an em no smaller than H points
      EXPECT_EQ(out.y + ink.top, 200 + rows.top) << c.text << c.height;
      EXPECT_EQ(out.y + ink.bottom, 200 + rows.bottom) << c.text << c.height;
    }
    const int room = (c.reduced != 0 ? kReducedTenths * c.width / 10 : c.width) + 1;
    EXPECT_LE(ink.right, room) << c.text << c.height;
    if (out.font.width > 0) {
      gfx::Font wider = out.font;
      ++wider.width;
      EXPECT_GT(gfx::TextInk(wider, out.text).right, room) << c.text << c.height;
    }
    EXPECT_EQ(canvas.font.name, "Courier New");
    EXPECT_EQ(canvas.font.Size(), c.reduced != 0 ? kReducedTenths : 10);
    EXPECT_EQ(canvas.font.width, 0);
  }
}

// The canvas is set up on entry whatever it held, and Count 0 draws nothing.
TEST_F(PainterTest, SetsUpTheCanvasAndDrawsNothingForNoItems) {
  canvas.font.name = "Symbol";
  canvas.font.height = -99;
  canvas.font.color = 0x0000FF;
  canvas.pen = {0x00FF00, 3, gfx::PenStyle::Dot};
  canvas.brush = {0x00FFFF, gfx::BrushStyle::Solid};
  Add({"x"});
  PaintFormula(engine, 0, 100, 200);
  EXPECT_TRUE(canvas.Log().empty());
  EXPECT_EQ(canvas.font.name, "Courier New");
  EXPECT_EQ(canvas.font.height, 18);
  EXPECT_EQ(canvas.font.color, kFore);
  EXPECT_EQ(canvas.pen.color, kFore);
  EXPECT_EQ(canvas.pen.width, 1);
  EXPECT_EQ(canvas.pen.style, gfx::PenStyle::Solid);
  EXPECT_EQ(canvas.brush.color, 0xFFFFFFu);
  EXPECT_EQ(canvas.brush.style, gfx::BrushStyle::Clear);
  EXPECT_EQ(engine.Document.LineUnit, 10);
  EXPECT_EQ(engine.Document.CharUnit, 10);
}

// Only the root's items are drawn; a reduced item is scaled all the same, once.
TEST_F(PainterTest, OwnerFilterAndReducedSizes) {
  Add({"a", 0, 0, 10, 10, 1, ItemFont::Text, ItemStyle::None, 2});
  Add({"b", 20, 0, 10, 10, 0, ItemFont::Text, ItemStyle::None, 2});
  Add({"(", 30, 5, 25, 20, 1});
  Add({"c", 50, 0, 10, 10, 0});
  PaintFormula(engine, count, 100, 200);
  // 22 > 9: the reduced parenthesis spans more than a line; d = 18 - 6. Its lines stand where they stood
  // at full size (25 high, 10 apart), and the reduced font's letters and brackets ink from the third row
  // of a line to its fifteenth: the parenthesis spans rows 207 to 234, and its arc ends a row further.
  EXPECT_EQ(canvas.Log(),
            Expand({"A 133 207 161 235 145 207 145 235", Text(150, 200, "c")}, kPen));
  EXPECT_EQ(engine.Typesetting.LayoutItems.At(1, 1).Height, 9);
  EXPECT_EQ(engine.Typesetting.LayoutItems.At(1, 1).Width, 9);
  EXPECT_EQ(engine.Typesetting.LayoutItems.At(1, 2).Height, 10);
  EXPECT_EQ(engine.Typesetting.LayoutItems.At(1, 3).Height, 22);
  EXPECT_EQ(engine.Typesetting.LayoutItems.At(1, 3).Width, 18);
  EXPECT_EQ(engine.Document.LineUnit, 10);
  EXPECT_EQ(engine.Document.CharUnit, 10);
}

// Font heights and colours per item: reduced at 9/10 of 1.8 line units, "\Nfr" text green, the
// glyph lines of a reduced "\Nfr" item blue.
TEST_F(PainterTest, FontAndPenPerItem) {
  Add({"x"});
  Add({"y", 10, 0, 10, 10, 1});
  Add({"z", 20, 0, 10, 10, 0, ItemFont::Text, ItemStyle::RightNumber});
  Add({"-", 30, 0, 10, 10, 1, ItemFont::Text, ItemStyle::RightNumber});
  Add({"-", 40, 0, 10, 10, 1});
  PaintFormula(engine, count, 100, 200);
  EXPECT_EQ(canvas.Log(), (std::vector<std::string>{
                            Text(100, 200, "x"), Text(110, 200, "y", "Courier New", 16),
                            Text(120, 200, "z", "Courier New", 18, "008000"),
                            // The plus of the reduced 16-pixel font inks rows 4 to 10 as well.
                            "MoveTo 130 207", "LineTo 138 207 " + testing::Pen("FF0000"),
                            "MoveTo 140 207", "LineTo 148 207 " + kPen}));
  EXPECT_EQ(canvas.font.height, 16);
}

TEST_F(PainterTest, BigOperatorLeavesAPointSize) {
  Add({"x"});
  Add({"Int", 10, 0, 30, 10});
  PaintFormula(engine, count, 100, 200);
  EXPECT_EQ(canvas.font.name, "Courier New");
  EXPECT_EQ(canvas.font.height, -13);  // 10 points
  EXPECT_EQ(canvas.font.Size(), 10);
}

TEST_F(PainterTest, DifferentialPrefixes) {
  struct Case {
    ItemFixture item;
    std::vector<std::string> expected;
    std::string textAfter;
    int32_t xAfter;
  };
  const Case cases[] = {
      {{"dx", 30}, {Text(130, 200, "d"), Text(140, 200, "x")}, "x", 40},
      {{"dx", 30, 0, 10, 10, 1}, {Text(130, 200, "d", "Courier New", 16), Text(139, 200, "x", "Courier New", 16)}, "x", 39},
      {{"ddx", 30}, {Text(130, 200, "d"), Text(140, 200, "d"), Text(150, 200, "x")}, "x", 50},
      {{"d\xF4", 30}, {Text(130, 200, "d"), Text(140, 200, "f", "Symbol")}, "\xF4", 40},
      {{"Dp\xF4", 30}, {Text(130, 200, "\xD1", "Symbol"), Text(140, 200, "f", "Symbol")}, "\xF4", 30},
      {{"\xC4\xE5\xF4", 30}, {Text(130, 200, "\xD1", "Symbol"), Text(140, 200, "f", "Symbol")}, "\xF4", 30},
      {{"Dpf", 30}, {Text(130, 200, "\xD1", "Symbol"), Text(140, 200, "f")}, "f", 30},
      {{"Dp", 30}, {Text(130, 200, "\xD1", "Symbol")}, "Dp", 30},
      {{"d#", 30}, {Text(130, 200, "d", "Courier New", 18, "0000FF")}, "d#", 30},
      {{"d(", 30, 0, 25}, {Text(130, 200, "d"), "A 143 186 203 246 147 201 147 231"}, "(", 40},
  };
  for (const Case& c : cases) {
    count = 0;
    canvas.Clear();
    LayoutItem& item = Add(c.item);
    PaintFormula(engine, count, 100, 200);
    const std::string name = gfx::QuotedLogText(c.item.text);
    if (c.item.text == "d#") {
      // The red d is followed by the green placeholder sign one unit further right.
      ASSERT_EQ(canvas.Log().size(), 6u) << name;
      EXPECT_EQ(canvas.Log()[0], c.expected[0]);
      EXPECT_EQ(canvas.Log()[1].rfind("MoveTo ", 0), 0u);
      EXPECT_GE(std::stoi(canvas.Log()[1].substr(7)), 140);
      EXPECT_EQ(canvas.font.color, kFore);
    } else {
      EXPECT_EQ(testing::WithoutFontWidths(canvas.Log()), Expand(c.expected, kPen)) << name;
    }
    EXPECT_EQ(item.Text, c.textAfter) << name;
    EXPECT_EQ(item.X, c.xAfter) << name;
  }
}

// A full-size placeholder is the green sign one pixel right of the origin; a reduced one the green
// box glyph, leaving the pen blue.
TEST_F(PainterTest, Placeholders) {
  const std::string green = testing::Pen("008000");
  Add({"\x01"});
  PaintFormula(engine, count, 100, 200);
  ASSERT_EQ(canvas.Log().size(), 5u);
  EXPECT_EQ(canvas.Log()[0], "MoveTo 102 203");
  for (std::size_t i = 1; i < 5; ++i) EXPECT_NE(canvas.Log()[i].find(green), std::string::npos);
  EXPECT_EQ(canvas.font.color, kFore);
  EXPECT_EQ(canvas.pen.color, kFore);
  EXPECT_EQ(canvas.font.name, "Courier New");

  canvas.Clear();
  count = 0;
  Add({"\x01", 0, 0, 10, 10, 1});
  PaintFormula(engine, count, 100, 200);
  EXPECT_EQ(canvas.Log(), Expand(Runs("(102,205) (107,205) (107,211) (102,211) (102,205)"), green));
  EXPECT_EQ(canvas.pen.color, 0xFF0000u);

  canvas.Clear();
  count = 0;
  Add({"#", 0, 0, 10, 10, 0});
  PaintFormula(engine, count, 100, 200);
  ASSERT_EQ(canvas.Log().size(), 5u);
  EXPECT_EQ(canvas.Log()[0], "MoveTo 101 203");
  EXPECT_EQ(canvas.pen.color, kFore);
}

// Every code at the extremes of its box: empty, the largest 16-bit sizes, the bracket widths around
// a zero depth, at both ends of the drawable range and at both sizes. Each paint either draws, with
// the face back at "Courier New", or abandons; the units are restored either way.
TEST_F(PainterTest, EveryCodeSurvivesExtremeBoxes) {
  std::vector<ItemFixture> items;
  const auto addAll = [&items](const auto& table) {
    for (const auto& c : table) items.push_back({c.text, 0, 0, 0, 0, 0, c.fontTag, c.styleTag});
  };
  addAll(kSymbolCases);
  addAll(kCourierCases);
  addAll(kGlyphCases);
  const std::pair<uint16_t, uint16_t> boxes[] = {{0, 0}, {65535, 65535}, {0, 65535}, {65535, 0},
                                                  {65535, 7}, {65535, 5}, {30, 6}};
  const int32_t edge = (1 << 29) - 1;
  const std::pair<int32_t, int32_t> origins[] = {{edge, edge}, {-edge, -edge}};
  int drawn = 0;
  for (ItemFixture item : items) {
    for (const auto& [h, w] : boxes) {
      for (const auto& [x, y] : origins) {
        for (uint8_t reduced : {0, 1}) {
          count = 0;
          item.height = h;
          item.width = w;
          item.reduced = reduced;
          Add(item);
          try {
            PaintFormula(engine, count, x, y);
            EXPECT_EQ(canvas.font.name, "Courier New") << gfx::QuotedLogText(item.text);
            ++drawn;
          } catch (const RenderAbandoned&) {
          }
          ASSERT_EQ(engine.Document.LineUnit, 10);
          ASSERT_EQ(engine.Document.CharUnit, 10);
          canvas.Clear();
        }
      }
    }
  }
  EXPECT_GT(drawn, 0);
}

TEST_F(PainterTest, LimitsAbandonTheRender) {
  Add({"x"});
  EXPECT_THROW(PaintFormula(engine, 1256, 100, 200), RenderAbandoned);
  engine.Typesetting.FormulaSlot = 5;
  EXPECT_THROW(PaintFormula(engine, 1, 100, 200), RenderAbandoned);
  engine.Typesetting.FormulaSlot = 1;
  engine.Typesetting.LayoutItems.At(1, 1).X = 2000000000;
  EXPECT_THROW(PaintFormula(engine, 1, 100, 200), RenderAbandoned);
  EXPECT_EQ(engine.Document.LineUnit, 10);
}

// Every Greek letter the notation's table names for formulas is drawn as the symbol font's Latin
// letter: from its Cyrillic letter unless the item keeps Cyrillic letters (the Cyrillic style), and from the
// Latin letter under the Greek font tag.
TEST_F(PainterTest, GreekLettersOfTheNotationTable) {
  struct Form {
    bool drawn;
    char cyrillic;
    char latin;
  };
  for (const notation::GreekKey& g : notation::kGreekLetters) {
    const char capital = g.Cyrillic != '\0' ? notation::CapitalCyrillic(g.Cyrillic) : '\0';
    for (const Form& form : {Form{g.FormulaSmall, g.Cyrillic, g.Latin},
                             Form{g.FormulaCapital, capital, notation::CapitalLatin(g.Latin)}}) {
      if (!form.drawn) continue;
      const std::vector<std::string> symbol = {Text(100, 200, std::string(1, form.latin), "Symbol")};
      ItemFixture latin;
      latin.text = std::string(1, form.latin);
      latin.fontTag = ItemFont::Greek;
      EXPECT_EQ(testing::WithoutFontWidths(PaintOne(latin)), symbol) << form.latin;
      if (form.cyrillic == '\0') continue;
      ItemFixture cyrillic;
      cyrillic.text = std::string(1, form.cyrillic);
      EXPECT_EQ(testing::WithoutFontWidths(PaintOne(cyrillic)), symbol) << form.latin;
      cyrillic.styleTag = ItemStyle::Cyrillic;
      EXPECT_NE(testing::WithoutFontWidths(PaintOne(cyrillic)), symbol) << form.latin << " in Cyrillic style";
    }
  }
}

}  // namespace
}  // namespace orbalin
