#pragma once

#include <string_view>

namespace vantrel {

// The texts of the dialogue that the build fixes, made from the version and the maker's
// settings where the build is configured (BuildSettings.h), so that the check of the banner's
// length and the banner printed are one text.
struct BuildTexts {
    std::string_view banner;       // the status row: "Vantrel v4.0  -  " and the maker's notice
    int bannerColumns;             // what the end of the run blanks; the banner never runs past it
    std::string_view title;        // "Vantrel - V4.0"
    std::string_view programName;  // "Vantrel4.0", as the failure message names it
    std::string_view makerNotice;
    std::string_view supportBoard;
    std::string_view supportContact;
};

}  // namespace vantrel
