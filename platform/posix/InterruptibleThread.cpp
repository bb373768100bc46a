#include "platform/InterruptibleThread.h"

#include <signal.h>

namespace vantrel {

InterruptibleThread::InterruptibleThread() : thread_(::pthread_self()) {}

// The signal's handler only records it, and being installed without SA_RESTART it makes the
// call the thread waits in fail with EINTR.
void InterruptibleThread::interrupt(int signal) const { ::pthread_kill(thread_, signal); }

}  // namespace vantrel
