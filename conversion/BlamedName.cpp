#include "conversion/BlamedName.h"

#include "conversion/AnsiFile.h"

namespace vantrel {

std::string_view blamedName(ConversionStep step, const AnsiFile& ansi, std::string_view source,
                            std::string_view target) {
    switch (step) {
    case ConversionStep::OpeningSource: return source;
    case ConversionStep::OpeningTarget: return target;
    case ConversionStep::Copying: break;
    }
    return ansi.isOpen() ? source : target;
}

}  // namespace vantrel
