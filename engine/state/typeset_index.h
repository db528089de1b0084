#pragma once
// What the typesetter's searches ask of the tables, kept so that they cost the nodes and items that
// answer them instead of a scan of the whole run: the items each node owns, in index order, and the
// stretches of nodes that are not operands. Derived entirely from the records of one row; any doubt
// about it (another row, new tables, a step cut short by an abandon) and it is rebuilt from them.
//
// Records change behind the index's back: the handlers write through Node() and Item(), which tell the
// index which records they handed out (Touch*). Each question first re-reads every record handed out
// since the last settle; Settle, called between two handlers, when no reference into the tables is held,
// re-reads them a last time and forgets them.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/state/typeset_records.h"

namespace orbalin {

struct TypesetState;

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
  void Settle(TypesetState& ts);

  // Items 1..ItemCount owned by Node (1..kRunCapacity), in index order.
  void OwnedItems(TypesetState& ts, uint16_t node, std::vector<uint16_t>& items);
  // True when every one of Items (in index order) is owned by Node now.
  bool OwnsAll(TypesetState& ts, uint16_t node, const std::vector<uint16_t>& items);
  // The highest node at or below From (below kRunCapacity + 1) whose Kind is 'm', or 0.
  uint16_t NearestOperandNode(TypesetState& ts, int from);

  // Ownership written by the typesetter's own steps, told to the index: Items now belong to Owner.
  // Between Begin and End the index does not trust itself, so that an abandon in between leaves it to
  // be rebuilt.
  void BeginOwnerChange(TypesetState& ts);
  void EndOwnerChange(const std::vector<uint16_t>& items, uint16_t owner);

 private:
  static constexpr std::size_t kSlots = kRunCapacity + 1;

  void Bring(TypesetState& ts);
  void Cover(TypesetState& ts);
  void Reread(TypesetState& ts);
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

}  // namespace orbalin
