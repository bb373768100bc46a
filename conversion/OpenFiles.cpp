#include "conversion/OpenFiles.h"

#include <exception>

namespace vantrel {

void OpenFiles::closeAll() {
    std::exception_ptr first;
    for (TextFile* file : {&source_, &ansi_}) {
        try {
            file->close();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace vantrel
