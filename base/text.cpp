/*
 * Implements the 1-based helpers on std::string by turning each position into a 0-based offset and
 * answering 0 for "not found". The repeated replacers bound their work: ReplaceUntilGone by a
 * count of rounds that abandons the render, DeleteUntilGone by a single pass over the text.
 */
#include "base/text.h"

#include "base/abandon.h"
#include "base/abandon_reasons.h"

namespace orbalin {

int PosFrom(const std::string& sub, const std::string& s, int from) {
  if (sub.empty() || from > Length(s)) return 0;
  if (from < 1) from = 1;
  const std::size_t at = s.find(sub, static_cast<std::size_t>(from - 1));
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

int Pos(const std::string& sub, const std::string& s) { return PosFrom(sub, s, 1); }

int LastPos(const std::string& sub, const std::string& s) {
  if (sub.empty()) return 0;
  const std::size_t at = s.rfind(sub);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

void Delete(std::string& s, int index, int count) {
  if (index < 1 || index > Length(s) || count <= 0) return;
  // std::string::erase cuts a count that runs past the end short, so deleting 10 from the last
  // character removes only that one.
  s.erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
}

void Insert(const std::string& sub, std::string& s, int index) {
  if (index < 1) index = 1;
  if (index > Length(s)) {
    s += sub;
    return;
  }
  s.insert(static_cast<std::size_t>(index - 1), sub);
}

std::string ReplaceEvery(const std::string& s, const std::string& old, const std::string& replacement) {
  if (old.empty()) return s;
  std::string out;
  std::size_t from = 0;
  for (std::size_t at; (at = s.find(old, from)) != std::string::npos; from = at + old.size()) {
    out.append(s, from, at - from);
    out += replacement;
  }
  out.append(s, from, std::string::npos);
  return out;
}

void ReplaceEveryIn(std::string& s, std::string_view old, std::string_view replacement) {
  if (old.empty() || s.find(old) == std::string::npos) return;
  s = ReplaceEvery(s, std::string(old), std::string(replacement));
}

void ReplaceUntilGone(std::string& s, const std::string& old, const std::string& replacement, int maxRounds) {
  if (old.empty()) return;
  std::size_t from = 0;
  for (int round = 0;; ++round) {
    const std::size_t at = s.find(old, from);
    if (at == std::string::npos) return;
    Require(round < maxRounds, reason::kReplacementDoesNotEnd);
    s.replace(at, old.size(), replacement);
    // The search restarts up to old.size() - 1 characters before the change, where an occurrence
    // spanning it could begin: Old "ab" replaced at 5 gives a restart at 4.
    from = at + 1 >= old.size() ? at + 1 - old.size() : 0;
  }
}

// What is kept so far never holds Part: a deletion joins the kept text with what follows, so only the
// end of the kept text needs looking at after each character.
std::string DeleteUntilGone(const std::string& s, const std::string& part) {
  if (part.empty()) return s;
  std::string kept;
  kept.reserve(s.size());
  for (char c : s) {
    kept += c;
    // A suffix check after each character is enough because the kept text never holds Part before
    // this character was added.
    if (EndsWith(kept, part)) kept.resize(kept.size() - part.size());
  }
  return kept;
}

std::string Cut(const std::string& s, std::size_t capacity) {
  return s.size() <= capacity ? s : s.substr(0, capacity);
}

}  // namespace orbalin
