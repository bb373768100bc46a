#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/FormatWriter.h"
#include "conversion/LineReader.h"
#include "conversion/LineWrap.h"
#include "conversion/OutputRules.h"
#include "conversion/RecordText.h"
#include "conversion/TabExpander.h"
#include "conversion/Transcoder.h"

namespace vantrel {

class AnsiFile;

// What making a title of a name had to replace: how many characters, and the first.
struct TitleLosses {
    std::uint64_t replaced = 0;
    std::optional<Replacement> first;
};

// Applies the output rules to one source after another: converts the text of each line, breaks
// it into pieces, writes each as a record in the format's codes, and ends the ANSI file with the
// SAUCE record when one is asked for.
class OutputShaper {
public:
    explicit OutputShaper(OutputRules rules);

    // True when every line goes into its record as it is, as without any rule, so that the copy
    // loop need not ask for its text.
    bool passesLines() const {
        return !rules_.sauce && transcoder_.passesBytes() && rules_.format == OutputFormat::Ansi &&
               !tabs_ && !wrap_ && rules_.finalNewline && !rules_.board && !rules_.clear &&
               rules_.page == 0;
    }
    std::uint32_t colourSeed() const { return rules_.seed; }
    Encoding sourceEncoding() const { return rules_.from; }
    Encoding targetEncoding() const { return rules_.to; }
    // Of the last source's replacements, the bytes that were not valid UTF-8.
    std::uint64_t invalidBytes() const { return transcoder_.invalidBytes(); }

    // A new source; nameTitle is the record's or the page's title unless the rules give one.
    void startSource(std::string nameTitle, TitleLosses titleLosses = {});
    // A new source whose name, in `encoding`, gives the title: what the title had to replace
    // is told with the text's replacements and, under the strict rule, fails.
    void startNamedSource(std::string_view name, Encoding encoding);
    void writeHeader(AnsiFile& ansi);
    // The line's records, each in the colour.
    void writeRecords(AnsiFile& ansi, int colourIndex, SlackText line);
    // writeRecords() of a line that comes in pieces, one piece at a time, `last` with its last.
    // What the records need from the next piece is held back (the bytes of the last character,
    // of what may start a code, of a wrapped piece that may grow), so that they are those of the
    // whole line.
    void writePiece(AnsiFile& ansi, int colourIndex, SlackText piece, bool last);
    // After the last of the source's `lines` lines: what the line rules dropped from it, and a
    // count of records that the SAUCE record cannot hold. Under the strict rule, any of them
    // fails, and so do the characters that had to be replaced or written in a near form, with
    // their number ("not written: 3 characters replaced (--strict)").
    void endText(const Dropped& dropped, std::uint64_t lines);
    // The trailer, then the end-of-file byte and the SAUCE record when asked for.
    void writeTrailer(AnsiFile& ansi);

    // What the last source lost, as lines for standard error that name it: where the first near
    // form and the first replacement were and how many of each there were, the first line that
    // near forms made wider and how many were, the NUL bytes dropped,
    // the bytes after a Ctrl+Z that ended the text, the lines beyond the SAUCE record's count.
    // Empty when nothing was lost.
    std::string report(std::string_view name) const;

private:
    bool titleFromTheName() const { return rules_.sauce && !rules_.title; }
    // The piece after what was held back of the one before, in `joined` when anything was.
    static SlackText join(std::string& held, SlackText piece, SlackBuffer& joined);
    void finish(AnsiFile& ansi);

    OutputRules rules_;
    Transcoder transcoder_;
    std::optional<TabExpander> tabs_;
    std::optional<LineWrap> wrap_;
    // No rule but the pieces and the records' text changes a line or counts its columns.
    bool shapesNoText_ = false;
    FormatWriter writer_;
    RecordText recordText_;
    std::string nameTitle_;
    TitleLosses titleLosses_;
    std::uint64_t line_ = 0;
    std::uint64_t rows_ = 0;  // that a viewer draws at the SAUCE record's width
    // The line that comes in pieces, while it does.
    struct LongLine {
        bool open = false;           // a piece of it has come
        std::string heldSource;      // source bytes that wait for the next piece
        std::string held;            // text that waits for the next piece
        std::uint64_t written = 0;   // the characters before `held`
        std::size_t tabColumn = 0;   // where --expand-tabs has got to
        std::size_t pageColumn = 0;  // where a page's record has got to
        std::size_t rowColumn = 0;   // the columns of the record so far, for its rows
    } long_;
    SlackBuffer joinedSource_;
    SlackBuffer joined_;
    std::vector<std::string> dropNotices_;  // the texts of endText's lines
};

// The title a source's name gives: its base name without the last extension ("news" for
// "bulletins/news.txt"), in code page 437, cut to the title's field. `name` is in `encoding`.
// A character without a form and a control code become '?', counted in `losses` when given.
std::string titleFromName(std::string_view name, Encoding encoding, TitleLosses* losses = nullptr);

}  // namespace vantrel
