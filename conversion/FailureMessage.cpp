#include "conversion/FailureMessage.h"

#include <cerrno>
#include <cstring>

#include "conversion/LineReader.h"
#include "platform/Failure.h"

namespace vantrel {
namespace {

std::string reasonFor(const Failure& failure, std::uint64_t line) {
    switch (failure.code()) {
    case StringTooLong:
        return "line " + std::to_string(line) + " is longer than " +
               std::to_string(LineReader::maxLineLength) + " bytes";
    case FileAlreadyOpen: return "is the same file as the source";
    case InputPastEnd: return "standard input ended before the reply was complete";
    default: break;
    }
    if (failure.reason()) return failure.reason();
    if (failure.systemError() != 0) return std::strerror(failure.systemError());
    if (failure.code() == OutOfMemory) return std::strerror(ENOMEM);
    return failure.what();
}

}  // namespace

std::string failureMessage(std::string_view name, const Failure& failure, std::uint64_t line) {
    std::string message = "vantrel: ";
    if (!name.empty()) message.append(name).append(": ");
    return message + reasonFor(failure, line) + "\n";
}

}  // namespace vantrel
