// The main of the engine's test programs: every test starts from the engine's state as the library
// loads it, whatever the tests before it left behind and in whatever order they run.
#include <gtest/gtest.h>

#include "engine/state/engine_state.h"

namespace {

// OnTestStart comes before the test's fixture is built, so a fixture sets its state on a clean engine.
class EngineStateReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { orbalin::ResetEngineState(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new EngineStateReset);
  return RUN_ALL_TESTS();
}
