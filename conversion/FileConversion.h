#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/AnsiFile.h"
#include "conversion/CopyLoop.h"
#include "conversion/OutputShaper.h"
#include "conversion/TextSource.h"
#include "conversion/Transcoder.h"

namespace vantrel {

// What happens to one source, the same for the dialogue and the command line: the source is
// opened, then the ANSI file, then the one copy loop shapes the one into the other and closes
// both, and the shaper tells what it had to change. Each driver opens the files its own way
// (the dialogue's names and devices, the command line's paths and standard streams) and puts
// the target in place its own way; a failure on the way is told with the name of the file it
// concerns.
class FileConversion {
public:
    FileConversion(TextSource& source, AnsiFile& ansi, OutputShaper& shaper)
        : source_(source), ansi_(ansi), shaper_(&shaper) {}

    // The shaper that the copy is to use in place of the one given, as a driver that chooses it
    // by what the open source holds (its encoding) does.
    void shapeWith(OutputShaper& shaper) { shaper_ = &shaper; }

    // Each step runs `open`, which opens its file, and returns what `open` returns.
    template <typename Open>
    decltype(auto) openSource(Open&& open) {
        step_ = Step::OpeningSource;
        return open();
    }
    template <typename Open>
    decltype(auto) openTarget(Open&& open) {
        step_ = Step::OpeningTarget;
        return open();
    }

    // The copy of the open source into the open ANSI file, which closes both. `title` is the
    // source's name in `encoding`, which the shaper makes the title of; empty for a source
    // that has none (standard input, a device). Returns the lines copied.
    template <typename Progress>
    std::uint64_t copy(std::string_view title, Encoding encoding, Progress&& progress) {
        step_ = Step::Copying;
        if (title.empty()) {
            shaper_->startSource("");
        } else {
            shaper_->startNamedSource(title, encoding);
        }
        return copyLines(source_, ansi_, *shaper_, progress);
    }

    // Once both files are closed, the step that puts the written target in place.
    template <typename Finish>
    void finish(Finish&& finish) {
        step_ = Step::Finishing;
        finish();
    }

    // What the shaper has to tell of the source copied, as message lines that name it
    // `sourceName`; empty when it changed nothing.
    std::string report(std::string_view sourceName) const { return shaper_->report(sourceName); }

    // Whether a failure concerns a file: not before the source is opened.
    bool started() const { return step_ != Step::None; }
    // The name that a failure is told with: the file being opened; in the copy, the target's
    // when the host refused the ANSI file's write-out or closing, the source's otherwise (its
    // reading, or what its text holds: a line too long, a character that --strict refuses);
    // the target's once it is being put in place.
    std::string_view blamedName(std::string_view source, std::string_view target) const;

private:
    enum class Step { None, OpeningSource, OpeningTarget, Copying, Finishing };

    TextSource& source_;
    AnsiFile& ansi_;
    OutputShaper* shaper_;
    Step step_ = Step::None;
};

}  // namespace vantrel
