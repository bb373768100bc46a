#include "console/LineEditor.h"

namespace vantrel {

LineEditor::Outcome LineEditor::apply(const Key& key) {
    switch (key.kind) {
    case Key::Kind::Character: return type(key.byte);
    case Key::Kind::Enter: return Outcome::Ended;
    case Key::Kind::Backspace:
        if (cursor_ > 0) text_.erase(--cursor_, 1);
        break;
    case Key::Kind::Delete:
        if (cursor_ < text_.size()) text_.erase(cursor_, 1);
        break;
    case Key::Kind::Left:
        if (cursor_ > 0) --cursor_;
        break;
    case Key::Kind::Right:
        if (cursor_ < text_.size()) ++cursor_;
        break;
    case Key::Kind::Home: cursor_ = 0; break;
    case Key::Kind::End: cursor_ = text_.size(); break;
    case Key::Kind::Insert: inserting_ = !inserting_; break;
    case Key::Kind::Escape:
        text_.clear();
        cursor_ = 0;
        break;
    case Key::Kind::Refused: return Outcome::Refused;
    case Key::Kind::Break: break;  // the console acts on it before the editor sees it
    }
    return Outcome::Edited;
}

LineEditor::Outcome LineEditor::type(unsigned char byte) {
    if (byte < 0x20) return Outcome::Ignored;
    if (!inserting_ && cursor_ < text_.size()) {
        text_[cursor_++] = static_cast<char>(byte);
        return Outcome::Edited;
    }
    if (text_.size() == maxLength) return Outcome::Refused;
    text_.insert(cursor_++, 1, static_cast<char>(byte));
    return Outcome::Edited;
}

}  // namespace vantrel
