#include "engine/state/typeset_state.h"

#include "base/abandon.h"
#include "base/abandon_reasons.h"

namespace orbalin {

TypesetState Typesetting;

template <typename Record>
Record& RecordTable<Record>::At(int row, int column) {
  Require(!rows_.empty(), reason::kNoTypesetTables);
  Require(row >= 1 && row <= kFormulaRows, reason::kTooManyRunsOnALine);
  Require(column >= 1 && column <= kRunCapacity, reason::kTooManyFormulaParts);
  return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

template <typename Record>
const Record& RecordTable<Record>::At(int row, int column) const {
  return const_cast<RecordTable*>(this)->At(row, column);
}

template class RecordTable<FormulaNode>;
template class RecordTable<LayoutItem>;

void TypesetState::CreateTables() {
  FormulaNodes.Create();
  LayoutItems.Create();
  for (int row = 1; row <= kFormulaRows; ++row) {
    for (int column = 1; column <= kRunCapacity; ++column) {
      FormulaNodes.At(row, column).Kind = 'm';
      LayoutItems.At(row, column).Breakable = "y";
    }
  }
}

void TypesetState::ReleaseTables() {
  FormulaNodes.Release();
  LayoutItems.Release();
}

void TypesetState::Reset() { *this = TypesetState(); }

void CreateTypesetTables() { Typesetting.CreateTables(); }
void ReleaseTypesetTables() { Typesetting.ReleaseTables(); }

}  // namespace orbalin
