#include "platform/InterruptibleThread.h"

#include <windows.h>

namespace vantrel {

InterruptibleThread::InterruptibleThread() : thread_(GetCurrentThreadId()) {}

// A control event has no signal to deliver: the wait on a pipe or a device is cancelled, as the
// handler cancels the run's own thread's.
void InterruptibleThread::interrupt(int /*signal*/) const {
    HANDLE thread = OpenThread(THREAD_TERMINATE, FALSE, thread_);
    if (!thread) return;
    CancelSynchronousIo(thread);
    CloseHandle(thread);
}

}  // namespace vantrel
