#include "engine/state/typeset_state.h"

#include <algorithm>

namespace orbalin {

namespace {

// What a created table holds in every place: an empty box that counts as an operand, an empty item
// the layout may break at.
FormulaNode InitialNode() {
  FormulaNode node;
  node.Kind = 'm';
  return node;
}

LayoutItem InitialItem() {
  LayoutItem item;
  item.Breakable = "y";
  return item;
}

}  // namespace

TypesetState::TypesetState() : FormulaNodes(InitialNode()), LayoutItems(InitialItem()) {}

template <typename Record>
void RecordTable<Record>::Create() {
  if (rows_.empty() && spare_.empty()) {
    rows_.resize(kFormulaRows + 1);
    for (std::vector<Record>& records : rows_) {
      records.reserve(kRunCapacity + 1);
      records.resize(1, initial_);
    }
    used_.fill(0);
    return;
  }
  if (rows_.empty()) rows_.swap(spare_);
  for (int row = 1; row <= kFormulaRows; ++row) {
    std::fill_n(rows_[static_cast<std::size_t>(row)].begin() + 1, used_[static_cast<std::size_t>(row)], initial_);
  }
  used_.fill(0);
}

template <typename Record>
void RecordTable<Record>::Release() {
  if (rows_.empty()) return;
  spare_.swap(rows_);
  rows_.clear();
}

template class RecordTable<FormulaNode>;
template class RecordTable<LayoutItem>;

void TypesetState::CreateTables() {
  FormulaNodes.Create();
  LayoutItems.Create();
  Index.Forget();
}

void TypesetState::ReleaseTables() {
  FormulaNodes.Release();
  LayoutItems.Release();
  Index.Forget();
}

void TypesetState::Reset() { *this = TypesetState(); }

}  // namespace orbalin
