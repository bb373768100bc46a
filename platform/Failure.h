#pragma once
// Every operation that cannot complete raises a Failure through fail(); it unwinds to the
// run's one error trap. Nothing returns an error value.

#include <cstdint>
#include <exception>
#include <source_location>
#include <string>
#include <utility>

namespace vantrel {

// Ordinary failures are 1 to 255 and are taken by the error trap; larger codes are internal
// failures, which never are.
enum FailureCode : int {
    IllegalFunctionCall = 5,
    OutOfMemory = 7,
    StringTooLong = 15,
    BadFileName = 52,
    FileNotFound = 53,
    BadFileMode = 54,
    FileAlreadyOpen = 55,
    DeviceIoError = 57,
    FileAlreadyExists = 58,
    SourceShrank = 59,
    TextReplaced = 60,
    DiskFull = 61,
    InputPastEnd = 62,
    TooManyFiles = 67,
    DeviceUnavailable = 68,
    PermissionDenied = 70,
    DiskNotReady = 71,
    PathFileAccessError = 75,
    PathNotFound = 76,
    InternalFailure = 256,
};

// What the program asked of the host when the host refused, where a message names it: a
// failed read or write is told as such, before the host's reason.
enum class HostCall : std::uint8_t { Other, Read, Write };

class Failure : public std::exception {
public:
    Failure(int code, std::source_location where, std::string reason = {}, int systemError = 0,
            HostCall call = HostCall::Other)
        : code_(code),
          where_(where),
          reason_(std::move(reason)),
          systemError_(systemError),
          call_(call) {}

    int code() const { return code_; }
    // What went wrong in words of the program's own, when the code alone does not say it; empty
    // otherwise.
    const std::string& reason() const { return reason_; }
    // The host's error number behind the failure (an errno value), or 0 when the host reported
    // none.
    int systemError() const { return systemError_; }
    HostCall call() const { return call_; }
    bool ordinary() const { return code_ >= 1 && code_ <= 255; }
    const std::source_location& where() const { return where_; }
    const char* what() const noexcept override;

private:
    int code_;
    std::source_location where_;
    std::string reason_;
    int systemError_;
    HostCall call_;
};

[[noreturn]] void fail(int code, std::source_location where = std::source_location::current());
// The same with a reason in the program's own words.
[[noreturn]] void fail(int code, std::string reason,
                       std::source_location where = std::source_location::current());
// A failure that the host reported with an error number, in answer to `call`. The host's
// numbers are turned into failures by failForError() of SystemError.h.
[[noreturn]] void failSystem(int code, int systemError, HostCall call = HostCall::Other,
                             std::source_location where = std::source_location::current());

// Why it failed, as a message line tells it: "read error: " or "write error: " for a failed
// read or write, then hostReasonOf().
std::string reasonOf(const Failure& failure);
// A sentence for a failure that its name alone would not explain, the failure's own reason,
// the host's (strerror) where the host gave one, else the failure's name.
std::string hostReasonOf(const Failure& failure);

// "Illegal function call (code 5) in Screen.cpp line 120": the untrapped end's message.
std::string describe(const Failure& failure);

}  // namespace vantrel
