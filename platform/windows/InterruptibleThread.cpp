#include "platform/InterruptibleThread.h"

#include <windows.h>

namespace vantrel {

InterruptibleThread::InterruptibleThread() : thread_(nullptr) {
    HANDLE thread = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread, 0,
                        FALSE, DUPLICATE_SAME_ACCESS)) {
        thread_ = thread;
    }
}

InterruptibleThread::~InterruptibleThread() {
    if (thread_) CloseHandle(thread_);
}

// A control event has no signal to deliver: the wait on a pipe or a device is cancelled, as the
// handler cancels the run's own thread's.
void InterruptibleThread::interrupt(int /*signal*/) const {
    if (thread_) CancelSynchronousIo(thread_);
}

}  // namespace vantrel
