/*
 * Keeps the typesetter's record tables reusable from one render to the next, and keeps an index
 * that answers the typesetter's ownership and operand questions without rescanning a row. A
 * table's first Create allocates and fills it; a later Create resets only the columns handed out
 * since, and Release parks the rows in spare storage. TypesetIndex builds a sorted list of owned
 * items per node from the LayoutItems row, adding newly written items (Cover) and re-reading
 * records reported as touched (Reread). It also caches stretches of non-operand nodes as skip
 * links. Every question passes through Bring, which rebuilds after a row change or a Forget.
 */
#include "engine/state/typeset_state.h"

#include <algorithm>
#include <cstring>

#include "base/abandon.h"
#include "base/abandon_reasons.h"

namespace orbalin {

namespace {

// What a created table holds in every place: an empty box that counts as an operand, and an empty
// item (which the layout may break at).
FormulaNode InitialNode() {
  FormulaNode node;
  // A node no handler has written reads as Box, so NearestOperandNode stops at it.
  node.Kind = NodeKind::Box;
  return node;
}

}  // namespace

// The tables start with no rows, so CreateTables must run before any At, which otherwise abandons
// with kNoTypesetTables.
TypesetState::TypesetState() : FormulaNodes(InitialNode()), LayoutItems(LayoutItem()) {}

template <typename Record>
void RecordTable<Record>::Create() {
  // First creation: each of the 5 rows reserves kRunCapacity + 1 records, so At's later resize
  // never reallocates and earlier references stay valid; each row holds only column 0 until At
  // reaches further.
  if (rows_.empty() && spare_.empty()) {
    rows_.resize(kFormulaRows + 1);
    for (std::vector<Record>& records : rows_) {
      records.reserve(kRunCapacity + 1);
      records.resize(1, initial_);
    }
    used_.fill(0);
    return;
  }
  // A released table takes its storage back from spare_; a table still allocated is reset in
  // place.
  if (rows_.empty()) rows_.swap(spare_);
  for (int row = 1; row <= kFormulaRows; ++row) {
    // Since At resizes a row to column + 1 and raises used_ to that column, columns 1..used_
    // always exist. A run that reached column 7 resets 7 records, not 1255.
    std::fill_n(rows_[static_cast<std::size_t>(row)].begin() + 1, used_[static_cast<std::size_t>(row)], initial_);
  }
  used_.fill(0);
}

template <typename Record>
void RecordTable<Record>::Release() {
  // Swapping an empty rows_ into spare_ would throw away the storage kept there.
  if (rows_.empty()) return;
  // used_ is kept, which is what lets the next Create reset only those columns.
  spare_.swap(rows_);
  rows_.clear();
}

// Create and Release are defined only here, so only these two record types can use them.
template class RecordTable<FormulaNode>;
template class RecordTable<LayoutItem>;

void TypesetState::CreateTables() {
  FormulaNodes.Create();
  LayoutItems.Create();
  // The index is derived from records that were just reset, so it is rebuilt at the next question.
  Index.Forget();
}

void TypesetState::ReleaseTables() {
  FormulaNodes.Release();
  LayoutItems.Release();
  Index.Forget();
}

// Unlike ReleaseTables, this also drops the tables' spare storage.
void TypesetState::Reset() { *this = TypesetState(); }

namespace {

// Up to this many items join a list one by one (each a search and a short move); more are merged.
constexpr std::size_t kFewItems = 8;

// Owner 0 (no owner) and values above kRunCapacity get no list.
bool Listed(uint16_t owner) { return owner >= 1 && owner <= kRunCapacity; }

void InsertSorted(std::vector<uint16_t>& list, uint16_t k) {
  list.insert(std::lower_bound(list.begin(), list.end(), k), k);
}

void EraseSorted(std::vector<uint16_t>& list, uint16_t k) {
  const auto at = std::lower_bound(list.begin(), list.end(), k);
  if (at != list.end() && *at == k) list.erase(at);
}

}  // namespace

void ItemList::assign(const uint16_t* first, const uint16_t* last) {
  size_ = static_cast<std::size_t>(last - first);
  if (size_ <= kInline) {
    std::copy(first, last, inline_.begin());
    spilled_.clear();
  } else {
    spilled_.assign(first, last);
  }
}

// On the 17th item the 16 inline values go to spilled_ first, so spilled_ then holds every item,
// as data() expects.
void ItemList::push_back(uint16_t k) {
  if (size_ < kInline) {
    inline_[size_++] = k;
    return;
  }
  if (size_ == kInline) spilled_.assign(inline_.begin(), inline_.end());
  spilled_.push_back(k);
  ++size_;
}

// Only lists up to highestOwner_ can hold anything, so only they are cleared. covered_ 0 makes the
// next Cover list every item of the row.
void TypesetIndex::Restart(const TypesetState& ts) {
  if (owned_.empty()) owned_.resize(kSlots);
  for (std::size_t owner = 1; owner <= highestOwner_; ++owner) owned_[owner].clear();
  highestOwner_ = 0;
  covered_ = 0;
  ForgetSkips();
  row_ = ts.FormulaSlot;
  current_ = true;
}

// skipTo_ is left as it is; it is read only where skippable_ is set.
void TypesetIndex::ForgetSkips() {
  std::fill_n(skippable_.begin() + 1, highestSkippable_, false);
  highestSkippable_ = 0;
}

void TypesetIndex::Bring(const TypesetState& ts) {
  if (!current_ || row_ != ts.FormulaSlot) Restart(ts);
  // Most questions come with nothing new to read: no call then.
  if (covered_ < ts.ItemCount) Cover(ts);
  if (!touchedItems_.empty() || !touchedNodes_.empty()) Reread(ts);
}

// Items are appended in increasing order, so each list stays sorted. ownerOf_ is stored even for
// an unlisted owner, so that Relist later knows there is no list to erase from.
void TypesetIndex::Cover(const TypesetState& ts) {
  for (int k = covered_ + 1; k <= ts.ItemCount; ++k) {
    const uint16_t owner = ts.LayoutItems.At(row_, k).Owner;
    ownerOf_[static_cast<std::size_t>(k)] = owner;
    if (!Listed(owner)) continue;
    owned_[owner].push_back(static_cast<uint16_t>(k));
    highestOwner_ = std::max(highestOwner_, owner);
  }
  covered_ = std::max(covered_, ts.ItemCount);
}

void TypesetIndex::Relist(uint16_t k, uint16_t owner) {
  const uint16_t old = ownerOf_[k];
  if (Listed(old)) EraseSorted(owned_[old], k);
  if (Listed(owner)) {
    InsertSorted(owned_[owner], k);
    highestOwner_ = std::max(highestOwner_, owner);
  }
  ownerOf_[k] = owner;
}

// Touched items above covered_ are left to Cover. A skippable node that is now a Box could be
// leapt over by a chain, so every skip is dropped.
void TypesetIndex::Reread(const TypesetState& ts) {
  for (uint16_t k : touchedItems_) {
    if (k > covered_) continue;
    const uint16_t owner = ts.LayoutItems.At(row_, k).Owner;
    if (owner != ownerOf_[k]) Relist(k, owner);
  }
  for (uint16_t k : touchedNodes_) {
    if (skippable_[k] && ts.FormulaNodes.At(row_, k).Kind == NodeKind::Box) {
      ForgetSkips();
      break;
    }
  }
}

// When the index is stale or on another row, the next Bring rebuilds it anyway. Flags are cleared
// through the lists, so the cost is the touched count.
void TypesetIndex::Settle(const TypesetState& ts) {
  if (current_ && row_ == ts.FormulaSlot) Reread(ts);
  for (uint16_t k : touchedItems_) itemTouched_[k] = false;
  for (uint16_t k : touchedNodes_) nodeTouched_[k] = false;
  touchedItems_.clear();
  touchedNodes_.clear();
}

// covered_ never drops, so the list can hold items above a lowered ItemCount: list {3, 5, 9} with
// ItemCount 6 gives {3, 5}.
void TypesetIndex::OwnedItems(const TypesetState& ts, uint16_t node, ItemList& items) {
  items.clear();
  if (!Listed(node)) return;
  Bring(ts);
  const std::vector<uint16_t>& list = owned_[node];
  const auto last = std::upper_bound(list.begin(), list.end(), ts.ItemCount);
  items.assign(list.data(), list.data() + (last - list.begin()));
}

// Fast case: Items are one contiguous stretch of the list starting at their first item (memcmp).
// Otherwise std::includes checks that they are a subsequence. Both need Items sorted.
bool TypesetIndex::OwnsAll(const TypesetState& ts, uint16_t node, const ItemList& items) {
  if (items.empty()) return true;
  if (!Listed(node)) return false;
  Bring(ts);
  const std::vector<uint16_t>& list = owned_[node];
  const auto from = std::lower_bound(list.begin(), list.end(), items.front());
  const bool sameRun = static_cast<std::size_t>(list.end() - from) >= items.size() &&
                       std::memcmp(&*from, items.data(), items.size() * sizeof(uint16_t)) == 0;
  return sameRun || std::includes(from, list.end(), items.begin(), items.end());
}

// A from of 0 or less returns 0 without looking at any node. Each non-Box node visited is marked
// skippable, linking to the node below it.
uint16_t TypesetIndex::NearestOperandNode(const TypesetState& ts, int from) {
  Require(from <= kRunCapacity, reason::kTooManyFormulaParts);
  Bring(ts);
  int found = from;
  while (found >= 1) {
    const std::size_t at = static_cast<std::size_t>(found);
    if (skippable_[at]) {
      found = skipTo_[at];
      continue;
    }
    if (ts.FormulaNodes.At(row_, found).Kind == NodeKind::Box) break;
    skippable_[at] = true;
    skipTo_[at] = static_cast<uint16_t>(found - 1);
    highestSkippable_ = std::max(highestSkippable_, static_cast<uint16_t>(found));
    --found;
  }
  found = std::max(found, 0);
  // Every node passed is skippable now: each of them leads straight to the one found.
  for (int passed = from; passed > found;) {
    const int next = skipTo_[static_cast<std::size_t>(passed)];
    skipTo_[static_cast<std::size_t>(passed)] = static_cast<uint16_t>(found);
    passed = next;
  }
  return static_cast<uint16_t>(found);
}

// Pending touches are applied first; the index then stays untrusted, so an abandon before
// EndOwnerChange leads to a rebuild.
void TypesetIndex::BeginOwnerChange(const TypesetState& ts) {
  Bring(ts);
  current_ = false;
}

// Each old owner's list is filtered once by ownerOf_ rather than erased item by item. Up to
// kFewItems moved items are inserted one by one; more are appended and merged, after a sort only
// if they came unsorted.
void TypesetIndex::EndOwnerChange(const ItemList& items, uint16_t owner) {
  scratch_.clear();
  sources_.clear();
  for (uint16_t k : items) {
    if (k > covered_ || ownerOf_[k] == owner) continue;
    const uint16_t old = ownerOf_[k];
    if (Listed(old) && std::find(sources_.begin(), sources_.end(), old) == sources_.end()) sources_.push_back(old);
    ownerOf_[k] = owner;
    scratch_.push_back(k);
  }
  for (uint16_t source : sources_) {
    std::vector<uint16_t>& list = owned_[source];
    list.erase(std::remove_if(list.begin(), list.end(), [&](uint16_t k) { return ownerOf_[k] != source; }),
               list.end());
  }
  if (Listed(owner) && !scratch_.empty()) {
    if (!std::is_sorted(scratch_.begin(), scratch_.end())) std::sort(scratch_.begin(), scratch_.end());
    std::vector<uint16_t>& list = owned_[owner];
    if (scratch_.size() <= kFewItems) {
      for (uint16_t k : scratch_) InsertSorted(list, k);
    } else {
      const std::size_t before = list.size();
      list.insert(list.end(), scratch_.begin(), scratch_.end());
      std::inplace_merge(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(before), list.end());
    }
    highestOwner_ = std::max(highestOwner_, owner);
  }
  current_ = true;
}

}  // namespace orbalin
