#include "engine/typeset/arithmetic.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "base/text.h"
#include "engine/state/vocabulary.h"
#include "engine/typeset/box_operations.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

namespace {

using TagList = std::vector<std::string>;

// Tags of a box whose top operator is a sum or difference of some kind, and of a signed box.
const TagList kAdditive = {"+", "-", "+-", "-+"};
const TagList kSignedAndAdditive = {"+", "-", "+-", "-+", "+.", "-.", "+-.", "-+."};
// A quotient or product on the right of an inline division or ratio must keep its parentheses.
const TagList kSignedAdditiveOrProduct = {"+", "-", "+-", "-+", "+.", "-.", "+-.", "-+.", "*"};
// A sum's right operand keeps its parentheses only when it is signed with a minus.
const TagList kMinusSigned = {"-.", "+-.", "-+."};
// The product written with a centred dot.
constexpr char kDotProduct[] = "*.";


// The sign operators keep their own text, one character unit wide, on the main line.
void JoinWithOperatorItem(Engine& engine, const TagList& parenthesisedRight, const std::string& resultTag) {
  const auto operands = TwoOperandSearch(engine);
  SideBySide how;
  how.ParenB = TagIsOneOf(operands[1].Box.OperatorTag, parenthesisedRight);
  how.ResultTag = resultTag;
  JoinSideBySide(engine, operands[0], operands[1], how);
}

struct ParenCase {
  bool Left;
  bool Right;
};

// The first case that holds: both operands, the left only, the right only, none.
ParenCase DecideCase(bool both, bool left, bool right) {
  if (both) return {true, true};
  if (left) return {true, false};
  if (right) return {false, true};
  return {false, false};
}

// A plain operand that is one negative number, such as the "-1" an answer of the algebra holds.
bool IsNegativeNumber(Engine& engine, const Operand& operand) {
  if (!operand.Box.OperatorTag.empty() || operand.Items.size() != 1) return false;
  const std::string& text = ReadItem(engine, operand.Items.front()).Text.str();
  if (Length(text) < 2 || CharAt(text, 1) != '-') return false;
  bool digit = false;
  for (int i = 2; i <= Length(text); ++i) {
    const char c = CharAt(text, i);
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c != '.') {
      return false;
    }
  }
  return digit;
}

// The big operator whose box has Tag: the sign's name and the number of its limits ("Int2"); or null.
const FunctionWord* BigOperatorOfTag(const std::string& tag) {
  std::size_t end = tag.size();
  while (end > 0 && tag[end - 1] >= '0' && tag[end - 1] <= '9') --end;
  const FunctionWord* word = FindFunctionWord(std::string_view(tag).substr(0, end));
  return word != nullptr && word->Drawing == WordDrawing::BigOperator ? word : nullptr;
}

// Whether the operand's drawing begins with a digit or a decimal point: an item of it that starts in its
// first character cell reads so. Set against a factor before it, it would read as part of one number.
bool BeginsWithNumber(Engine& engine, const Operand& operand) {
  int32_t left = INT32_MAX;
  for (uint16_t k : operand.Items) left = std::min<int32_t>(left, ReadItem(engine, k).X);
  for (uint16_t k : operand.Items) {
    const LayoutItem& item = ReadItem(engine, k);
    const char first = CharAt(item.Text.str(), 1);
    if (item.X < left + engine.Document.CharUnit && ((first >= '0' && first <= '9') || first == '.')) return true;
  }
  return false;
}

// A product's factors stand side by side. The left one is bracketed when it is a sum or a big operator
// (whose body the right one would otherwise seem to continue), the right one when it is a sum or signed;
// where nothing stands between them and the right one begins with a number, a centred dot does, so that
// no two numbers read as one.
void JoinProductOf(Engine& engine, const Operand& a, const Operand& b, SignItem sign,
                   const TagList& parenthesisedRight) {
  const std::string& tagA = a.Box.OperatorTag;
  const std::string& tagB = b.Box.OperatorTag;
  const bool left = TagIsOneOf(tagA, kAdditive) || BigOperatorOfTag(tagA) != nullptr;
  // A negative factor on the right is bracketed, whether it is a signed expression or a number.
  const bool right = TagIsOneOf(tagB, parenthesisedRight) || IsNegativeNumber(engine, b);
  const ParenCase parens = DecideCase(left && right, left, right);

  SideBySide how;
  how.ParenA = parens.Left;
  how.ParenB = parens.Right;
  how.Sign = sign;
  if (sign == SignItem::None && !parens.Right && BeginsWithNumber(engine, b)) {
    how.Sign = SignItem::NewItem;
    how.SignText = kDotProduct;
  }
  how.SignDrop = 1;
  how.ResultTag = "*";
  how.KeepIntegralMetrics = true;
  JoinSideBySide(engine, a, b, how);
}

void JoinProduct(Engine& engine, SignItem sign, const TagList& parenthesisedRight) {
  const auto operands = TwoOperandSearch(engine);
  JoinProductOf(engine, operands[0], operands[1], sign, parenthesisedRight);
}

// The first box node from Start on, or 0.
uint16_t NextBoxNode(Engine& engine, int start) {
  for (int index = start; index <= engine.Typesetting.TokenCount; ++index) {
    if (ReadNode(engine, index).Kind == NodeKind::Box) return static_cast<uint16_t>(index);
  }
  return 0;
}

// The left operand of "mod" and "div" is parenthesised when its box is a function word applied to its
// argument: a function application ("sin()"), a logarithm with a base ("log"), a norm ("nrm") or a big
// operator (its sign's code and the number of its limits, "Int2").
bool IsFunctionWordTag(const std::string& tag) {
  const FunctionWord* word = WordOfToken(tag);
  if (word == nullptr) word = BigOperatorOfTag(tag);
  return word != nullptr && IsBracketedBeforeMod(*word);
}

}  // namespace

void TypesetSum(Engine& engine) { JoinWithOperatorItem(engine, kMinusSigned, "+"); }

void TypesetSigns(Engine& engine) { JoinWithOperatorItem(engine, kSignedAndAdditive, OperatorText(engine)); }

void TypesetDifference(Engine& engine) { JoinWithOperatorItem(engine, kSignedAndAdditive, "-"); }

void TypesetProduct(Engine& engine) { JoinProduct(engine, SignItem::None, kSignedAndAdditive); }

void TypesetSignedProduct(Engine& engine) {
  const bool quotient = OperatorText(engine) == "/." || OperatorText(engine) == ":";
  JoinProduct(engine, SignItem::NewItem, quotient ? kSignedAdditiveOrProduct : kSignedAndAdditive);
}

void TypesetModDiv(Engine& engine) {
  const std::string word = OperatorText(engine);
  const auto operands = TwoOperandSearch(engine);
  const std::string& tagA = operands[0].Box.OperatorTag;
  const std::string& tagB = operands[1].Box.OperatorTag;
  const bool additiveA = TagIsOneOf(tagA, kAdditive);
  const bool right = TagIsOneOf(tagB, kSignedAndAdditive);
  const bool left = additiveA || IsFunctionWordTag(tagA);
  // Here the right operand is decided before the left one.
  ParenCase parens = {false, right};
  if (additiveA && right) parens = {true, true};
  if (!right && left) parens = {true, false};

  SideBySide how;
  how.ParenA = parens.Left;
  how.ParenB = parens.Right;
  how.Sign = SignItem::NewItem;
  how.SignWidth = 3;
  how.GapAroundSign = 1;
  how.ResultTag = word;
  JoinSideBySide(engine, operands[0], operands[1], how);
}

static bool AnyOperatorLeft(Engine& engine) {
  for (int index = 1; index <= engine.Typesetting.TokenCount; ++index) {
    const NodeKind kind = ReadNode(engine, index).Kind;
    if (kind != NodeKind::Box && kind != NodeKind::Consumed) return true;
  }
  return false;
}

void JoinJuxtaposedBoxes(Engine& engine) {
  // An operator that no handler took leaves its operands apart; setting them side by side would hide it.
  if (AnyOperatorLeft(engine)) return;
  const uint16_t first = NextBoxNode(engine, 1);
  if (first == 0) return;
  const uint16_t scanIndex = engine.Typesetting.TokenIndex;
  // Each join consumes the second box, so the next one lies beyond it; this ends after at most
  // TokenCount joins.
  for (uint16_t second = NextBoxNode(engine, first + 1); second != 0; second = NextBoxNode(engine, second + 1)) {
    // The second box stands in for the operator node: with no sign to draw, the join only consumes it.
    engine.Typesetting.TokenIndex = second;
    engine.Typesetting.OperandA = first;
    JoinProductOf(engine, DescribeOperand(engine, first), DescribeOperand(engine, second), SignItem::None,
                  kSignedAndAdditive);
  }
  engine.Typesetting.TokenIndex = scanIndex;
}

}  // namespace orbalin
