#pragma once

#ifndef _WIN32
#include <pthread.h>
#endif

namespace vantrel {

// A thread of the run besides the one that the host tells of a terminating signal: made in the
// thread itself, it lets another thread cut short a read, write or open that it waits in, which
// then sees the signal recorded and ends as the run does.
class InterruptibleThread {
public:
    InterruptibleThread();
    ~InterruptibleThread() = default;
    InterruptibleThread(const InterruptibleThread&) = delete;
    InterruptibleThread& operator=(const InterruptibleThread&) = delete;

    // Cuts short the wait the thread is in, if any: `signal` is the terminating signal
    // recorded, delivered to the thread once more where the host has signals.
    void interrupt(int signal) const;

private:
#ifdef _WIN32
    unsigned long thread_;  // the thread's id
#else
    pthread_t thread_;
#endif
};

}  // namespace vantrel
