#include "conversion/OutputShaper.h"

#include "conversion/AnsiFile.h"
#include "conversion/AnsiWriter.h"
#include "conversion/MessageLine.h"
#include "conversion/Sauce.h"
#include "platform/Failure.h"

namespace vantrel {

void OutputShaper::startSource(std::string nameTitle) {
    transcoder_.startSource();
    nameTitle_ = std::move(nameTitle);
    textBytes_ = 0;
}

std::string_view OutputShaper::text(std::string_view line) {
    const std::string_view converted = transcoder_.passesBytes() ? line : transcoder_.convert(line);
    textBytes_ += converted.size();
    const std::optional<Replacement>& first = transcoder_.firstReplacement();
    if (rules_.strict && first) fail(TextReplaced, describe(*first));
    return converted;
}

void OutputShaper::finish(AnsiFile& ansi, std::uint64_t lines) {
    if (!rules_.sauce) return;
    const sauce::Description description{
        rules_.title.value_or(nameTitle_),       rules_.author, rules_.group, rules_.date,
        AnsiWriter::fileSize(lines, textBytes_), lines};
    const std::array<char, sauce::recordSize> record = sauce::record(description);
    ansi.write(std::string_view(&sauce::endOfFile, 1));
    ansi.write(std::string_view(record.data(), record.size()));
}

std::string OutputShaper::replacementReport(std::string_view name) const {
    const std::optional<Replacement>& first = transcoder_.firstReplacement();
    if (!first) return {};
    return messageLine(name, describeWritten(*first, rules_.to)) +
           messageLine(name, describeCount(transcoder_.replaced(), rules_.to));
}

std::string titleFromName(std::string_view name, Encoding encoding) {
    const std::size_t slash = name.find_last_of(encoding == Encoding::Cp437 ? "/\\" : "/");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    std::string title(name);
    if (encoding == Encoding::Utf8) {
        Transcoder transcoder(Encoding::Utf8, Encoding::Cp437);
        transcoder.startSource();
        title = transcoder.convert(name);
    }
    if (title.size() > sauce::titleLength) title.resize(sauce::titleLength);
    return title;
}

}  // namespace vantrel
