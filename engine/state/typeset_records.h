#pragma once
// The typesetter's records: one box per postfix token (FormulaNode) and the display list (LayoutItem),
// kept in tables of one row per formula run of the text line being rendered. The typesetter fills a
// row, the block renderer reads the boxes, and the painter draws the items.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/text.h"

namespace orbalin {

constexpr int kFormulaRows = 4;      // formula runs per text line (rows 1..4)
constexpr int kRunCapacity = 1255;   // nodes and items per run (columns 1..1255)

// The class of a node: what the typesetter's scan does with it. The values are the one-letter codes
// the classes are known by.
enum class NodeKind : char {
  Unused = 0,       // row 0 and column 0 of the tables
  Box = 'm',        // an operand or a finished box
  Function = 'f',   // function-like: a function or bracket token, an accent, a mark, a big operator
  Infix = 's',      // an operator between two operands
  Prefix = 'S',     // an operator before its one operand
  Consumed = '*',   // taken into a construct: its items belong to another node now
};

// Measures an enclosing construct reads back from a box: up to three numbers, first to last. A big
// operator keeps 0 and its symbol size; a logarithm with a base the item count of its base, the base's
// width and the item of its word; a derivative with a subscript the offset of its variable; a power
// puts its exponent's width before the numbers its base kept, the last of which then falls off.
class Metrics {
 public:
  static constexpr std::size_t kCapacity = 3;
  Metrics() = default;
  // The numbers, cut to the capacity.
  Metrics(std::initializer_list<int32_t> numbers) {
    for (int32_t number : numbers)
      if (count_ < kCapacity) numbers_[count_++] = number;
  }
  bool empty() const { return count_ == 0; }
  std::size_t Count() const { return count_; }
  // Number N (1 to 3) as it was kept (a derivative's offset); 0 when there is no such number.
  int32_t Number(int n) const {
    return n >= 1 && static_cast<std::size_t>(n) <= count_ ? numbers_[static_cast<std::size_t>(n - 1)] : 0;
  }
  // Number N as a field of three digits keeps it: a negative number as 0, a longer number as its first
  // three digits; 0 when there is no such number.
  int32_t Field(int n) const {
    int32_t number = Number(n);
    if (number < 0) return 0;
    while (number > kLargestField) number /= 10;
    return number;
  }
  // Number, followed by these numbers (the last falls off when all three places are taken).
  Metrics After(int32_t number) const {
    Metrics result{number};
    for (std::size_t i = 0; i < count_ && result.count_ < kCapacity; ++i)
      result.numbers_[result.count_++] = numbers_[i];
    return result;
  }

  // What the constructs keep, and what enclosing constructs read back.
  static Metrics OfBigOperator(int32_t symbolSize) { return {0, symbolSize}; }
  static Metrics OfLogarithmBase(int32_t baseItems, int32_t baseWidth, int32_t wordItem) {
    return {baseItems, baseWidth, wordItem};
  }
  static Metrics OfSubscript(int32_t offset) { return {offset}; }
  Metrics UnderExponent(int32_t exponentWidth) const { return After(exponentWidth); }
  int32_t ExponentWidth() const { return Field(1); }
  // Any box but a power's or a logarithm's lends the second number as a big operator's symbol size.
  int32_t LentSymbolSize() const { return Field(2); }
  int32_t LogarithmBaseWidth() const { return Field(2); }
  int32_t LogarithmWordItem() const { return Field(3); }
  int32_t SubscriptOffset() const { return Number(1); }

  friend bool operator==(const Metrics& a, const Metrics& b) {
    if (a.count_ != b.count_) return false;
    for (std::size_t i = 0; i < a.count_; ++i)
      if (a.numbers_[i] != b.numbers_[i]) return false;
    return true;
  }
  friend bool operator!=(const Metrics& a, const Metrics& b) { return !(a == b); }

 private:
  static constexpr int32_t kLargestField = 999;
  std::array<int32_t, kCapacity> numbers_{};
  std::size_t count_ = 0;
};

// The box of one token; once its construct is reduced, the box of the whole construct. Sizes are in
// pixels, measured from the box's top left.
struct FormulaNode {
  NodeKind Kind = NodeKind::Unused;
  uint16_t Height = 0;
  uint16_t Width = 0;
  uint16_t LineTop = 0;  // from the box's top down to the top of its main line
  // The construct that made the box ("+", "^", "/", "log", a function's "f()", ...): what the handlers
  // of enclosing constructs look at to choose parentheses, exponent places and the like.
  FixedString<15> OperatorTag;
  Metrics MetricTag;
};

// The font an item's letter is drawn in.
enum class ItemFont : uint8_t {
  Text,    // the text font
  Greek,   // the Latin letter drawn as the Greek letter of the symbol font
  Gothic,  // the capital drawn as a Gothic or script glyph
};

// What sets an item apart from the others of its formula.
enum class ItemStyle : uint8_t {
  None,
  Exponent,       // an exponent's item, which the derivatives look for
  RightNumber,    // an item of an equation number at the right margin, drawn green
  Cyrillic,       // Cyrillic letters drawn as typed, not as Greek letters (units)
  FunctionName,   // a function's name
};

// One thing the painter draws: a text or a sign from the item code table, at a place in the formula's
// box.
struct LayoutItem {
  bool Reduced = false;  // drawn at nine tenths of the size (indices, exponents, limits)
  FixedString<15> Text;  // the text drawn, or the code of a sign, bracket or bar
  int32_t X = 0;         // from the top left of the formula's box
  int32_t Y = 0;
  uint16_t Height = 0;
  uint16_t Width = 0;
  // The node the item belongs to. The painter draws only the items the formula's root owns; an item
  // that no node owns (0) is not drawn.
  uint16_t Owner = 0;
  ItemFont FontTag = ItemFont::Text;
  ItemStyle StyleTag = ItemStyle::None;
  bool Breakable = true;  // false: the layout may not break a long line at this item
};

// A table of rows 0..4 and columns 0..1255, of which At() hands out rows 1..4 and columns 1..1255; an
// empty table holds no rows. A created table holds the table's initial record in every place.
//
// A table is set up once and then reset, not rebuilt, for every render: At() is the only way to a
// record, for reading and writing alike, so the highest column it has handed out in each row since the
// last creation says which records can differ from the initial one, and a creation resets those alone.
// A formula of a few tokens then costs a few records, not the 5 x 1256 of a whole table.
template <typename Record>
class RecordTable {
 public:
  explicit RecordTable(const Record& initial) : initial_(initial) {}
  bool Allocated() const { return !rows_.empty(); }
  // Every record takes the initial value. The storage of the last released table is reused, so that a
  // render on every keystroke neither allocates nor faults in a megabyte of fresh memory.
  void Create();
  // The table holds no rows; its storage is kept for the next Create.
  void Release();
  // Row 1..4, column 1..1255; anything else abandons the render. Defined here, so that the typesetter's
  // searches, which call it for every item of a formula, can inline it.
  Record& At(int row, int column) {
    RequirePlace(row, column);
    std::vector<Record>& records = rows_[static_cast<std::size_t>(row)];
    const std::size_t index = static_cast<std::size_t>(column);
    // Within the capacity reserved at the first creation: no record moves, so references stay valid.
    if (index >= records.size()) records.resize(index + 1, initial_);
    int& used = used_[static_cast<std::size_t>(row)];
    if (column > used) used = column;
    return records[index];
  }
  const Record& At(int row, int column) const {
    RequirePlace(row, column);
    const std::vector<Record>& records = rows_[static_cast<std::size_t>(row)];
    const std::size_t index = static_cast<std::size_t>(column);
    return index < records.size() ? records[index] : initial_;
  }

 private:
  void RequirePlace(int row, int column) const {
    Require(!rows_.empty(), reason::kNoTypesetTables);
    Require(row >= 1 && row <= kFormulaRows, reason::kTooManyRunsOnALine);
    Require(column >= 1 && column <= kRunCapacity, reason::kTooManyFormulaParts);
  }

  Record initial_;
  // Each row reserves room for every column at its first creation but holds only the records handed out
  // so far (the rest read as the initial value), so that memory no render reaches is never touched.
  std::vector<std::vector<Record>> rows_;
  std::vector<std::vector<Record>> spare_;
  // Per row, the highest column At() has handed out since the records last took the initial value.
  std::array<int, kFormulaRows + 1> used_{};
};

}  // namespace orbalin
