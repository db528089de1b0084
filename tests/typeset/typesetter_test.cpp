/*
 * Tests the core typesetter on formulas written as comma-separated postfix tokens. They cover
 * token classification, dispatch row lookup, empty, malformed and oversized input, and what a run
 * leaves in the shared node and item tables. Each fixture test calls TypesetFormula on the
 * fixture's engine, then reads Typesetting.OperandA (the root node index), TokenCount and
 * ItemCount, and the root's items through Drawn and Root. Several tests typeset two formulas in a
 * row to show that the second overwrites only the item indices it uses. Overflowing a run or its
 * row must throw RenderAbandoned.
 */
#include <random>
#include <string>
#include <vector>

#include "base/abandon.h"
#include "engine/engine.h"
#include "engine/typeset/dispatch.h"
#include "tests/typeset/typeset_fixture.h"

namespace orbalin {
namespace {

using Core = TypesetFixture;

TEST(Classification, KindsOfTokens) {
  struct Case {
    const char* token;
    NodeKind kind;
  };
  // One-letter aliases keep the case table readable; "not" comes out as a plain box, while words
  // such as "logx" and "abs" are functions even without parentheses.
  constexpr NodeKind m = NodeKind::Box, f = NodeKind::Function, s = NodeKind::Infix, S = NodeKind::Prefix;
  const Case cases[] = {
      {"a", m},        {"x1", m},      {"(1", m},        {"sin()", f},   {"[a)", f},
      {"(a]", f},      {"{}", f},      {"logx", f},      {"limit", f},   {"sqrt()", f},
      {"nrmq", f},     {"abs", f},     {"Dim", f},       {"\\g", f},     {"\\'''", f},
      {"\x80", s},     {"<->", s},     {"\\Nfr", s},     {"+", s},       {"mod", s},
      {"-?", s},       {"&h.", s},     {"|Sh", s},       {"or", s},      {"ors", s},      {"ands", s},      {"-.", S},
      {"-+.", S},      {"<other", S},  {"~", S},         {"not", m},     {"+Mod", s},     {"OR", s},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyToken(c.token), c.kind) << c.token;
}

// FindHandlerRow must give the first row, in table order, whose kind and text guard both match;
// rows are compared by their Describes string.
TEST(Dispatch, FirstMatchingRowInTableOrder) {
  struct Case {
    NodeKind kind;
    const char* text;
    const char* construct;  // null: no row takes the token
  };
  constexpr NodeKind f = NodeKind::Function, s = NodeKind::Infix, S = NodeKind::Prefix;
  const Case cases[] = {
      {s, "+", "sum"},
      {s, "-+", "plus-minus and minus-plus"},
      {s, ":", "product with a dot, division with a slash, ratio"},
      {s, "div", "mod and div"},
      {s, "-|-", "operators set inline: logic, sets, relations, arrows"},
      {s, "&hi", "lists"},
      {s, "=", "operators set inline: logic, sets, relations, arrows"},
      {S, "~", "negation"},
      {S, "-.", "signs with one operand"},
      {f, "sin()", "function application"},
      {f, "Int()", "big operators without limits"},
      {f, "Int(2)", "matrices, determinants and argument tuples"},
      {f, "M(2;2)", "matrices, determinants and argument tuples"},
      {f, "T(2;2)Tab", "tables"},
      {f, "df(1;2)", "derivative as a quotient"},
      {f, "\xE4\xE5(1;3)", "partial derivatives of higher order"},
      {f, "[1;2)", "intervals with mixed brackets"},
      {f, "absx", "absolute value, floor, ceiling, braces"},
      {f, "!()", "factorials"},
      {f, "\\g", "font marks"},
      {s, "or", "operators set inline: logic, sets, relations, arrows"},
      {s, "cond", "operators set inline: logic, sets, relations, arrows"},
      {s, "ors", "operators set inline: logic, sets, relations, arrows"},
      {s, "-?", nullptr},
      {s, "|-|", nullptr},
      {f, "logx", nullptr},
      {f, "+", nullptr},
  };
  for (const Case& c : cases) {
    const DispatchRow* row = FindHandlerRow(c.kind, c.text);
    // A null construct means the token has no handler, as with "-?" or "logx", and the lookup must
    // return null rather than a near match.
    if (c.construct == nullptr) {
      EXPECT_EQ(row, nullptr) << c.text;
    } else {
      ASSERT_NE(row, nullptr) << c.text;
      EXPECT_STREQ(row->Describes, c.construct) << c.text;
    }
  }
}

// Blank text, spaces alone and bare commas all give zero tokens; OperandA is preset to 7 to show
// that such a run leaves the root index as it was instead of resetting it.
TEST_F(Core, EmptyFormulaWritesNothingAndKeepsTheRoot) {
  for (const char* text : {"", "   ", ",,,"}) {
    engine.Typesetting.OperandA = 7;
    TypesetFormula(engine, text);
    EXPECT_EQ(engine.Typesetting.TokenCount, 0) << '"' << text << '"';
    EXPECT_EQ(engine.Typesetting.ItemCount, 0);
    EXPECT_EQ(engine.Typesetting.OperandA, 7);
    // An owner of 0 on item 1 shows that no item was written at all.
    EXPECT_EQ(Item(engine, 1).Owner, 0);
  }
}

TEST_F(Core, OneTokenIsDrawnAsItsText) {
  struct Case {
    const char* input;
    DrawnItem item;
  };
  const Case cases[] = {
      {"x,", {"x", 0, 0, 10, 10}},
      {"+,", {"+", 0, 0, 10, 10}},
      {"logx,", {"logx", 0, 0, 40, 10}},
      {"sqrt(),", {"sqrt()", 0, 0, 60, 10}},
      {"init", {"init", 0, 0, 40, 10}},  // raw text of a "__" run, no final comma
  };
  for (const Case& c : cases) {
    // Presetting the root index to 9 shows that a one-token run sets it to 1 itself; each
    // character is 10 pixels wide, so "logx" is 40 and "sqrt()" is 60.
    engine.Typesetting.OperandA = 9;
    TypesetFormula(engine, c.input);
    EXPECT_EQ(engine.Typesetting.OperandA, 1) << c.input;
    EXPECT_EQ(engine.Typesetting.ItemCount, 1);
    EXPECT_EQ(Node(engine, 1).Kind, NodeKind::Consumed);
    EXPECT_EQ(Drawn(engine), std::vector<DrawnItem>{c.item}) << c.input;
  }
}

// Spaces around tokens, a missing final comma, empty fields and 10000 extra commas must all reduce
// to the same three tokens and the same a+b layout.
TEST_F(Core, MalformedSeparatorsGiveTheSameSum) {
  const std::vector<DrawnItem> sum = {{"a", 0, 0, 10, 10}, {"b", 20, 0, 10, 10}, {"+", 10, 0, 10, 10}};
  const std::string manyEmpty = std::string(5000, ',') + "a," + std::string(5000, ',') + "b,+";
  for (const std::string& text : {std::string("a,b,+,"), std::string("a, b ,+,"), std::string("a,b,+"),
                                  std::string(",a,,b,+,,"), manyEmpty}) {
    TypesetFormula(engine, text);
    EXPECT_EQ(engine.Typesetting.TokenCount, 3) << text;
    EXPECT_EQ(engine.Typesetting.ItemCount, 3) << text;
    EXPECT_EQ(engine.Typesetting.OperandA, 1);
    EXPECT_EQ(Drawn(engine), sum) << text;
    EXPECT_EQ(Root(engine), (RootBox{30, 10, 0, "+"}));
    EXPECT_EQ(Node(engine, 2).Kind, NodeKind::Consumed);
    EXPECT_EQ(Node(engine, 3).Kind, NodeKind::Consumed);
  }
}

// The 18-character token keeps its full width of 180 in the node and is classified whole, but its
// item text is cut to 15 characters, and the cut text matches no dispatch row.
TEST_F(Core, LongTokenIsCutInItsItemOnly) {
  TypesetFormula(engine, "x,verylongfunction(),");
  EXPECT_EQ(Item(engine, 2).Text, "verylongfunctio");
  EXPECT_EQ(Node(engine, 2).Width, 180);
  EXPECT_EQ(Node(engine, 2).Kind, NodeKind::Function);  // classified on the whole token
  EXPECT_EQ(FindHandlerRow(NodeKind::Function, Item(engine, 2).Text), nullptr);
  EXPECT_EQ(engine.Typesetting.OperandA, 1);  // nothing reduced: the first node is the root, not a stale index
}

// The second run writes items 1 to 3 only, so items 4 and 5 still hold the first run's "c" at x 40
// and its outer "+".
TEST_F(Core, LaterFormulaOverwritesOnlyItsOwnColumns) {
  TypesetFormula(engine, "a,b,+,c,+,");
  ASSERT_EQ(engine.Typesetting.ItemCount, 5);
  TypesetFormula(engine, "x,y,+,");
  EXPECT_EQ(engine.Typesetting.ItemCount, 3);
  EXPECT_EQ(Item(engine, 3).Text, "+");
  EXPECT_EQ(Item(engine, 4).Text, "c");
  EXPECT_EQ(Item(engine, 4).X, 40);
  EXPECT_EQ(Item(engine, 5).Text, "+");
}

TEST_F(Core, MissingOperandIsAnEmptyBox) {
  struct Case {
    const char* input;
    std::vector<DrawnItem> drawn;
    RootBox root;
  };
  const Case cases[] = {
      {"b,+,", {{"b", 10, 0, 10, 10}, {"+", 0, 0, 10, 10}}, {20, 10, 0, "+"}},
      {"b,*.,", {{"b", 10, 0, 10, 10}, {"*.", 0, 1, 10, 10}}, {20, 10, 0, "*"}},
      {"b,*,", {{"b", 0, 0, 10, 10}}, {10, 10, 0, "*"}},
      // The operand after the operator is not its operand: it is set beside the operator's box.
      {"+,a,", {{"+", 10, 0, 10, 10}, {"a", 30, 0, 10, 10}, {"(", 0, 0, 10, 10}, {")", 20, 0, 10, 10}}, {40, 10, 0, "*"}},
      {"*,a,", {{"a", 0, 0, 10, 10}}, {10, 10, 0, "*"}},
  };
  // The seven-token formula fills node and item indices past what the short cases use, so a search
  // that strayed beyond its own run would find stale entries.
  for (const Case& c : cases) {
    // A full formula first, so that the searches of the next one have indices left over.
    TypesetFormula(engine, "p,q,r,s,+,+,+,");
    TypesetFormula(engine, c.input);
    EXPECT_EQ(engine.Typesetting.OperandA, 1) << c.input;
    EXPECT_EQ(Drawn(engine), c.drawn) << c.input;
    EXPECT_EQ(Root(engine), c.root) << c.input;
    EXPECT_EQ(Node(engine, 2).Kind, NodeKind::Consumed) << c.input;
  }
}

// Words are measured in the text font (10 pixels a character), whatever font the canvas holds, and the
// canvas keeps its font.
TEST_F(Core, WordsAreMeasuredInTheTextFont) {
  // The canvas is switched to a symbol font of size 10 before typesetting, to show that word
  // widths come from the text font and that the canvas font is put back afterwards.
  gfx::Canvas& canvas = engine.Painting.Canvas();
  canvas.font.name = "Symbol";
  canvas.font.SetSize(10);
  TypesetFormula(engine, "2,x,log(1;2),");
  EXPECT_EQ(Item(engine, 3).Text, "log");
  // "log" is 3 characters of 10 pixels plus 2, giving 32.
  EXPECT_EQ(Item(engine, 3).Width, 32);  // the word and 2 pixels
  TypesetFormula(engine, "x,sin(),");
  EXPECT_EQ(Root(engine).Width, 60);  // the name 30, its parentheses 20, x 10
  EXPECT_EQ(canvas.font.name, "Symbol");
  EXPECT_EQ(canvas.font.Size(), 10);
}

TEST_F(Core, MissingOperandLeavesEarlierItemsAlone) {
  // With no handler for "-?", the reduction stops with node 2 as root, so the first run's items
  // are owned by node 2.
  TypesetFormula(engine, "p,q,r,+,-?,");  // not well formed, and "-?" has no handler: its root is node 2
  ASSERT_EQ(engine.Typesetting.OperandA, 2);
  TypesetFormula(engine, "s,+,");
  EXPECT_EQ(Drawn(engine), (std::vector<DrawnItem>{{"s", 10, 0, 10, 10}, {"+", 0, 0, 10, 10}}));
  // The first formula's items beyond the second's count keep owner and place.
  EXPECT_EQ(Item(engine, 3).Owner, 2);
  // Items 3 and 4 lie beyond the two items of "s,+," and so keep the first run's owner and x
  // positions of 20 and 10.
  EXPECT_EQ(Item(engine, 3).X, 20);
  EXPECT_EQ(Item(engine, 4).Owner, 2);
  EXPECT_EQ(Item(engine, 4).X, 10);
}

// Each case is checked against the run capacity. 1255 operands fit and 1256 do not. The sum has
// 628 operands and 627 signs, 1255 tokens in all, and fits. The division has as many tokens, but
// every inline division adds a sign item, so it overflows. A word of 6553 characters is 65530
// pixels wide and fits a node; 6554 characters make 65540, which does not.
TEST_F(Core, CapacityOfARun) {
  struct Case {
    std::string input;
    bool abandons;
  };
  std::string operands1255, operands1256, sum1255, division1255;
  for (int i = 0; i < 1255; ++i) operands1255 += "a,";
  operands1256 = operands1255 + "a,";
  sum1255 = "a,";
  division1255 = "a,";
  for (int i = 0; i < 627; ++i) {
    sum1255 += "b,+,";
    division1255 += "b,/.,";  // every inline division appends its sign
  }
  const Case cases[] = {
      {operands1255, false},
      {operands1256, true},
      {sum1255, false},
      {division1255, true},
      {std::string(6553, 'w'), false},
      {std::string(6554, 'w'), true},  // its width no longer fits a node
  };
  for (const Case& c : cases) {
    if (c.abandons) {
      EXPECT_THROW(TypesetFormula(engine, c.input), RenderAbandoned) << c.input.size();
    } else {
      EXPECT_NO_THROW(TypesetFormula(engine, c.input)) << c.input.size();
      EXPECT_LE(engine.Typesetting.ItemCount, kRunCapacity);
    }
  }
  TypesetFormula(engine, sum1255);
  // Each of the sum's 1255 items is 10 pixels wide, so the root is 12550 wide.
  EXPECT_EQ(Root(engine).Width, 1255 * 10);
}

// Random formulas from seed 7 use 29 vocabulary entries, some of them empty or a space. About one
// token in nine gets no comma and runs into the next. Any run with tokens must end with a root
// index in 1..TokenCount and with between TokenCount and kRunCapacity items.
TEST_F(Core, AnyTokenSoupEndsWithARootOfItsOwn) {
  const char* const vocabulary[] = {"a", "bc", "+", "-", "*", "*.", "/.", ":", "mod", "div", "+-", "-+",
                                    "/", "^", "-.", "~", "=", "sin()", "Int(1;3)", "logx", "or", "", " ",
                                    "\\g", "&h", "M(2;2)", "\x80", "(", ")"};
  std::mt19937 random(7);
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int tokens = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < tokens; ++i) text += std::string(vocabulary[random() % 29]) + (random() % 9 ? "," : "");
    TypesetFormula(engine, text);
    if (engine.Typesetting.TokenCount == 0) continue;
    EXPECT_GE(engine.Typesetting.OperandA, 1) << text;
    EXPECT_LE(engine.Typesetting.OperandA, engine.Typesetting.TokenCount) << text;
    EXPECT_GE(engine.Typesetting.ItemCount, engine.Typesetting.TokenCount) << text;
    EXPECT_LE(engine.Typesetting.ItemCount, kRunCapacity) << text;
  }
}

// Slot 5 has no row in the formula table, so even a one-token formula abandons the render.
TEST_F(Core, FifthRunHasNoRow) {
  engine.Typesetting.FormulaSlot = 5;
  EXPECT_THROW(TypesetFormula(engine, "a,"), RenderAbandoned);
}

}  // namespace
}  // namespace orbalin
