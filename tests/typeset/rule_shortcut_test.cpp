// FindHandlerRow answers from shortcuts over the dispatch table; whatever the text, its answer must be
// the table's own: the first row, in table order, of the node's Kind whose guard holds.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/typeset/dispatch.h"

namespace orbalin {
namespace {

const DispatchRow* FirstRowInTableOrder(NodeKind kind, const std::string& text) {
  for (const DispatchRow& row : DispatchTable()) {
    if (row.Kind == kind && row.Guard.Holds(text)) return &row;
  }
  return nullptr;
}

// Every text the table's guards name, start with, look for or exclude.
std::vector<std::string> TextsOfTheTable() {
  std::vector<std::string> texts;
  for (const DispatchRow& row : DispatchTable()) {
    const TextTest& guard = row.Guard;
    for (const auto* list : {&guard.Is, &guard.BeginsWith, &guard.Contains, &guard.IsNot, &guard.ContainsNone,
                             &guard.AlsoContains}) {
      texts.insert(texts.end(), list->begin(), list->end());
    }
    for (const auto& pair : guard.ContainsBoth) {
      texts.push_back(pair.first);
      texts.push_back(pair.second);
    }
  }
  return texts;
}

TEST(RuleShortcut, HandlerRowIsTheTablesFirstMatchForAnyText) {
  const std::vector<std::string> pieces = TextsOfTheTable();
  std::vector<std::string> texts = {"", "x", "x1", "abc", "(", ")", "f()", "Tab", "1;2"};
  for (const std::string& piece : pieces) {
    texts.push_back(piece);
    texts.push_back(piece + "x");
    texts.push_back("x" + piece);
    texts.push_back(piece + "()");
  }
  for (int byte = 0; byte < 256; ++byte) texts.push_back(std::string(1, static_cast<char>(byte)));
  std::mt19937 random(5);
  for (int i = 0; i < 3000; ++i) {
    texts.push_back(pieces[random() % pieces.size()] + pieces[random() % pieces.size()]);
  }
  for (const std::string& text : texts) {
    for (NodeKind kind :
         {NodeKind::Infix, NodeKind::Function, NodeKind::Prefix, NodeKind::Box, NodeKind::Consumed}) {
      EXPECT_EQ(FindHandlerRow(kind, text), FirstRowInTableOrder(kind, text))
          << static_cast<char>(kind) << " \"" << text << "\"";
    }
  }
}

}  // namespace
}  // namespace orbalin
