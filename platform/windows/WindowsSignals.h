#pragma once
// What the console's control handler does to end the run, for the handler and its tests.

#include <windows.h>

namespace vantrel::windows {

// Records the signal that an event stands for, and cuts short every wait of the run's thread on
// a pipe or a device until the run has ended (its SignalGuard gone), which it then returns
// after. A run that has not ended half a second later waits where nothing cuts it short (a
// job's thread, or a FIFO under wine): its new files are then deleted and the program ends at
// once with the signal's status, every target as it was. Runs on a thread of its own, as the
// handler does.
void endRun(int signal);

// A new file under a temporary name, open through `file` from its creation until it is closed
// to be renamed or deleted: what a run ended from outside deletes.
void holdTemporary(HANDLE file);
void releaseTemporary(HANDLE file);

}  // namespace vantrel::windows
