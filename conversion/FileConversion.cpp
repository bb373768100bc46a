#include "conversion/FileConversion.h"

namespace vantrel {

std::string_view FileConversion::blamedName(std::string_view source,
                                            std::string_view target) const {
    switch (step_) {
    case Step::None:
    case Step::OpeningSource: return source;
    case Step::OpeningTarget:
    case Step::Finishing: return target;
    case Step::Copying: break;
    }
    return ansi_.refused() ? target : source;
}

}  // namespace vantrel
