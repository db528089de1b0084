#pragma once
// The typesetter's records: one box per postfix token (FormulaNode) and the display list
// (LayoutItem), one row per formula run of the text line being rendered.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/text.h"

namespace orbalin {

constexpr int kFormulaRows = 4;      // formula runs per text line (rows 1..4)
constexpr int kRunCapacity = 1255;   // nodes and items per run (columns 1..1255)

struct FormulaNode {
  char Kind = 0;  // 'm' operand or finished box, 'f' function-like, 's' infix, 'S' prefix, '*' consumed
  uint16_t Height = 0;
  uint16_t Width = 0;
  uint16_t LineTop = 0;
  FixedString<15> OperatorTag;
  FixedString<9> MetricTag;
};

struct LayoutItem {
  uint8_t Reduced = 0;
  FixedString<15> Text;
  int32_t X = 0;
  int32_t Y = 0;
  uint16_t Height = 0;
  uint16_t Width = 0;
  uint16_t Owner = 0;
  FixedString<3> FontTag;
  FixedString<9> StyleTag;
  FixedString<1> Breakable;
};

// A table of rows 0..4 and columns 0..1255; an empty table holds no rows.
template <typename Record>
class RecordTable {
 public:
  bool Allocated() const { return !rows_.empty(); }
  // Every record takes its default value. The storage of the last released table is reused, so that
  // a render on every keystroke does not allocate and fault in a megabyte of fresh memory each time.
  void Create() {
    if (spare_.empty()) {
      rows_.assign(kFormulaRows + 1, std::vector<Record>(kRunCapacity + 1));
      return;
    }
    rows_.swap(spare_);
    spare_.clear();
    for (std::vector<Record>& row : rows_) std::fill(row.begin(), row.end(), Record{});
  }
  void Release() {
    if (rows_.empty()) return;
    spare_.swap(rows_);
    rows_.clear();
  }
  // Row 1..4, column 1..1255; anything else abandons the render.
  Record& At(int row, int column);
  const Record& At(int row, int column) const;

 private:
  std::vector<std::vector<Record>> rows_;
  std::vector<std::vector<Record>> spare_;
};

extern RecordTable<FormulaNode> FormulaNodes;
extern RecordTable<LayoutItem> LayoutItems;

extern uint16_t FormulaSlot;  // the row of the run being typeset or painted (1..4)
extern uint16_t OperandA;     // the result node; after TypesetFormula the formula's root. Never reset.
extern uint16_t TokenCount;   // tokens of the formula being typeset
extern uint16_t ItemCount;    // items written for the formula just typeset

// Creates both tables with their initial values (rows 1..4 x columns 1..1255).
void CreateTypesetTables();
// Releases both tables.
void ReleaseTypesetTables();

// Lays one formula run's postfix text out into row FormulaSlot; sets ItemCount and OperandA.
void TypesetFormula(const std::string& data);

}  // namespace orbalin
