// Replies typed as arbitrary key sequences after an arbitrary prompt from an arbitrary cursor
// position: the reply never exceeds 255 characters, the item read from it is part of it,
// readReply returns exactly the items of the accepted replies, and the echo is shown on the
// terminal as glyphs. The keys are either picked directly or decoded from arbitrary terminal
// input, so that the key decoder is fuzzed too.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/LineEditor.h"
#include "console/ReplyReader.h"
#include "console/TextConsole.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/ScreenOnTerminal.h"
#include "platform/Failure.h"
#include "tests/console/ScriptedKeyboard.h"
#include "text/KeyDecoder.h"

namespace vantrel::fuzz {
namespace {

// Bytes below 20h pick the editing keys; the rest, and the control bytes past the keys, are
// typed characters.
constexpr Key::Kind keyKinds[] = {
    Key::Kind::Enter,  Key::Kind::Backspace, Key::Kind::Delete,  Key::Kind::Left,
    Key::Kind::Right,  Key::Kind::Home,      Key::Kind::End,     Key::Kind::Insert,
    Key::Kind::Escape, Key::Kind::Break,     Key::Kind::Refused,
};

Key keyFor(unsigned char byte) {
    if (byte < std::size(keyKinds)) return Key{keyKinds[byte]};
    return Key{Key::Kind::Character, byte};
}

// FFh, which no UTF-8 text holds, stands for the short wait after a byte running out.
constexpr unsigned char waitRanOut = 0xFF;

std::vector<Key> decodedKeys(const std::vector<unsigned char>& input) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    for (unsigned char byte : input) {
        if (byte == waitRanOut) {
            decoder.timeout();
            require(!decoder.pending(), "a timeout settles every byte held");
        } else {
            decoder.feed(byte);
        }
        for (;;) {
            std::optional<Key> key = decoder.takeKey();
            if (!key) break;
            keys.push_back(*key);
        }
    }
    return keys;
}

std::optional<std::string> checkedItem(std::string_view reply) {
    std::optional<std::string> item = readItem(reply);
    require(!item || reply.find(*item) != std::string_view::npos,
            "the item read is part of the reply");
    return item;
}

void checkEditor(const LineEditor& editor) {
    const std::string& text = editor.text();
    require(text.size() <= LineEditor::maxLength, "a reply holds at most 255 characters");
    require(editor.cursor() <= text.size(), "the editing cursor stays inside the reply");
    for (char c : text) {
        require(static_cast<unsigned char>(c) >= 0x20, "a reply holds no control code");
    }
}

// What readReply must give for the keys: the item of every accepted reply, and whether the
// keys end in a break rather than running out.
struct Expected {
    std::vector<std::string> items;
    bool broken = false;
};

Expected expectedFor(const std::vector<Key>& keys) {
    Expected expected;
    LineEditor editor;
    for (const Key& key : keys) {
        if (key.kind == Key::Kind::Break) {
            expected.broken = true;
            break;
        }
        if (editor.apply(key) == LineEditor::Outcome::Ended) {
            if (std::optional<std::string> item = checkedItem(editor.text())) {
                expected.items.push_back(*item);
            }
            editor = LineEditor();
        }
        checkEditor(editor);
    }
    return expected;
}

}  // namespace
}  // namespace vantrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantrel;
    using namespace vantrel::fuzz;
    FuzzedDataProvider input(data, size);
    ScreenOnTerminal shown(input);
    int startColumn = input.ConsumeIntegralInRange(1, 80);
    bool decoded = input.ConsumeBool();
    std::string prompt = input.ConsumeRandomLengthString(100);
    // The reader alone also sees the tabs and line feeds that the editor never lets through.
    checkedItem(prompt);

    std::vector<unsigned char> rest = input.ConsumeRemainingBytes<unsigned char>();
    std::vector<Key> keys;
    if (decoded) {
        keys = decodedKeys(rest);
    } else {
        for (unsigned char byte : rest) keys.push_back(keyFor(byte));
    }
    ScriptedKeyboard scripted;
    for (const Key& key : keys) {
        if (key.kind == Key::Kind::Character) {
            scripted.type(std::string(1, static_cast<char>(key.byte)));
        } else {
            scripted.press(key.kind);
        }
    }
    Expected expected = expectedFor(keys);

    const Screen* screen = nullptr;
    // Every key is awaited after a batch, so the terminal must show the screen then.
    WatchedKeyboard keyboard(scripted, [&] { shown.check(*screen); });
    TextConsole console(shown.display(), keyboard, shown.startRow(), startColumn);
    screen = &console.screen();

    std::vector<std::string> items;
    bool broken = false;
    try {
        for (;;) items.push_back(console.readReply(prompt));
    } catch (const Failure& failure) {
        require(failure.code() == InputPastEnd, "running out of keys is the end of the input");
    } catch (const BreakRequested&) {
        broken = true;
    }
    require(items == expected.items && broken == expected.broken,
            "readReply returns the items of the accepted replies");
    console.finish();
    shown.checkFinished();
    return 0;
}
