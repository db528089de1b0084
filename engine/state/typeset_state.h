#pragma once
// The state of typesetting: the tables of boxes and display lists of the text line being rendered,
// and the counters and indices of the formula being typeset. The engine holds one, Typesetting, for as
// long as it lives. The driver creates the tables for a render and ReleaseRender releases
// them; the root of the last formula (OperandA) stays from one formula and one render to the next.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/state/typeset_records.h"

namespace orbalin {

struct TypesetState;

// Item numbers in index order, as an operand or a cell owns them. An operand of a typical formula owns
// a few items: those are held inline, so that describing it allocates nothing; a longer list (the left
// operand of a long sum) goes to the heap.
class ItemList {
 public:
  static constexpr std::size_t kInline = 16;

  const uint16_t* begin() const { return data(); }
  const uint16_t* end() const { return data() + size_; }
  const uint16_t* data() const { return size_ <= kInline ? inline_.data() : spilled_.data(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint16_t front() const { return *begin(); }
  uint16_t back() const { return end()[-1]; }

  void clear() {
    size_ = 0;
    spilled_.clear();
  }
  void assign(const uint16_t* first, const uint16_t* last);
  void push_back(uint16_t k);

 private:
  std::size_t size_ = 0;
  std::array<uint16_t, kInline> inline_{};
  std::vector<uint16_t> spilled_;  // every item once there are more than kInline
};

// What the typesetter's searches ask of the tables, kept so that they cost the nodes and items that
// answer them instead of a scan of the whole run: the items each node owns, in index order, and the
// stretches of nodes that are not operands. Derived entirely from the records of one row; any doubt
// about it (another row, new tables, a step cut short by an abandon) and it is rebuilt from them.
//
// Records change behind the index's back: the handlers write through Node() and Item(), which tell the
// index which records they handed out (Touch*). Each question first re-reads every record handed out
// since the last settle; Settle, called between two handlers, when no reference into the tables is held,
// re-reads them a last time and forgets them.
class TypesetIndex {
 public:
  // Rebuilt from the records at the next question.
  void Forget() { current_ = false; }
  // Row FormulaSlot holds a new formula: nothing of the last one is kept.
  void Restart(const TypesetState& ts);

  // Record K (1..kRunCapacity, already checked) was handed out for reading or writing.
  void TouchItem(int k) {
    if (itemTouched_[static_cast<std::size_t>(k)]) return;
    itemTouched_[static_cast<std::size_t>(k)] = true;
    touchedItems_.push_back(static_cast<uint16_t>(k));
  }
  void TouchNode(int k) {
    if (nodeTouched_[static_cast<std::size_t>(k)]) return;
    nodeTouched_[static_cast<std::size_t>(k)] = true;
    touchedNodes_.push_back(static_cast<uint16_t>(k));
  }

  // Re-reads the records handed out and forgets them: no reference obtained before may be written after.
  void Settle(const TypesetState& ts);

  // Items 1..ItemCount owned by Node (1..kRunCapacity), in index order.
  void OwnedItems(const TypesetState& ts, uint16_t node, ItemList& items);
  // True when every one of Items (in index order) is owned by Node now.
  bool OwnsAll(const TypesetState& ts, uint16_t node, const ItemList& items);
  // The highest node at or below From (below kRunCapacity + 1) whose Kind is 'm', or 0.
  uint16_t NearestOperandNode(const TypesetState& ts, int from);

  // Ownership written by the typesetter's own steps, told to the index: Items now belong to Owner.
  // Between Begin and End the index does not trust itself, so that an abandon in between leaves it to
  // be rebuilt.
  void BeginOwnerChange(const TypesetState& ts);
  void EndOwnerChange(const ItemList& items, uint16_t owner);

 private:
  static constexpr std::size_t kSlots = kRunCapacity + 1;

  void Bring(const TypesetState& ts);
  void Cover(const TypesetState& ts);
  void Reread(const TypesetState& ts);
  void Relist(uint16_t k, uint16_t owner);
  void ForgetSkips();

  bool current_ = false;
  uint16_t row_ = 0;
  // Items 1..covered_ are listed under their owners.
  uint16_t covered_ = 0;
  std::array<uint16_t, kSlots> ownerOf_{};
  std::vector<std::vector<uint16_t>> owned_;
  uint16_t highestOwner_ = 0;  // no list above it holds anything

  // A node marked skippable is not an operand, nor is any node in (skipTo_, node).
  std::array<bool, kSlots> skippable_{};
  std::array<uint16_t, kSlots> skipTo_{};
  uint16_t highestSkippable_ = 0;

  std::array<bool, kSlots> itemTouched_{};
  std::array<bool, kSlots> nodeTouched_{};
  std::vector<uint16_t> touchedItems_;
  std::vector<uint16_t> touchedNodes_;
  std::vector<uint16_t> scratch_;  // the items an owner change moves
  std::vector<uint16_t> sources_;  // the owners they leave
};

struct TypesetState {
  TypesetState();

  // --- The tables, row k for the k-th formula run of the text line ----------------------------------
  // The boxes of the runs' tokens and constructs. W: the typesetter, in row FormulaSlot. R: the
  // typesetter, the block renderer (node 1: the run's whole box).
  RecordTable<FormulaNode> FormulaNodes;
  // The runs' display lists. W: the typesetter, in row FormulaSlot; the painter stores back the sizes
  // of the items it draws reduced and what it takes off a differential's text. R: the painter, the
  // block renderer (the items the layout may break at, the run records of the command line's listing).
  RecordTable<LayoutItem> LayoutItems;

  // --- The formula being typeset or painted ----------------------------------------------------------
  // The row of the run being typeset or painted (1..4). W: the block renderer (the next row before
  // each run is typeset, each run's row before it is painted). R: the typesetter, the painter.
  uint16_t FormulaSlot = 0;
  // The result node of the construct being reduced; after TypesetFormula the formula's root, whose
  // items are the ones drawn. A formula without tokens leaves it as the formula before left it, and it
  // is never reset between renders. W: the typesetter (the operand searches, the one-token rule, the
  // handlers that make their result elsewhere). R: the typesetter; the painter and the block
  // renderer's run records, which take the value the line's last run left for every run of the line.
  uint16_t OperandA = 0;
  // The tokens of the formula, nodes 1..TokenCount. W: the typesetter's tokenizer. R: the typesetter,
  // the block renderer (a run without tokens has no box).
  uint16_t TokenCount = 0;
  // The items written for the formula, items 1..ItemCount: one per token, then those the handlers
  // add. W: the typesetter. R: the typesetter (which items a node owns), the block renderer (each
  // run's item count).
  uint16_t ItemCount = 0;
  // While tokenizing, the last node started; while reducing, the operator node being dispatched.
  // W and R: the typesetter.
  uint16_t TokenIndex = 0;
  // True once an operand search of the formula has chosen a result node; a formula of several tokens
  // in which none did takes node 1 as its root. W: the typesetter (cleared as each formula starts, set
  // by the searches). R: TypesetFormula.
  bool ResultNodeChosen = false;
  // The items each node of row FormulaSlot owns and the nodes the operand searches pass over, derived
  // from the records. W and R: the typesetter (Node() and Item() report what they hand out; the searches
  // and the ownership steps ask and tell it). Forgotten with the tables.
  TypesetIndex Index;

  // Creates both tables with their initial values: every node of rows 1..4 an empty box of Kind 'm',
  // every item empty and breakable ("y"). The first creation allocates and fills them; a later one
  // resets only the records handed out since the creation before.
  void CreateTables();
  // Releases both tables (their storage is kept for the next creation).
  void ReleaseTables();
  // Back to the state of a newly made engine: no tables and no storage kept for them, every
  // counter and index 0.
  void Reset();
};

}  // namespace orbalin
