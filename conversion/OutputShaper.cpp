#include "conversion/OutputShaper.h"

#include <algorithm>
#include <cstring>

#include "conversion/AnsiFile.h"
#include "conversion/MessageLine.h"
#include "conversion/Sauce.h"
#include "platform/Failure.h"
#include "text/CodePage437.h"

namespace vantrel {

namespace {

constexpr std::string_view titleField = "SAUCE title";

// The package's clear-screen and pause codes, else the format's.
std::string_view clearOf(const OutputRules& rules) {
    return rules.board ? rowOf(*rules.board).clear : codesOf(rules.format).clear;
}
std::string_view pauseOf(const OutputRules& rules) {
    return rules.board ? rowOf(*rules.board).pause : codesOf(rules.format).pause;
}

// The column after a piece of text that starts at `column`. The text is code page 437, as a
// SAUCE record describes only such a file: a byte a column, and a tab the blanks up to the next
// multiple of 8, as for --wrap.
std::size_t columnAfter(std::string_view piece, std::size_t column) {
    constexpr std::size_t tabWidth = 8;
    if (std::memchr(piece.data(), '\t', piece.size()) == nullptr) return column + piece.size();
    for (const char byte : piece) column += byte == '\t' ? tabWidth - column % tabWidth : 1;
    return column;
}

// The rows a viewer draws a record of so many columns in at the record's width: one for each
// time it fills the width, and one for an empty record.
std::uint64_t rowsOf(std::size_t columns) {
    return std::max<std::uint64_t>(1, (columns + sauce::columns - 1) / sauce::columns);
}

std::string titleColumn(const Replacement& replacement) {
    return std::string(titleField) + ", column " + std::to_string(replacement.column) + ": " +
           describeWhat(replacement);
}

// Told apart from the notices of a file that is written: this one is not.
[[noreturn]] void refuseStrictly(const std::string& what) {
    fail(TextReplaced, "not written: " + what + " (--strict)");
}

}  // namespace

OutputShaper::OutputShaper(OutputRules rules)
    : rules_(std::move(rules)),
      transcoder_(rules_.from, rules_.to, rules_.nearForms),
      writer_(codesOf(rules_.format), rules_.finalNewline,
              rules_.clear ? clearOf(rules_) : std::string_view{}, pauseOf(rules_), rules_.page),
      recordText_(codesOf(rules_.format), rules_.to,
                  rules_.board ? rowOf(*rules_.board).codes : CodeRules{}, rules_.keepCodes) {
    if (rules_.expandTabs != 0) tabs_.emplace(rules_.expandTabs, rules_.to);
    if (rules_.wrap != 0) wrap_.emplace(rules_.wrap, rules_.to);
    shapesNoText_ = transcoder_.passesBytes() && !tabs_ && !rules_.sauce;
}

void OutputShaper::startSource(std::string nameTitle, TitleLosses titleLosses) {
    transcoder_.startSource();
    recordText_.startSource();
    nameTitle_ = std::move(nameTitle);
    titleLosses_ = titleLosses;
    line_ = 0;
    rows_ = 0;
    long_.open = false;
    long_.heldSource.clear();
    long_.held.clear();
    dropNotices_.clear();
    if (rules_.strict && titleFromTheName() && titleLosses_.first) {
        refuseStrictly(titleColumn(*titleLosses_.first));
    }
}

void OutputShaper::startNamedSource(std::string_view name, Encoding encoding) {
    TitleLosses losses;
    std::string title = titleFromName(name, encoding, &losses);
    startSource(std::move(title), losses);
}

void OutputShaper::writeHeader(AnsiFile& ansi) {
    writer_.writeHeader(ansi, recordText_.pageTitle(rules_.title.value_or(nameTitle_)));
}

SlackText OutputShaper::join(std::string& held, SlackText piece, SlackBuffer& joined) {
    if (held.empty()) return piece;
    char* to = joined.room(held.size() + piece.size());
    to = std::copy(held.begin(), held.end(), to);
    std::copy_n(piece.data(), piece.size(), to);
    const SlackText text = joined.text(held.size() + piece.size());
    held.clear();
    return text;
}

void OutputShaper::writePiece(AnsiFile& ansi, int colourIndex, SlackText piece, bool last) {
    if (!long_.open) {
        ++line_;
        long_.open = true;
        long_.written = long_.tabColumn = long_.pageColumn = long_.rowColumn = 0;
        if (!wrap_) writer_.startRecord(ansi, colourIndex);
    }
    SlackText text = piece;
    if (!transcoder_.passesBytes()) {
        // A UTF-8 source's last character waits for the next piece, as it may be cut short;
        // so does an ASCII letter before it, which a mark may join.
        const SlackText source = join(long_.heldSource, piece, joinedSource_);
        std::size_t cut = source.size();
        const auto byte = [&](std::size_t at) {
            return static_cast<unsigned char>(source.data()[at]);
        };
        for (std::size_t back = 1; !last && rules_.from == Encoding::Utf8 &&
                                   back <= std::min<std::size_t>(4, source.size());
             ++back) {
            if ((byte(source.size() - back) & 0xC0) == 0x80) continue;
            cut = source.size() - back;
            if (byte(cut) >= 0x80 && cut > 0 && byte(cut - 1) < 0x80) --cut;
            break;
        }
        long_.heldSource.assign(source.view().substr(cut));
        text = transcoder_.convert(source.substr(0, cut), !last);
    }
    if (tabs_) {
        text = tabs_->expand(text, long_.tabColumn);
        long_.tabColumn += tabs_->columnsOf(text);
    }
    const SlackText line = join(long_.held, text, joined_);
    if (wrap_) {
        // Each piece that the wrap has settled is a record; the last may still grow.
        for (std::size_t start = 0;;) {
            const std::size_t end = wrap_->pieceEnd(line, start);
            if (end == line.size() && !last) {
                long_.written += recordText_.charactersOf(line.view().substr(0, start));
                long_.held.assign(line.view().substr(start));
                return;
            }
            const SlackText record = line.substr(start, end - start);
            if (rules_.sauce) rows_ += rowsOf(columnAfter(record, 0));
            writer_.writeRecord(ansi, colourIndex,
                                recordText_.text(record, line, line_, {{}, long_.written, 0}));
            if (end == line.size()) break;
            start = end;
        }
    } else {
        // One record, whose text goes out as it comes but for what may start a code.
        const std::size_t cut =
            last ? line.size() : line.size() - std::min(line.size(), recordText_.codeReach());
        const std::string_view ahead = line.view().substr(cut);
        const SlackText settled = line.substr(0, cut);
        long_.rowColumn = columnAfter(settled, long_.rowColumn);
        writer_.writeText(
            ansi, recordText_.text(settled, line, line_, {ahead, long_.written, long_.pageColumn}));
        long_.written += recordText_.charactersOf(settled);
        long_.pageColumn = recordText_.column();
        long_.held.assign(ahead);
        if (last) {
            if (rules_.sauce) rows_ += rowsOf(long_.rowColumn);
            writer_.endRecord(ansi);
        }
    }
    if (last) long_.open = false;
}

void OutputShaper::writeRecords(AnsiFile& ansi, int colourIndex, SlackText line) {
    ++line_;
    // Most lines need no shaping at all: such a line is its own record, found without the
    // search of its pieces or a copy of its text, as the way below would write it.
    if (shapesNoText_ && (!wrap_ || wrap_->plainlyFits(line)) && recordText_.standsAsItIs(line)) {
        writer_.writeRecord(ansi, colourIndex, line);
        return;
    }
    SlackText text = transcoder_.passesBytes() ? line : transcoder_.convert(line);
    if (tabs_) text = tabs_->expand(text);
    // With the tabs expanded a code page 437 text is a column a byte, so what is left of it fits
    // when it has no more bytes than the wrap has columns, the most lines, found at once.
    const bool byteColumns = tabs_ && rules_.to == Encoding::Cp437;
    // One place writes every piece, so that it is inlined.
    for (std::size_t start = 0;;) {
        const bool fits = !wrap_ || (byteColumns && text.size() - start <= rules_.wrap);
        const std::size_t end = fits ? text.size() : wrap_->pieceEnd(text, start);
        const SlackText piece = text.substr(start, end - start);
        if (rules_.sauce) rows_ += rowsOf(columnAfter(piece, 0));
        writer_.writeRecord(ansi, colourIndex, recordText_.text(piece, text, line_));
        if (end == text.size()) return;
        start = end;
    }
}

void OutputShaper::endText(const Dropped& dropped, std::uint64_t lines) {
    if (const std::uint64_t nuls = dropped.nulBytes; nuls > 0) {
        dropNotices_.push_back(std::to_string(nuls) + (nuls == 1 ? " NUL byte" : " NUL bytes") +
                               " dropped");
    }
    if (const std::uint64_t after = dropped.bytesAfterCtrlZ; after > 0) {
        dropNotices_.push_back("the text ends at a Ctrl+Z on line " +
                               std::to_string(lines + (dropped.ctrlZBeforeALine ? 1 : 0)) + "; " +
                               std::to_string(after) + (after == 1 ? " byte" : " bytes") +
                               " after it not converted");
    }
    if (const std::uint64_t rows = rows_; rules_.sauce && rows > sauce::mostLines) {
        dropNotices_.push_back(std::to_string(rows) + " lines; the SAUCE record says " +
                               std::to_string(sauce::mostLines));
    }
    if (!rules_.strict) return;
    // Counted to the end, so that the failure tells how many.
    if (const std::uint64_t lost = transcoder_.replaced() + transcoder_.nearForms(); lost > 0) {
        refuseStrictly(std::to_string(lost) +
                       (lost == 1 ? " character replaced" : " characters replaced"));
    }
    if (!dropNotices_.empty()) refuseStrictly(dropNotices_.front());
}

void OutputShaper::writeTrailer(AnsiFile& ansi) {
    writer_.writeTrailer(ansi);
    finish(ansi);
}

void OutputShaper::finish(AnsiFile& ansi) {
    if (!rules_.sauce) return;
    if (const std::uint64_t bytes = writer_.size(); bytes > sauce::mostBytes) {
        dropNotices_.push_back(std::to_string(bytes) + " bytes; the SAUCE record says " +
                               std::to_string(sauce::mostBytes));
        if (rules_.strict) refuseStrictly(dropNotices_.back());
    }
    const sauce::Description description{rules_.title.value_or(nameTitle_),
                                         rules_.author,
                                         rules_.group,
                                         rules_.date,
                                         writer_.size(),
                                         rows_,
                                         rules_.comments.size(),
                                         rules_.font,
                                         rules_.letterSpacing,
                                         rules_.aspect,
                                         codesOf(rules_.format).fileType};
    const std::array<char, sauce::recordSize> record = sauce::record(description);
    ansi.write(std::string_view(&sauce::endOfFile, 1));
    ansi.write(sauce::commentBlock(rules_.comments));
    ansi.write(std::string_view(record.data(), record.size()));
}

std::string OutputShaper::report(std::string_view name) const {
    std::string report;
    if (const std::optional<Replacement>& first = titleLosses_.first; first && titleFromTheName()) {
        report += messageLine(name, titleColumn(*first) + ", written as '?'");
        report += messageLine(name, std::string(titleField) + ": " +
                                        describeCount(titleLosses_.replaced, Encoding::Cp437));
    }
    if (const std::optional<Replacement>& first = transcoder_.firstNearForm()) {
        report += messageLine(name, describeWritten(*first, rules_.to));
        report += messageLine(name, describeNearFormCount(transcoder_.nearForms()));
    }
    if (const std::optional<Widening>& first = transcoder_.firstWidening()) {
        report += messageLine(name, describe(*first));
        report += messageLine(name, describeWidenedCount(transcoder_.widenedLines()));
    }
    if (const std::optional<Replacement>& first = transcoder_.firstReplacement()) {
        report += messageLine(name, describeWritten(*first, rules_.to));
        report += messageLine(name, describeCount(transcoder_.replaced(), rules_.to));
    }
    if (const std::optional<CodeReplacement>& first = recordText_.firstReplacement()) {
        const std::uint64_t count = recordText_.replaced();
        report += messageLine(name, describe(*first, rules_.to));
        report += messageLine(name, std::to_string(count) +
                                        (count == 1 ? " text that would be read as a code"
                                                    : " texts that would be read as codes") +
                                        " written another way");
    }
    for (const std::string& notice : dropNotices_) report += messageLine(name, notice);
    return report;
}

std::string titleFromName(std::string_view name, Encoding encoding, TitleLosses* losses) {
    const std::size_t slash = name.find_last_of(encoding == Encoding::Cp437 ? "/\\" : "/");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    std::string title(name);
    TitleLosses found;
    // ASCII is the same in both: most names need no transcoder, nor its table.
    const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (encoding == Encoding::Utf8 && !std::ranges::all_of(name, ascii)) {
        Transcoder transcoder(Encoding::Utf8, Encoding::Cp437);
        transcoder.startSource();
        title = transcoder.convert(name);
        found = {transcoder.replaced(), transcoder.firstReplacement()};
    }
    // One byte a character now, so a byte's place is its column.
    for (std::size_t at = 0; at < title.size(); ++at) {
        const auto byte = static_cast<unsigned char>(title[at]);
        if (!cp437::isControl(byte)) continue;
        title[at] = '?';
        if (!found.first || found.first->column > at + 1) {
            found.first = Replacement{1, at + 1, Replacement::Reason::ControlCode, byte, 0};
        }
        ++found.replaced;
    }
    if (title.size() > sauce::titleLength) title.resize(sauce::titleLength);
    if (losses != nullptr) *losses = found;
    return title;
}

}  // namespace vantrel
