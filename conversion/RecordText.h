#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/LineSlack.h"
#include "conversion/OutputFormat.h"
#include "conversion/Transcoder.h"

namespace vantrel {

// A piece of text that a BBS package would have read as a code, written another way.
struct CodeReplacement {
    std::uint64_t line = 0;    // from 1
    std::uint64_t column = 0;  // characters from 1
    std::string code;          // the text as it stood
    std::string_view lead;     // what its first byte was written as, in the file's encoding
};

// "line 3, column 7: '|07' would be read as a code, written as '│07'"; the glyph in UTF-8.
std::string describe(const CodeReplacement& replacement, Encoding encoding);

// Where a piece of a record stands when its source line comes in pieces.
struct PiecePlace {
    std::string_view ahead;              // the bytes after the piece in its record, when known
    std::uint64_t charactersBefore = 0;  // the characters of the source line before `line`
    std::size_t column = 0;              // a page's column at the piece's start, from 0
};

// The most leads that a package's and its format's rules have between them (Maximus's six);
// RecordText fails with IllegalFunctionCall on more.
inline constexpr std::size_t mostLeads = 6;

// The text of each record as the format's reader must get it to show it as it stands: for a
// BBS package, its codes written literally (CodeRules); for a page, each character as its
// glyph, tabs expanded and < > & escaped. The text is in `encoding`, the ANSI file's.
class RecordText {
public:
    // `board`: the package's rules, which hold where a lead has a rule of both; none of either
    // with `keepCodes`, so that a code in the text acts.
    RecordText(const FormatCodes& codes, Encoding encoding, CodeRules board = {},
               bool keepCodes = false);

    void startSource();
    // The piece's text for its record: the piece itself, or a text of its own valid until the
    // next call. `line` is the source line the piece is part of, as text in the encoding, or
    // the part of it that holds the piece; `lineNumber` counts from 1.
    SlackText text(SlackText piece, std::string_view line, std::uint64_t lineNumber,
                   const PiecePlace& place = {});
    // The bytes after a lead that tell whether, and how long, a code starts there: what a
    // piece needs to see of the piece after it.
    std::size_t codeReach() const { return leadCount_ == 0 ? 0 : longestCode; }
    // A page's column where the last text ended.
    std::size_t column() const { return column_; }
    // The characters of a text in the encoding.
    std::uint64_t charactersOf(std::string_view text) const;

    // True when text() of the piece is the piece's own bytes: it holds no byte that a package
    // would read as the lead of a code, and for a page, only printable ASCII other than < > &.
    bool standsAsItIs(SlackText piece) const {
        return codes_.page ? plainAscii(piece) : leadCount_ == 0 || !holdsALead(piece);
    }

    // The text of a page's title, given in code page 437.
    std::string pageTitle(std::string_view title);

    const std::optional<CodeReplacement>& firstReplacement() const { return first_; }
    std::uint64_t replaced() const { return replaced_; }

private:
    static constexpr std::size_t longestCode = 64;

    SlackText literal(std::string_view piece, std::string_view line, std::uint64_t lineNumber,
                      const PiecePlace& place);
    SlackText page(std::string_view piece, bool utf8, std::size_t column);

    bool holdsALead(SlackText piece) const;
    static bool plainAscii(SlackText piece);

    const FormatCodes& codes_;
    Encoding encoding_;
    std::array<const CodeRule*, 256> ruleOf_{};  // by lead
    std::array<char, mostLeads> leads_{};
    std::size_t leadCount_ = 0;
    std::size_t mostLeadBytes_ = 1;  // of what a rule writes for its lead
    // A page's text of each byte; a tab is expanded instead.
    std::array<std::string_view, 256> pageBytes_{};
    std::array<bool, 256> plain_{};  // printable ASCII that a page shows as it is
    std::optional<CodeReplacement> first_;
    std::uint64_t replaced_ = 0;
    std::size_t column_ = 0;
    SlackBuffer output_;
};

}  // namespace vantrel
