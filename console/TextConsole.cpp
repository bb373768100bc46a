#include "console/TextConsole.h"

#include <algorithm>

#include "console/ControlCodes.h"
#include "console/ReplyReader.h"

namespace vantrel {
namespace {

// Why the editor passed over or refused the key.
const char* whyRefused(const Key& key) {
    if (key.kind == Key::Kind::Refused) return "a character of the reply is not in code page 437";
    if (key.kind == Key::Kind::Character && key.byte < 0x20) {
        return "the reply holds a control character";
    }
    return "the reply is longer than 255 characters";
}

}  // namespace

TextConsole::TextConsole(Display& display, Keyboard& keyboard, int startRow, int startColumn)
    : display_(display), keyboard_(keyboard), screen_(startRow, startColumn) {
    screen_.onRowLeft([this](int row) { display_.rowLeft(screen_, row); });
    screen_.onWindowScroll([this] { display_.windowScrolling(screen_); });
}

void TextConsole::blankBack(int cells) {
    // Mostly away from the edges, where the screen does it in one go; the items take the rest.
    if (screen_.blankBackAwayFromEdges(cells)) {
        display_.itemsWritten(screen_, 3 * cells);
        return;
    }
    for (int i = 0; i < cells; ++i) {
        print(control::item(control::cursorLeft));
        print(" ");
        print(control::item(control::cursorLeft));
    }
}

void TextConsole::printLine(std::string_view text) {
    screen_.print(text);
    screen_.lineEnd();
    display_.itemWritten(screen_);
}

void TextConsole::lineEnd() {
    screen_.lineEnd();
    display_.itemWritten(screen_);
}

void TextConsole::locate(int row, int column) { screen_.locate(row, column); }

std::string TextConsole::readReply(std::string_view prompt) {
    for (;;) {
        std::string reply = typeReply(prompt);
        if (auto item = readItem(reply)) return *item;
        screen_.lineEnd();
        screen_.print("Redo from start");
        screen_.lineEnd();
    }
}

void TextConsole::writeBytes(std::string_view bytes) {
    screen_.writeBytes(bytes);
    display_.itemWritten(screen_);
}

std::optional<unsigned char> TextConsole::readRawByte() {
    for (;;) {
        display_.awaitKey(screen_, CursorShape::Overtype);
        const int byte = keyboard_.readByte();
        if (byte == Keyboard::inputEnded) return std::nullopt;
        if (byte != Keyboard::terminalChanged) return static_cast<unsigned char>(byte);
    }
}

void TextConsole::awaitAnyKey() {
    do {
        display_.awaitKey(screen_, CursorShape::Overtype);
    } while (!keyboard_.awaitAnyKey());
}

void TextConsole::flush() { display_.flush(screen_); }

void TextConsole::finish() { display_.finish(screen_); }

std::string TextConsole::typeReply(std::string_view prompt) {
    screen_.writeBytes(prompt);
    startEcho();
    LineEditor editor;
    for (;;) {
        display_.awaitKey(screen_,
                          editor.inserting() ? CursorShape::Insert : CursorShape::Overtype);
        // A change of the terminal is shown at the top of the loop, before the next wait.
        const std::optional<Key> typed = keyboard_.nextKey();
        if (!typed) continue;
        const Key key = *typed;
        if (key.kind == Key::Kind::Break) {
            keyboard_.discardTypeAhead();
            moveToEcho(editor.text().size());
            screen_.writeBytes("*Break*");
            display_.flush(screen_);
            throw BreakRequested{};
        }
        const LineEditor::Outcome outcome = editor.apply(key);
        if (outcome == LineEditor::Outcome::Ignored || outcome == LineEditor::Outcome::Refused) {
            if (!keyboard_.typedByAPerson()) throw RefusedReply{whyRefused(key)};
        }
        switch (outcome) {
        case LineEditor::Outcome::Ended:
            moveToEcho(editor.text().size());
            screen_.lineEnd();
            return editor.text();
        case LineEditor::Outcome::Refused: screen_.writeBytes("\a"); break;
        case LineEditor::Outcome::Edited: showEcho(editor); break;
        case LineEditor::Outcome::Ignored: break;
        }
    }
}

void TextConsole::startEcho() {
    // The typing cursor never rests in the pending wrap: it stands where the next character
    // goes, so a prompt or reply that fills column 80 has already moved on to the next row.
    if (screen_.wrapPending()) screen_.lineEnd();
    echoColumn_ = screen_.column();
    echoRows_[0] = screen_.row();
    echoRowCount_ = 1;
    echoShown_.clear();
}

void TextConsole::showEcho(const LineEditor& editor) {
    const std::string& text = editor.text();
    auto rowsNeeded = static_cast<int>((echoColumn_ - 1 + text.size()) / Screen::columns + 1);
    while (echoRowCount_ < rowsNeeded) addEchoRow();

    // Only the cells from the first difference on are written; cells the reply no longer
    // reaches are blanked.
    std::size_t from = static_cast<std::size_t>(
        std::mismatch(text.begin(), text.end(), echoShown_.begin(), echoShown_.end()).first -
        text.begin());
    std::string cells = text;
    cells.resize(std::max(text.size(), echoShown_.size()), ' ');
    while (from < cells.size()) {
        moveToEcho(from);
        std::size_t count =
            std::min(static_cast<std::size_t>(screen_.roomOnRow()), cells.size() - from);
        screen_.writeBytes(std::string_view(cells).substr(from, count));
        from += count;
    }
    echoShown_ = text;
    moveToEcho(editor.cursor());
}

void TextConsole::addEchoRow() {
    screen_.locate(echoRows_[echoRowCount_ - 1], 1);
    if (screen_.lineEnd()) {
        for (int i = 0; i < echoRowCount_; ++i) {
            if (echoRows_[i] <= Screen::windowRows) --echoRows_[i];
        }
    }
    echoRows_[echoRowCount_++] = screen_.row();
}

void TextConsole::moveToEcho(std::size_t index) {
    auto position = static_cast<int>(echoColumn_ - 1 + index);
    screen_.locate(echoRows_[position / Screen::columns], position % Screen::columns + 1);
}

}  // namespace vantrel
