#include "platform/Failure.h"

#include <cerrno>
#include <cstring>

namespace vantrel {

const char* Failure::what() const noexcept {
    switch (code_) {
    case IllegalFunctionCall: return "Illegal function call";
    case OutOfMemory: return "Out of memory";
    case StringTooLong: return "String too long";
    case BadFileName: return "Bad file name";
    case FileNotFound: return "File not found";
    case BadFileMode: return "Bad file mode";
    case FileAlreadyOpen: return "File already open";
    case DeviceIoError: return "Device I/O error";
    case FileAlreadyExists: return "File already exists";
    case SourceShrank: return "Source shrank";
    case TextReplaced: return "Text replaced";
    case DiskFull: return "Disk full";
    case InputPastEnd: return "Input past end";
    case TooManyFiles: return "Too many files";
    case DeviceUnavailable: return "Device unavailable";
    case PermissionDenied: return "Permission denied";
    case DiskNotReady: return "Disk not ready";
    case PathFileAccessError: return "Path/File access error";
    case PathNotFound: return "Path not found";
    default: return "Internal failure";
    }
}

void fail(int code, std::source_location where) { throw Failure(code, where); }

void fail(int code, std::string reason, std::source_location where) {
    throw Failure(code, where, std::move(reason));
}

void failSystem(int code, int systemError, HostCall call, std::source_location where) {
    throw Failure(code, where, {}, systemError, call);
}

std::string reasonOf(const Failure& failure) {
    switch (failure.call()) {
    case HostCall::Other: break;
    case HostCall::Read: return "read error: " + hostReasonOf(failure);
    case HostCall::Write: return "write error: " + hostReasonOf(failure);
    }
    return hostReasonOf(failure);
}

std::string hostReasonOf(const Failure& failure) {
    switch (failure.code()) {
    case FileAlreadyOpen: return "is the same file as the source";
    case InputPastEnd: return "standard input ended before the reply was complete";
    default: break;
    }
    if (!failure.reason().empty()) return failure.reason();
    if (failure.systemError() != 0) return std::strerror(failure.systemError());
    if (failure.code() == OutOfMemory) return std::strerror(ENOMEM);
    return failure.what();
}

std::string describe(const Failure& failure) {
    std::string_view file = failure.where().file_name();
    file.remove_prefix(file.find_last_of('/') + 1);  // npos + 1 keeps the whole name
    return std::string(failure.what()) + " (code " + std::to_string(failure.code()) + ") in " +
           std::string(file) + " line " + std::to_string(failure.where().line());
}

}  // namespace vantrel
