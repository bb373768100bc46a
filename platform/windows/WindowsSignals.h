#pragma once
// What the console's control handler does to end the run, for the handler and its tests.

namespace vantrel::windows {

// Records the signal that an event stands for, and cuts short every wait of the run's thread on
// a pipe or a device until the run has ended (its SignalGuard gone), which it then returns
// after. Runs on a thread of its own, as the handler does.
void endRun(int signal);

}  // namespace vantrel::windows
