#include "console/Placement.h"

#include <algorithm>

#include "console/Screen.h"

namespace vantrel {

Placement placeScreen(int terminalRows, int cursorTerminalRow) {
    terminalRows = std::max(terminalRows, 1);
    cursorTerminalRow = std::clamp(cursorTerminalRow, 1, terminalRows);
    const int offset = std::min(terminalRows - Screen::rows, cursorTerminalRow - 1);
    return {terminalRows, offset, cursorTerminalRow - offset};
}

}  // namespace vantrel
