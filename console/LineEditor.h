#pragma once

#include <cstddef>
#include <string>

#include "text/Key.h"

namespace vantrel {

// The reply being typed: its text and the editing cursor, changed one key at a time. Every
// reply starts empty and in overtype.
class LineEditor {
public:
    static constexpr std::size_t maxLength = 255;

    enum class Outcome {
        Edited,   // the key was applied (or had nothing to act on)
        Ignored,  // a control code, passed over: echoed, it would act on the screen
        Refused,  // answered with the bell
        Ended,    // Enter: the reply is complete
    };

    Outcome apply(const Key& key);

    const std::string& text() const { return text_; }
    std::size_t cursor() const { return cursor_; }  // 0 to text().size()
    bool inserting() const { return inserting_; }

private:
    Outcome type(unsigned char byte);

    std::string text_;
    std::size_t cursor_ = 0;
    bool inserting_ = false;
};

}  // namespace vantrel
