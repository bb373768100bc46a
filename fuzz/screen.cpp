// The screen under arbitrary items, line ends and positions, shown on a terminal of arbitrary
// size: the cursor stays on the screen, the status row changes only while the cursor stands
// on it or when the screen is cleared, and the terminal shows each cell as its glyph. The same
// output in line mode is plain text: glyphs and newlines, never a control byte.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/ControlCodes.h"
#include "console/LineDisplay.h"
#include "console/TextConsole.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/ScreenOnTerminal.h"
#include "platform/Failure.h"
#include "tests/console/ScriptedKeyboard.h"
#include "text/Utf8.h"

namespace vantrel::fuzz {
namespace {

void checkCursor(const Screen& screen) {
    require(screen.row() >= 1 && screen.row() <= Screen::rows, "the cursor's row is 1 to 25");
    require(screen.column() >= 1 && screen.column() <= Screen::pendingWrap,
            "the cursor's column is 1 to 81");
    int next = screen.cursorRow();
    require(next >= 1 && next <= Screen::rows, "cursorRow is on the screen");
    require(screen.column() == Screen::pendingWrap || next == screen.row(),
            "cursorRow is the cursor's row outside the pending wrap");
}

// Runs one operation that writes `bytes`; the status row may change only when the cursor
// stood on it, as only locate puts it there, or when the bytes clear the screen.
template <typename Operation>
void guarded(const Screen& screen, std::string_view bytes, Operation&& operation) {
    std::string statusBefore = screen.rowText(Screen::statusRow);
    bool onStatusRow = screen.row() == Screen::statusRow;
    operation();
    require(screen.rowText(Screen::statusRow) == statusBefore || onStatusRow ||
                bytes.find(control::clearScreen) != std::string_view::npos,
            "the status row changes only from the status row or by clearing the screen");
    checkCursor(screen);
}

void checkLineText(std::string_view text) {
    while (!text.empty()) {
        utf8::Decoded decoded = utf8::decode(text);
        require(decoded.status == utf8::Decoded::Status::Complete, "line mode sends UTF-8");
        char32_t c = decoded.codePoint;
        require(c == '\n' || (c >= 0x20 && c != 0x7f && (c < 0x80 || c > 0x9f)),
                "line mode sends glyphs and newlines only");
        text.remove_prefix(decoded.length);
    }
}

void locate(TextConsole& console, int row, int column) {
    const Screen& screen = console.screen();
    int rowBefore = screen.row();
    int columnBefore = screen.column();
    bool inRange = row >= 1 && row <= Screen::rows && column >= 1 && column <= Screen::columns;
    try {
        console.locate(row, column);
        require(inRange && screen.row() == row && screen.column() == column,
                "locate goes to a cell of the screen");
    } catch (const Failure& failure) {
        require(!inRange && failure.code() == IllegalFunctionCall, "locate off the screen fails");
        require(screen.row() == rowBefore && screen.column() == columnBefore,
                "a failed locate leaves the cursor");
    }
}

}  // namespace
}  // namespace vantrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantrel;
    using namespace vantrel::fuzz;
    FuzzedDataProvider input(data, size);
    ScreenOnTerminal shown(input);
    int startColumn = input.ConsumeIntegralInRange(0, 82);
    ScriptedKeyboard keyboard;
    TextConsole console(shown.display(), keyboard, shown.startRow(), startColumn);
    const Screen& screen = console.screen();
    checkCursor(screen);
    LineDisplay lineDisplay(checkLineText);
    TextConsole lineConsole(lineDisplay, keyboard, shown.startRow(), startColumn);
    // Every operation goes to both consoles; the terminal's is the one watched.
    auto both = [&](auto&& operation) {
        operation(console);
        operation(lineConsole);
    };

    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange(0, 5)) {
        case 0: {
            std::string item = input.ConsumeRandomLengthString(200);
            guarded(screen, item, [&] { both([&](TextConsole& c) { c.print(item); }); });
            break;
        }
        case 1: {
            std::string item = input.ConsumeRandomLengthString(200);
            guarded(screen, item, [&] { both([&](TextConsole& c) { c.printLine(item); }); });
            break;
        }
        case 2: {
            // Byte by byte, so that the status row is watched after every single byte.
            for (char byte : input.ConsumeRandomLengthString(200)) {
                std::string_view one(&byte, 1);
                guarded(screen, one, [&] { both([&](TextConsole& c) { c.writeBytes(one); }); });
            }
            break;
        }
        case 3: guarded(screen, {}, [&] { both([](TextConsole& c) { c.lineEnd(); }); }); break;
        case 4: {
            int row = input.ConsumeIntegralInRange(-1, 27);
            int column = input.ConsumeIntegralInRange(-1, 83);
            guarded(screen, {}, [&] { both([&](TextConsole& c) { locate(c, row, column); }); });
            break;
        }
        case 5:
            both([](TextConsole& c) { c.flush(); });
            shown.check(screen);
            break;
        }
    }
    both([](TextConsole& c) { c.flush(); });
    shown.check(screen);
    both([](TextConsole& c) { c.finish(); });
    shown.checkFinished();
    return 0;
}
