#pragma once
// Byte strings in windows-1251 with 1-based positions, as the engine's text processing uses them.
// Every helper clamps: a copy or delete past the end is cut short, a count of 0 or less does nothing,
// an insert past the end appends.
#include <cstddef>
#include <string>
#include <string_view>

namespace orbalin {

// Position of the first Sub in S (1-based), 0 when there is none or Sub is empty.
int Pos(const std::string& sub, const std::string& s);
// Position of the first Sub in S at or after From (1-based), 0 when there is none.
int PosFrom(const std::string& sub, const std::string& s, int from);
// Position of the last Sub in S, 0 when there is none.
int LastPos(const std::string& sub, const std::string& s);
// Removes Count characters of S from Index; nothing when Index is outside 1..Length(S).
void Delete(std::string& s, int index, int count);
// Inserts Sub into S before Index (below 1: at the front; past the end: appended).
void Insert(const std::string& sub, std::string& s, int index);
inline int Length(const std::string& s) { return static_cast<int>(s.size()); }
// The character at 1-based Index, or 0 when Index is outside the text.
inline char CharAt(const std::string& s, int index) {
  if (index < 1 || index > Length(s)) return '\0';
  return s[static_cast<std::size_t>(index - 1)];
}
// Sets the character at 1-based Index; does nothing outside the text.
inline void SetCharAt(std::string& s, int index, char c) {
  if (index < 1 || index > Length(s)) return;
  s[static_cast<std::size_t>(index - 1)] = c;
}
// Count characters of S from Index (an Index below 1 counts from 1).
inline std::string Copy(const std::string& s, int index, int count) {
  if (index < 1) index = 1;
  if (count <= 0 || index > Length(s)) return std::string();
  return s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
}
// Characters of S from Index to the end.
inline std::string CopyFrom(const std::string& s, int index) {
  if (index < 1) index = 1;
  if (index > Length(s)) return std::string();
  return s.substr(static_cast<std::size_t>(index - 1));
}
// Each of these takes its second text as a string or as a literal (which then makes no string).
inline bool Contains(const std::string& s, std::string_view sub) { return s.find(sub) != std::string::npos; }
inline bool Contains(const std::string& s, const std::string& sub) { return Contains(s, std::string_view(sub)); }
inline bool Contains(const std::string& s, const char* sub) { return Contains(s, std::string_view(sub)); }
inline bool StartsWith(const std::string& s, std::string_view prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}
inline bool StartsWith(const std::string& s, const std::string& prefix) {
  return StartsWith(s, std::string_view(prefix));
}
inline bool StartsWith(const std::string& s, const char* prefix) { return StartsWith(s, std::string_view(prefix)); }
inline bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
inline bool EndsWith(const std::string& s, const std::string& suffix) { return EndsWith(s, std::string_view(suffix)); }
inline bool EndsWith(const std::string& s, const char* suffix) { return EndsWith(s, std::string_view(suffix)); }
// Replaces every Old by New in one left-to-right pass (replacements are not searched again).
std::string ReplaceEvery(const std::string& s, const std::string& old, const std::string& replacement);
// ReplaceEvery on S itself; a text without Old is left as it is, without a copy.
void ReplaceEveryIn(std::string& s, std::string_view old, std::string_view replacement);
// Replaces the leftmost Old by New and looks again, until Old no longer occurs. Nothing before the
// replacement changes, so a new occurrence overlaps it and each search starts just before it. Abandons
// the render after MaxRounds replacements, so that a replacement that recreates Old cannot loop for ever.
void ReplaceUntilGone(std::string& s, const std::string& old, const std::string& replacement,
                      int maxRounds = 1000000);

// A rewrite of one text into another.
struct TextRewrite {
  const char* from;
  const char* to;
};

// Deletes Part until it no longer occurs, in one pass. For a part that cannot overlap itself (no
// proper beginning of it is also an end of it, as with "\n" or "\r\n") the result is that of
// deleting the leftmost occurrence and searching again from the start, however deleting forms new ones.
std::string DeleteUntilGone(const std::string& s, const std::string& part);

// Text cut to at most Capacity characters, as fixed-capacity strings hold it.
std::string Cut(const std::string& s, std::size_t capacity);

// A string of at most N characters that cuts longer text silently.
template <std::size_t N>
class FixedString {
 public:
  FixedString() = default;
  FixedString(const std::string& s) : text_(Cut(s, N)) {}
  FixedString(const char* s) : text_(Cut(s, N)) {}
  FixedString& operator=(const std::string& s) { text_ = Cut(s, N); return *this; }
  FixedString& operator=(const char* s) { text_ = Cut(s, N); return *this; }
  const std::string& str() const { return text_; }
  operator const std::string&() const { return text_; }
  bool empty() const { return text_.empty(); }
  std::size_t size() const { return text_.size(); }
  static constexpr std::size_t capacity = N;
  friend bool operator==(const FixedString& a, const std::string& b) { return a.text_ == b; }
  friend bool operator==(const FixedString& a, const char* b) { return a.text_ == b; }
  friend bool operator!=(const FixedString& a, const std::string& b) { return a.text_ != b; }
  friend bool operator!=(const FixedString& a, const char* b) { return a.text_ != b; }
  friend bool operator==(const FixedString& a, const FixedString& b) { return a.text_ == b.text_; }

 private:
  std::string text_;
};

}  // namespace orbalin
