#include "conversion/RecordText.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/Failure.h"
#include "text/CodePage437.h"
#include "text/VectorBytes.h"

namespace vantrel {
namespace {

constexpr std::size_t tabWidth = 8;
// The most bytes a page writes for one byte of text: a tab's blanks.
constexpr std::size_t mostPageBytes = tabWidth;

constexpr std::size_t wordSize = bytes16::size;

// Of the word at `from`, the bytes from the skip-th on: copies them to `to` (and bytes after
// them, as room allows) and returns how many of them, from the first, are printable ASCII that a
// page shows as it is (none a control code, DEL, above ASCII or one of < > &).
std::size_t plainBytes(const char* from, std::size_t skip, char* to) {
    if (skip == 0) {
        std::memcpy(to, from, wordSize);
    } else {
        // Moved down by way of memory, as nothing past the word may be read.
        std::array<char, 2 * wordSize> moved{};
        std::memcpy(moved.data(), from, wordSize);
        std::memcpy(to, moved.data() + skip, wordSize);
    }
    const bytes16::Word bytes = bytes16::load(from);
    const bytes16::Mask special =
        (bytes16::outside(bytes, 0x20, 0x7E) | bytes16::equalTo(bytes, '<', '>', '&')) >> skip;
    return special == 0 ? wordSize - skip : static_cast<std::size_t>(std::countr_zero(special));
}

bool continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The characters of a text in the encoding.
std::uint64_t charactersOf(std::string_view text, Encoding encoding) {
    if (encoding == Encoding::Cp437) return text.size();
    return static_cast<std::uint64_t>(
        std::ranges::count_if(text, [](char c) { return !continues(c); }));
}

}  // namespace

std::string describe(const CodeReplacement& replacement, Encoding encoding) {
    // Standard error takes UTF-8, and a control code as its glyph, so that the message does
    // not act on the terminal.
    const auto shown = [encoding](std::string_view text) {
        std::string written;
        for (const char byte : text) {
            const auto code = static_cast<unsigned char>(byte);
            if (encoding == Encoding::Cp437 || cp437::isControl(code)) {
                written += cp437::glyph(code);
            } else {
                written += byte;
            }
        }
        return written;
    };
    const std::string rest = shown(std::string_view(replacement.code).substr(1));
    return "line " + std::to_string(replacement.line) + ", column " +
           std::to_string(replacement.column) + ": '" + shown(replacement.code) +
           "' would be read as a code, written as '" + shown(replacement.lead) + rest + "'";
}

RecordText::RecordText(const FormatCodes& codes, Encoding encoding, CodeRules board, bool keepCodes)
    : codes_(codes), encoding_(encoding) {
    for (const CodeRules rules : {board, codes.literal}) {
        for (const CodeRule& rule : keepCodes ? CodeRules{} : rules) {
            const auto lead = static_cast<unsigned char>(rule.lead);
            if (ruleOf_[lead] != nullptr) continue;
            ruleOf_[lead] = &rule;
            if (leadCount_ == leads_.size()) fail(IllegalFunctionCall);
            leads_[leadCount_++] = rule.lead;
            const std::string_view written = encoding == Encoding::Cp437 ? rule.cp437 : rule.utf8;
            mostLeadBytes_ = std::max(mostLeadBytes_, written.size());
        }
    }
    for (std::size_t byte = 0; byte < pageBytes_.size(); ++byte) {
        pageBytes_[byte] = cp437::glyph(static_cast<unsigned char>(byte));
    }
    for (std::size_t byte = 0x20; byte < 0x7F; ++byte) plain_[byte] = true;
    plain_['<'] = plain_['>'] = plain_['&'] = false;
    pageBytes_['<'] = "&lt;";
    pageBytes_['>'] = "&gt;";
    pageBytes_['&'] = "&amp;";
}

void RecordText::startSource() {
    first_.reset();
    replaced_ = 0;
}

namespace {

// Whether the piece holds one of the leads: a word at a time, held to all of them at once; the
// room after the piece lets its last word be read whole, and what lies past its end is left out.
template <std::size_t... Lead>
bool holdsOneOf(SlackText piece, const std::array<char, mostLeads>& leads,
                std::index_sequence<Lead...>) {
    for (std::size_t at = 0; at < piece.size(); at += wordSize) {
        bytes16::Mask found = bytes16::equalTo(bytes16::load(piece.data() + at), leads[Lead]...);
        if (piece.size() - at < wordSize) found &= (bytes16::Mask{1} << (piece.size() - at)) - 1;
        if (found != 0) return true;
    }
    return false;
}

}  // namespace

// As many comparisons a word as there are leads.
bool RecordText::holdsALead(SlackText piece) const {
    switch (leadCount_) {
    case 1: return holdsOneOf(piece, leads_, std::make_index_sequence<1>{});
    case 2: return holdsOneOf(piece, leads_, std::make_index_sequence<2>{});
    case 3: return holdsOneOf(piece, leads_, std::make_index_sequence<3>{});
    case 4: return holdsOneOf(piece, leads_, std::make_index_sequence<4>{});
    case 5: return holdsOneOf(piece, leads_, std::make_index_sequence<5>{});
    default: return holdsOneOf(piece, leads_, std::make_index_sequence<mostLeads>{});
    }
}

bool RecordText::plainAscii(SlackText piece) {
    for (std::size_t at = 0; at < piece.size(); at += wordSize) {
        const bytes16::Word bytes = bytes16::load(piece.data() + at);
        bytes16::Mask special =
            bytes16::outside(bytes, 0x20, 0x7E) | bytes16::equalTo(bytes, '<', '>', '&');
        if (piece.size() - at < wordSize) special &= (bytes16::Mask{1} << (piece.size() - at)) - 1;
        if (special != 0) return false;
    }
    return true;
}

SlackText RecordText::text(SlackText piece, std::string_view line, std::uint64_t lineNumber,
                           const PiecePlace& place) {
    if (codes_.page) return page(piece, encoding_ == Encoding::Utf8, place.column);
    if (standsAsItIs(piece)) return piece;
    return literal(piece, line, lineNumber, place);
}

std::uint64_t RecordText::charactersOf(std::string_view text) const {
    return vantrel::charactersOf(text, encoding_);
}

std::string RecordText::pageTitle(std::string_view title) {
    return std::string(page(title, false, 0));
}

SlackText RecordText::literal(std::string_view piece, std::string_view line,
                              std::uint64_t lineNumber, const PiecePlace& place) {
    char* const begin = output_.room(piece.size() * mostLeadBytes_);
    char* to = begin;
    // A code near the piece's end is told from it and the bytes after it.
    std::array<char, 2 * longestCode> across{};
    for (std::size_t at = 0; at < piece.size(); ++at) {
        const CodeRule* const rule = ruleOf_[static_cast<unsigned char>(piece[at])];
        std::string_view from = piece.substr(at);
        if (rule != nullptr && from.size() < longestCode && !place.ahead.empty()) {
            const std::size_t more = std::min(longestCode, place.ahead.size());
            std::copy_n(from.data(), from.size(), across.data());
            std::copy_n(place.ahead.data(), more, across.data() + from.size());
            from = {across.data(), from.size() + more};
        }
        const std::size_t length = rule == nullptr ? 0 : rule->length(from);
        if (length == 0) {
            *to++ = piece[at];
            continue;
        }
        const std::string_view lead = encoding_ == Encoding::Cp437 ? rule->cp437 : rule->utf8;
        to = std::copy(lead.begin(), lead.end(), to);
        if (rule->asItStands) continue;
        if (++replaced_ == 1) {
            const auto before = static_cast<std::size_t>(piece.data() - line.data()) + at;
            first_ = CodeReplacement{
                lineNumber, place.charactersBefore + charactersOf(line.substr(0, before)) + 1,
                std::string(from.substr(0, length)), lead};
        }
    }
    return output_.text(static_cast<std::size_t>(to - begin));
}

SlackText RecordText::page(std::string_view piece, bool utf8, std::size_t column) {
    char* const begin = output_.room(piece.size() * mostPageBytes);
    char* to = begin;
    for (std::size_t at = 0; at < piece.size();) {
        // Printable ASCII stands as it is, copied a word at once up to the first byte that is not;
        // the piece's last bytes with the word that ends it, so nothing past its end is read.
        if (piece.size() >= wordSize) {
            const std::size_t from = std::min(at, piece.size() - wordSize);
            const std::size_t skip = at - from;
            const std::size_t plain = plainBytes(piece.data() + from, skip, to);
            to += plain;
            at += plain;
            column += plain;
            if (plain == wordSize - skip) continue;
        }
        const char byte = piece[at++];
        if (plain_[static_cast<unsigned char>(byte)]) {
            *to++ = byte;
            ++column;
        } else if (byte == '\t') {
            const std::size_t blanks = tabWidth - column % tabWidth;
            std::memcpy(to, "        ", tabWidth);  // one move, as the slack leaves room for it
            to += blanks;
            column += blanks;
        } else if (utf8 && static_cast<unsigned char>(byte) >= 0x80) {
            // A character above ASCII stands as it is, in the page's own encoding.
            *to++ = byte;
            if (!continues(byte)) ++column;
        } else {
            const std::string_view shown = pageBytes_[static_cast<unsigned char>(byte)];
            to = std::copy(shown.begin(), shown.end(), to);
            ++column;
        }
    }
    column_ = column;
    return output_.text(static_cast<std::size_t>(to - begin));
}

}  // namespace vantrel
