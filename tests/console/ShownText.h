#pragma once

#include <string>

#include "console/Screen.h"

namespace vantrel::test {

// Text as a row shows it: without its trailing blanks.
inline std::string withoutTrailingBlanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// A row of the screen as text without its trailing blanks.
inline std::string shownRow(const Screen& screen, int row) {
    return withoutTrailingBlanks(screen.rowText(row));
}

}  // namespace vantrel::test
