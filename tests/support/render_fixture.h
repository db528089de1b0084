#pragma once
// A fixture for whole renders through the engine's entry: the drawing stays in the engine (OutputBitmap)
// for the test to look at, and is released after the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/engine.h"

namespace orbalin {

class RenderFixture : public ::testing::Test {
 protected:
  orbalin::Engine engine;  // the test's own
  void TearDown() override { ReleaseRender(engine); }

  // Renders Document Width wide in black on white; true when a drawing was handed over.
  bool Render(std::string document, int32_t width = 800) {
    RenderRequest request;
    request.Width = width;
    request.KeepRunRecords = keepRuns;
    request.EditorMinHeight = editorMinHeight;
    const RenderOutcome outcome = RenderDocument(engine, document, request);
    reason = outcome.Abandoned ? outcome.Abandoned->Reason : "";
    return outcome.Drawing != nullptr;
  }

  std::string reason;     // why the last render was abandoned
  bool keepRuns = false;  // the renders record their runs in Document.RunRecords
  std::optional<int32_t> editorMinHeight;  // set: the renders are the editor's, at least this high
};

}  // namespace orbalin
