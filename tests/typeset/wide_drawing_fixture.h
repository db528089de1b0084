#pragma once
// The fixture of the fraction, power and root tests: a drawing 800 pixels wide, so that no part is
// set inline or broken for want of room unless a case asks for it.
#include <string>

#include "engine/engine.h"
#include "engine/state/document_state.h"
#include "tests/typeset/typeset_fixture.h"

namespace orbalin {

class WideDrawing : public TypesetFixture {
 protected:
  void SetUp() override {
    TypesetFixture::SetUp();
    engine.Document.DocWidth = 800;
    engine.Document.BreakWidth = 800;
  }
};

// Breakable marks of items 1..ItemCount, one character each: "y" breakable, "n" not.
inline std::string BreakMarks(orbalin::Engine& engine) {
  std::string marks;
  for (int k = 1; k <= engine.Typesetting.ItemCount; ++k) marks += Item(engine, k).Breakable ? 'y' : 'n';
  return marks;
}

}  // namespace orbalin
