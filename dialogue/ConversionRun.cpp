#include "dialogue/ConversionRun.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "console/Screen.h"
#include "console/TextConsole.h"
#include "conversion/EncodingGuess.h"
#include "conversion/FileName.h"
#include "conversion/MessageLine.h"
#include "dialogue/ErrorTrap.h"
#include "dialogue/NamedChannel.h"
#include "dialogue/OpenFiles.h"

namespace vantrel {
namespace {

std::string joined(std::string_view a, std::string_view b) { return std::string(a).append(b); }

}  // namespace

ConversionRun::ConversionRun(const BuildTexts& texts, TextConsole& console, OpenFiles& files,
                             ErrorTrap& trap, OutputRules rules)
    : texts_(texts),
      console_(console),
      files_(files),
      trap_(trap),
      dots_(console),
      shaper_(std::move(rules)),
      conversion_(files.source(), files.ansi(), shaper_) {}

Ending ConversionRun::run() {
    trap_.arm([this] { reportFailure(); });
    return trap_.run([this] { converse(); });
}

void ConversionRun::converse() {
    const int savedRow = console_.cursorRow();

    // The line end on the status row scrolls the text window and leaves the banner in place.
    console_.locate(Screen::statusRow, 1);
    console_.printLine(texts_.banner);
    console_.locate(savedRow, 1);

    console_.printLine(texts_.title);
    console_.printLine(texts_.makerNotice);
    console_.printLine(joined("Support BBS----> ", texts_.supportBoard) + " " +
                       std::string(texts_.supportContact));

    sourceName_ = askName("Name of file to transfer to ANSI");
    targetName_ = askName("Name of file to be created (ANSI)");
    const std::string& targetName = targetName_;

    console_.print(joined("Writing ", targetName));
    conversion_.openSource([this] { files_.openSource(sourceName_); });
    conversion_.openTarget([this] { files_.openTarget(targetName_); });
    // The keyboard and the other devices have no name to give a title.
    const bool device = FileName(sourceName_).device() != FileName::Device::None;
    conversion_.copy(device ? "" : sourceName_, Encoding::Cp437, [this] { dots_.advance(); });
    if (const std::string told =
            conversion_.report(hostText(sourceName_)) + lineEndsNotice() + utf8Notice();
        log_ && !told.empty()) {
        log_(told);
    }

    console_.printLine(" ");
    console_.printLine(joined("Done writing ANSI file - ", targetName));

    // Blanks the banner; both line ends scroll, leaving the cursor on row 24, column 1.
    console_.locate(Screen::statusRow, 1);
    console_.printLine(std::string(static_cast<std::size_t>(texts_.bannerColumns), ' '));
    console_.lineEnd();
}

std::string ConversionRun::askName(std::string_view question) {
    console_.print(question);
    try {
        return console_.readReply(">");
    } catch (const RefusedReply& refused) {
        fail(BadFileName, refused.reason);  // the reply is a file's name
    }
}

// The message is the program's own, spelling included, as users and their scripts know it.
void ConversionRun::reportFailure() {
    console_.printLine(joined("An Error has occoured in ", texts_.programName));
    console_.printLine(joined("Please Call Support BBS---->", texts_.supportContact));
    if (const std::optional<Failure>& failure = trap_.failure(); log_ && failure) {
        const std::string reason = reasonOf(*failure);
        // While the names are asked for, a failure concerns no file.
        log_(conversion_.started()
                 ? messageLine(hostText(conversion_.blamedName(sourceName_, targetName_)), reason) +
                       lineEndsNotice()
                 : messageLine(reason));
    }
}

std::string ConversionRun::lineEndsNotice() const {
    if (!files_.source().heldOnlyLineFeeds()) return {};
    return messageLine(hostText(sourceName_),
                       "Unix line ends (LF) kept inside one line; --line-ends=any gives each line "
                       "its own colour");
}

std::string ConversionRun::utf8Notice() const {
    const FileName name(sourceName_);
    if (!tellUtf8_ || !log_ || shaper_.sourceEncoding() != Encoding::Cp437 ||
        name.device() != FileName::Device::None) {
        return {};
    }
    // A file on a disk only: a pipe's bytes are gone, and opening it again would wait.
    const std::optional<HostFile::Status> status = HostFile::statusOf(name.hostPath());
    if (!status || status->kind != HostFile::Kind::Regular) return {};
    EncodingGuess guess;
    try {
        const ConsoleDevices noConsole{};
        const std::unique_ptr<ByteChannel> channel =
            openNamedChannel(name, HostFile::Access::Read, noConsole);
        std::array<char, 4096> block{};
        for (std::size_t got = 0; (got = channel->read(block.data(), block.size())) != 0;) {
            if (got != ByteChannel::terminalChanged && !guess.feed({block.data(), got})) break;
        }
    } catch (const Failure&) {
        return {};  // it went meanwhile: nothing to tell of it
    }
    if (guess.encoding(true) != Encoding::Utf8) return {};
    return messageLine(hostText(sourceName_),
                       "looks like UTF-8 and was written byte for byte; --from=utf-8 converts it");
}

}  // namespace vantrel
