#pragma once

#include <optional>
#include <string>

#include "conversion/Transcoder.h"

namespace vantrel {

// The options that shape what the ANSI file holds beyond the line rules: the encodings of its
// text and a SAUCE record after it. The default is the file as the dialogue has always written it.
struct OutputRules {
    Encoding from = Encoding::Cp437;
    Encoding to = Encoding::Cp437;
    // A character that has to be replaced fails the file.
    bool strict = false;
    bool sauce = false;
    // The SAUCE texts, code page 437, each within its field. No title: the source's name gives it.
    std::optional<std::string> title;
    std::string author;
    std::string group;
    std::string date;  // CCYYMMDD
};

}  // namespace vantrel
