// The end of a run that the console's close event asks for, on the handler's own thread.

#include "platform/Signals.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "platform/windows/WindowsSignals.h"

namespace vantrel {
namespace {

// The run's thread waits on a pipe, and once cut short waits again at once, as a wait that
// begins just after a cancellation does: the second wait is cut short too, and the handler
// returns once the run has ended.
TEST(WindowsSignals, EveryWaitOfTheRunIsCutShortUntilItEnds) {
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
    std::atomic<int> waitsCut{0};
    std::atomic<bool> waiting{false};
    std::atomic<bool> runEnded{false};
    std::thread run([&] {
        {
            const SignalGuard guard(SignalGuard::Break::Terminates);
            char byte = 0;
            DWORD got = 0;
            for (int wait = 0; wait < 2; ++wait) {
                waiting = true;
                if (!ReadFile(reader, &byte, 1, &got, nullptr)) ++waitsCut;
            }
        }
        runEnded = true;
    });
    while (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // in its first wait
    std::atomic<bool> handlerReturned{false};
    std::thread handler([&] {
        windows::endRun(SIGTERM);
        handlerReturned = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!runEnded && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!runEnded) {
        ADD_FAILURE() << "a wait of the run was left";
        DWORD written = 0;
        WriteFile(writer, "xx", 2, &written, nullptr);  // lets the run end, to clean up
    }
    run.join();
    handler.join();
    EXPECT_EQ(waitsCut, 2);
    EXPECT_TRUE(handlerReturned);
    EXPECT_THROW(throwIfSignalled(), Terminated);
    CloseHandle(reader);
    CloseHandle(writer);
}

}  // namespace
}  // namespace vantrel
