#pragma once
// The engine's state as a whole.

namespace orbalin {

// Brings every state object back to the state of a freshly loaded library. Only tests call it (before
// every test); a render never does, since some state carries over from one render to the next.
void ResetEngineState();

}  // namespace orbalin
