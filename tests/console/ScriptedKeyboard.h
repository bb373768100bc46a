#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/Failure.h"
#include "platform/Keyboard.h"

namespace vantrel {

// Keys given in advance; when they run out the input has ended, as at the end of a pipe.
class ScriptedKeyboard : public Keyboard {
public:
    ScriptedKeyboard& type(std::string_view text) {
        for (char c : text)
            keys_.emplace_back(Key{Key::Kind::Character, static_cast<unsigned char>(c)});
        return *this;
    }
    ScriptedKeyboard& press(Key::Kind kind, int times = 1) {
        for (int i = 0; i < times; ++i) keys_.emplace_back(Key{kind});
        return *this;
    }

    // The next wait for a key ends with the terminal changed instead.
    ScriptedKeyboard& changeTerminal() {
        keys_.emplace_back(std::nullopt);
        return *this;
    }

    std::optional<Key> nextKey() override {
        if (keys_.empty()) fail(InputPastEnd);
        std::optional<Key> key = keys_.front();
        keys_.pop_front();
        return key;
    }
    int readByte() override {
        if (keys_.empty()) return inputEnded;
        const std::optional<Key> key = nextKey();
        return key ? key->byte : terminalChanged;
    }
    void discardTypeAhead() override {
        discarded_ += keys_.size();
        keys_.clear();
    }
    bool typedByAPerson() const override { return typedByAPerson_; }

    // The keys come as piped replies, not from a person.
    ScriptedKeyboard& piped() {
        typedByAPerson_ = false;
        return *this;
    }

    std::size_t left() const { return keys_.size(); }
    std::size_t discarded() const { return discarded_; }

private:
    std::deque<std::optional<Key>> keys_;
    std::size_t discarded_ = 0;
    bool typedByAPerson_ = true;
};

// Looks at something before each key is taken: what the display has sent while it is awaited.
class WatchedKeyboard : public Keyboard {
public:
    WatchedKeyboard(Keyboard& keys, std::function<void()> look)
        : keys_(keys), look_(std::move(look)) {}
    std::optional<Key> nextKey() override {
        look_();
        return keys_.nextKey();
    }
    int readByte() override { return keys_.readByte(); }
    void discardTypeAhead() override {}
    bool typedByAPerson() const override { return keys_.typedByAPerson(); }

private:
    Keyboard& keys_;
    std::function<void()> look_;
};

}  // namespace vantrel
