#include "dialogue/OpenFiles.h"

#include <exception>

namespace vantrel {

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
