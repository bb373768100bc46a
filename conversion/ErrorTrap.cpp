#include "conversion/ErrorTrap.h"

#include <chrono>
#include <new>
#include <thread>
#include <utility>

#include "console/TextConsole.h"
#include "conversion/OpenFiles.h"
#include "platform/Failure.h"
#include "platform/Keyboard.h"

namespace vantrel {

ErrorTrap::ErrorTrap(TextConsole& console, OpenFiles& files, Keyboard& keyboard, bool interactive)
    : console_(console), files_(files), keyboard_(keyboard), interactive_(interactive) {}

void ErrorTrap::arm(std::function<void()> handler) { handler_ = std::move(handler); }

void ErrorTrap::run(const std::function<void()>& body) {
    try {
        try {
            body();
        } catch (const Failure& failure) {
            if (!failure.ordinary() || inHandler_) throw;
            take(failure.code());
        } catch (const std::bad_alloc&) {
            if (inHandler_) throw;
            take(OutOfMemory);
        }
        endRun();
    } catch (const Failure& failure) {
        untrappedEnd(&failure);
    } catch (const std::bad_alloc&) {
        const Failure failure(OutOfMemory, std::source_location::current());
        untrappedEnd(&failure);
    } catch (const BreakRequested&) {
        untrappedEnd(nullptr);
    } catch (const std::exception&) {
        const Failure failure(InternalFailure, std::source_location::current());
        untrappedEnd(&failure);
    }
}

void ErrorTrap::take(int code) {
    inHandler_ = true;
    failureCode_ = code;
    handler_();
}

void ErrorTrap::endRun() {
    failureCode_ = 0;
    files_.closeAll();
    console_.finish();
}

void ErrorTrap::untrappedEnd(const Failure* failure) {
    if (failure) {
        failureCode_ = failure->code();
        console_.lineEnd();
        console_.print(describe(*failure));
        console_.lineEnd();
    }
    try {
        files_.closeAll();
    } catch (const Failure&) {
        // The file has been released with what it held; the message above already tells.
    }
    if (interactive_) {
        console_.lineEnd();
        console_.print("Hit any key to return to system");
        console_.flush();
        // The pause lets a key still held from the break go by before the buffer is emptied.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        keyboard_.discardTypeAhead();
        console_.awaitAnyKey();
        console_.lineEnd();
    }
    console_.finish();
}

}  // namespace vantrel
