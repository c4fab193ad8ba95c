#pragma once
// Process-wide fields (the game's statics) register how to return to their program-start values,
// so that tests can run one scenario after another in one process.
#include <functional>

namespace ds {

namespace ProcessState {
// Returns true so it can initialise a namespace-scope bool in the file that owns the statics.
bool Register(std::function<void()> reset);
}  // namespace ProcessState

void ResetProcessState();

}  // namespace ds
