#include "dialogue/OpenFiles.h"

#include <exception>

#include "conversion/FileName.h"
#include "dialogue/NamedChannel.h"
#include "platform/Failure.h"

namespace vantrel {

void OpenFiles::openSource(std::string_view name) {
    if (source_.isOpen()) fail(FileAlreadyOpen);
    source_.openForReading(openNamedChannel(FileName(name), HostFile::Access::Read, devices_),
                           &devices_.showScreen);
}

void OpenFiles::openTarget(std::string_view name) {
    if (ansi_.isOpen()) fail(FileAlreadyOpen);
    const FileName file(name);
    if (source_.denotes(file.hostPath())) fail(FileAlreadyOpen);
    ansi_.openForWriting(openNamedChannel(file, HostFile::Access::Write, devices_));
}

void OpenFiles::closeAll() {
    std::exception_ptr first;
    const auto close = [&first](auto& file) {
        try {
            file.close();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    };
    close(source_);
    close(ansi_);
    if (first) std::rethrow_exception(first);
}

}  // namespace vantrel
