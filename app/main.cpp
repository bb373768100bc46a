// Vantrel's entry: reads the command line and runs the dialogue on the host's screen
// (app/Dialogue.h) or, for a conversion of named files, converts them without a screen. Either
// way the process ends the way the run ended: with its status, or dying of the signal that
// ended it.

#include <unistd.h>

#include <deque>

#include "app/CommandLine.h"
#include "app/CommandLineRun.h"
#include "app/Dialogue.h"
#include "conversion/MessageLine.h"
#include "platform/CommandArguments.h"
#include "platform/Failure.h"
#include "platform/Output.h"
#include "platform/Signals.h"
#include "platform/StandardStreams.h"

namespace vantrel {
namespace {

// The conversion of named files; its exit status, or the signal that ended it.
Ending runCommandLine(const Command& command, int& status) {
    const SignalGuard signals(SignalGuard::Break::Terminates);
    Ending ending = attempt([&] { status = CommandLineRun(command).run(); });
    if (ending.way == Ending::Way::Failed) status = 1;  // out of memory, an internal failure
    return ending;
}

// --help and --version: the text on standard output, or why it could not be written there.
int print(const std::string& text) {
    try {
        writeAll(STDOUT_FILENO, text);
        return 0;
    } catch (const Failure& failure) {
        writeAll(STDERR_FILENO, messageLine(reasonOf(failure)));
        return 1;
    }
}

int usageError(const UsageError& error) {
    writeAll(STDERR_FILENO,
             messageLine(error.message) + "Try 'vantrel --help' for more information.\n");
    return 2;
}

}  // namespace
}  // namespace vantrel

// The host objects are gone, the terminal given back, before the process dies of a signal.
int main(int argc, char** argv) {
    using namespace vantrel;
    prepareStandardStreams();
    Command command;
    std::deque<std::string> matches;  // the names that wildcards stand for, as long as the run
    try {
        command = parseCommandLine(commandArguments(argc, argv));
        expandSourcePatterns(command, matches);
    } catch (const UsageError& error) {
        return usageError(error);
    }
    if (!command.told.empty()) writeAll(STDERR_FILENO, command.told);
    int status = 0;
    Ending ending;
    switch (command.action) {
    case Command::Action::Help: return print(helpText());
    case Command::Action::Version: return print(versionText());
    case Command::Action::Dialogue: ending = runDialogue(command); break;
    case Command::Action::Convert: ending = runCommandLine(command, status); break;
    }
    if (ending.signal != 0) dieOf(ending.signal);
    return status;
}
