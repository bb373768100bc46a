#include "app/Dialogue.h"

#include <unistd.h>

#include <optional>

#include "BuildSettings.h"
#include "console/TextConsole.h"
#include "conversion/MessageLine.h"
#include "dialogue/ConversionRun.h"
#include "dialogue/ErrorTrap.h"
#include "dialogue/OpenFiles.h"
#include "platform/Failure.h"
#include "platform/Output.h"
#include "platform/Signals.h"

namespace vantrel {
namespace {

ConsoleDevices wireDevices(TextConsole& console) {
    return {
        .writeScreen = [&console](std::string_view bytes) { console.writeBytes(bytes); },
        .showScreen = [&console] { console.flush(); },
        .readKeyboard = [&console] { return console.readRawByte(); },
        .writeConsole = [&console](std::string_view bytes) { console.writeThrough(bytes); },
    };
}

// A line to standard error; one that cannot be written there is lost, and the run goes on.
void logError(std::string_view line) {
    try {
        writeAll(STDERR_FILENO, line);
    } catch (const Failure&) {
    }
}

}  // namespace

Ending runDialogue(const Command& command) {
    const SignalGuard signals;
    // The screen cannot tell that it cannot be written (standard output closed, a full disk):
    // its first failure is told on standard error once the run has ended, in place of the
    // failures it brings about.
    std::optional<Failure> screenFailure;
    const Display::Output output = [&screenFailure](std::string_view bytes) {
        try {
            writeAll(STDOUT_FILENO, bytes);
        } catch (const Failure& failure) {
            if (!screenFailure) screenFailure = failure;
            throw;
        }
    };
    const std::unique_ptr<DialogueHost> host = DialogueHost::open(output);
    TextConsole console(host->display(), host->keyboard(), host->startRow(), host->startColumn());
    const ConsoleDevices devices = wireDevices(console);
    OpenFiles files(devices);
    files.source().setLineEnds(command.lineEnds.value_or(LineEnds::Dos));
    ErrorTrap trap(console, files, host->keyboard(), host->interactive());
    ConversionRun run(settings::texts, console, files, trap, command.output);
    if (!host->errorsShowOnTheScreen()) {
        run.logFailuresTo([&screenFailure](std::string_view line) {
            if (!screenFailure) logError(line);
        });
        if (!command.fromGiven) run.tellUtf8Sources();
    }
    Ending ending = run.run();
    if (screenFailure) {
        logError(messageLine("the screen cannot be written to standard output: " +
                             hostReasonOf(*screenFailure)));
    }
    return ending;
}

}  // namespace vantrel
