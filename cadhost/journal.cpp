/*
 * Keeps undo and redo history as steps of recorded entries. Each entry holds either undo/redo
 * actions or an entity change, which is applied to target_ as an erase flag or a state swap. With
 * no mark open, each record becomes a step of its own. Records made inside marks gather in open_,
 * and all of them become one step when the outermost mark ends or is cancelled. version_ rises on
 * every record, undo, redo and cancel.
 */
#include "cadhost/journal.h"

#include <algorithm>
#include <ranges>

namespace cadhost {

void Journal::Record(Change change) {
  Add(Entry{std::make_unique<Change>(std::move(change)), {}});
}

void Journal::Record(EntityChange change) {
  // A new entity's id is higher than any before it; one brought back by other
  // means is simply not listed, and its changes are recorded in full.
  if (!marks_.empty() && change.kind == EntityChange::Kind::Added && (made_.empty() || made_.back() < change.id.value))
    made_.push_back(change.id.value);
  // Only records made while a mark is open fill made_, which stays ascending, so
  // MadeInInnermostMark can binary-search it.
  Add(Entry{nullptr, std::move(change)});
}

// Searches only the ids added since the innermost mark began, from madeAtMark_'s last offset on.
bool Journal::MadeInInnermostMark(EntityId id) const {
  if (marks_.empty()) return false;
  const auto first = made_.begin() + static_cast<std::ptrdiff_t>(madeAtMark_.back());
  return std::binary_search(first, made_.end(), id.value);
}

void Journal::Add(Entry entry) {
  ++version_;
  // Any new record discards the redo history.
  undone_.clear();
  if (marks_.empty()) {
    Step step;
    step.push_back(std::move(entry));
    done_.push_back(std::move(step));
  } else {
    open_.push_back(std::move(entry));
  }
}

void Journal::Apply(Entry& entry, Direction direction) {
  const bool back = direction == Direction::TakeBack;
  if (entry.actions) {
    back ? entry.actions->undo() : entry.actions->redo();
    return;
  }
  EntityChange& change = entry.change;
  switch (change.kind) {
    // Taking back an addition erases the entity; taking back an erasure restores it.
    case EntityChange::Kind::Added: target_.SetEntityErased(change.id, back); break;
    case EntityChange::Kind::Erased: target_.SetEntityErased(change.id, !back); break;
    // A swap of states goes either way.
    case EntityChange::Kind::Replaced: target_.SwapEntityState(change.id, *change.other); break;
  }
}

void Journal::StartMark() {
  marks_.push_back(open_.size());
  madeAtMark_.push_back(made_.size());
}

// Ending an inner mark leaves its entries open, so the enclosing mark includes them; an outermost
// mark with no entries adds no step.
bool Journal::EndMark() {
  if (marks_.empty()) return false;
  marks_.pop_back();
  madeAtMark_.pop_back();
  if (marks_.empty()) made_.clear();
  if (marks_.empty() && !open_.empty()) {
    done_.push_back(std::move(open_));
    open_.clear();
  }
  return true;
}

bool Journal::CancelMark() {
  if (marks_.empty()) return false;
  std::size_t begin = marks_.back();
  marks_.pop_back();
  made_.resize(madeAtMark_.back());
  madeAtMark_.pop_back();
  // Entries since this mark are taken back newest first, then dropped; the entries of enclosing
  // marks stay open.
  for (std::size_t i = open_.size(); i > begin; --i) Apply(open_[i - 1], Direction::TakeBack);
  open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(begin), open_.end());
  ++version_;
  if (marks_.empty() && !open_.empty()) {
    done_.push_back(std::move(open_));
    open_.clear();
  }
  return true;
}

// Refused while a mark is open. A step's entries are taken back in reverse order, and Redo replays
// them forward.
bool Journal::Undo() {
  if (!marks_.empty() || done_.empty()) return false;
  Step step = std::move(done_.back());
  done_.pop_back();
  for (auto& entry : std::views::reverse(step)) Apply(entry, Direction::TakeBack);
  undone_.push_back(std::move(step));
  ++version_;
  return true;
}

bool Journal::Redo() {
  if (!marks_.empty() || undone_.empty()) return false;
  Step step = std::move(undone_.back());
  undone_.pop_back();
  for (auto& entry : step) Apply(entry, Direction::MakeAgain);
  done_.push_back(std::move(step));
  ++version_;
  return true;
}

}  // namespace cadhost
