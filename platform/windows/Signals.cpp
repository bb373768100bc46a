// Windows has no signals to speak of: the console's control events stand for them. Ctrl+C and
// Ctrl+Break become the break key where a break is only a key (in the dialogue), and end the
// run like SIGINT where a break ends the program (the command line); closing the console,
// logging off and shutting down end it like SIGTERM. The handler runs on a thread of its own,
// so it only records the event and wakes the run's thread where it waits, until the run ends.

#include "platform/Signals.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/windows/WindowsSignals.h"

namespace vantrel {

// The console's control handler is taken off again; nothing else is to be put back.
struct SignalGuard::Previous {};

namespace {

std::atomic<int> recorded{0};
std::atomic<bool> breakEnds{false};
// The thread that runs the conversion, whose waits in a read or write of a pipe or a device
// are cut short; null once the run has ended. The mutex keeps its handle open while in use.
std::mutex runThreadMutex;
HANDLE runThread = nullptr;

// A key record for the keyboard's wait: Ctrl+C itself, or a released key that wakes it.
void putKey(wchar_t character, bool down) {
    INPUT_RECORD input{};
    input.EventType = KEY_EVENT;
    input.Event.KeyEvent.bKeyDown = down;
    input.Event.KeyEvent.wRepeatCount = 1;
    input.Event.KeyEvent.wVirtualKeyCode = 'C';
    input.Event.KeyEvent.uChar.UnicodeChar = character;
    input.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
    DWORD written = 0;
    WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), &input, 1, &written);
}

std::mutex temporariesMutex;
std::vector<HANDLE> temporaries;

// Deletes the run's new files through their handles, which no other program's sharing can
// refuse, and ends the program before its run can write another byte.
[[noreturn]] void abandonRun(int signal) {
    {
        const std::lock_guard lock(temporariesMutex);
        for (HANDLE file : temporaries) {
            FILE_DISPOSITION_INFO gone{TRUE};
            SetFileInformationByHandle(file, FileDispositionInfo, &gone, sizeof gone);
        }
        TerminateProcess(GetCurrentProcess(), static_cast<UINT>(128 + signal));
    }
    for (;;) Sleep(INFINITE);
}

}  // namespace

void windows::holdTemporary(HANDLE file) {
    const std::lock_guard lock(temporariesMutex);
    temporaries.push_back(file);
}

void windows::releaseTemporary(HANDLE file) {
    const std::lock_guard lock(temporariesMutex);
    std::erase(temporaries, file);
}

// A wait that began just after one cancellation would hold the run, and the process with it,
// past the 5 seconds Windows gives a program after the console is closed: the waits are cut
// short again and again until the run has ended.
void windows::endRun(int signal) {
    int none = 0;
    recorded.compare_exchange_strong(none, signal);
    putKey(0, false);                        // wakes a wait for a key, which then sees the signal
    constexpr int roundsBeforeAbandon = 25;  // of 20 ms
    for (int round = 0;; ++round) {
        {
            const std::lock_guard lock(runThreadMutex);
            if (runThread == nullptr) return;
            CancelSynchronousIo(runThread);
        }
        if (round == roundsBeforeAbandon) abandonRun(signal);
        Sleep(20);
    }
}

namespace {

BOOL WINAPI onControlEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        if (breakEnds) {
            windows::endRun(SIGINT);
        } else {
            putKey(3, true);
        }
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        windows::endRun(SIGTERM);
        // Windows ends the process once this returns: the run ends it first, closing its files.
        Sleep(INFINITE);
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

SignalGuard::SignalGuard(Break onBreak) {
    breakEnds = onBreak == Break::Terminates;
    HANDLE thread = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread, 0,
                        FALSE, DUPLICATE_SAME_ACCESS)) {
        const std::lock_guard lock(runThreadMutex);
        runThread = thread;
    }
    SetConsoleCtrlHandler(onControlEvent, TRUE);
}

// The run's thread is let go before the handler is taken off: a handler that is cutting its
// waits short runs until the thread is gone, and Windows takes a handler off only once none is
// running, so the other order would wait for good.
SignalGuard::~SignalGuard() {
    HANDLE thread = nullptr;
    {
        const std::lock_guard lock(runThreadMutex);
        std::swap(thread, runThread);
    }
    if (thread != nullptr) CloseHandle(thread);
    SetConsoleCtrlHandler(onControlEvent, FALSE);
}

void throwIfSignalled() {
    if (const int signal = recorded.load(std::memory_order_relaxed); signal != 0) {
        throw Terminated{signal};
    }
}

// The status a shell shows for a program ended by the signal.
void dieOf(int signal) { std::_Exit(128 + signal); }

}  // namespace vantrel
