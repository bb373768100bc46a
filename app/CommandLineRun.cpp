#include "app/CommandLineRun.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <numeric>
#include <span>
#include <thread>
#include <unordered_set>

#include "app/TargetName.h"
#include "conversion/Boards.h"
#include "conversion/MessageLine.h"
#include "conversion/OutputFormat.h"
#include "platform/Failure.h"
#include "platform/HostFile.h"
#include "platform/InterruptibleThread.h"
#include "platform/Output.h"
#include "platform/Signals.h"
#include "platform/StandardTerminal.h"
#include "platform/SystemError.h"

namespace vantrel {
namespace {

// The package's naming where the file is in its format, else the format's extension; in the
// package's capitals either way.
TargetNaming namingOf(const OutputRules& output) {
    TargetNaming naming{codesOf(output.format).extension};
    if (!output.board) return naming;
    const BoardRow& row = rowOf(*output.board);
    if (row.format == output.format) naming.extension = row.extension;
    naming.capitals = row.capitals;
    return naming;
}

std::string targetFor(const Command& command, std::string_view source) {
    const TargetNaming naming = namingOf(command.output);
    if (command.targetDirectory) return targetNameIn(*command.targetDirectory, source, naming);
    if (command.names.size() == 2) return std::string(command.names[1]);
    return source == "-" ? "-" : defaultTargetName(source, naming);
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether two stems name one target: in capitals, stems that differ only in case do.
bool sameStem(std::string_view a, std::string_view b, bool capitals) {
    if (!capitals) return a == b;
    return std::ranges::equal(a, b, {}, upper, upper);
}
bool stemBefore(std::string_view a, std::string_view b, bool capitals) {
    if (!capitals) return a < b;
    return std::ranges::lexicographical_compare(a, b, {}, upper, upper);
}

// For each source, the last source before it that gives the same target name in a target
// directory, or itself: the sources in the order of their stems, which alone tell those names
// apart. No copy of a name is made.
std::vector<std::uint32_t> previousWithTheSameTarget(std::span<const std::string_view> sources,
                                                     bool capitals) {
    std::vector<std::uint32_t> order(sources.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, [&](std::uint32_t i, std::uint32_t j) {
        return stemBefore(targetStem(sources[i]), targetStem(sources[j]), capitals);
    });
    std::vector<std::uint32_t> previous(sources.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const bool same = k > 0 && sameStem(targetStem(sources[order[k]]),
                                            targetStem(sources[order[k - 1]]), capitals);
        previous[order[k]] = same ? order[k - 1] : order[k];
    }
    return previous;
}

// How many jobs convert the sources: as asked, or two (one on a single processor); never more
// than there are sources, nor than the open files allowed can serve. Two by default, as more
// gain nothing on a folder of small sources: the host makes new files in one folder one at a
// time. With -i one, so that the user is asked of one target at a time, in the order of the
// sources.
unsigned jobCount(const Command& command, std::size_t sources) {
    if (sources == 1 || command.existing == Command::Existing::Ask) return 1;
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t wanted =
        std::min<std::size_t>(command.jobs.value_or(std::min(processors, 2u)), sources);
    // A job holds up to three files open at once (its source, the file it writes, that file's
    // folder when it is synced), and one more is kept for changes of those; the run keeps a
    // few of its own (the terminal, standard output).
    constexpr std::size_t perJob = 4;
    constexpr std::size_t ownFiles = 8;
    const std::size_t left = HostFile::descriptorsLeft(wanted * perJob + ownFiles);
    const std::size_t served = left > ownFiles ? (left - ownFiles) / perJob : 0;
    return static_cast<unsigned>(std::max<std::size_t>(1, std::min(served, wanted)));
}

// A line to standard error, with the progress line taken off first. Standard error that cannot
// be written loses the text, not the run: the status tells.
void tellNow(std::optional<ProgressLine>& progress, std::string_view text) {
    try {
        if (progress) progress->erase();
        writeAll(STDERR_FILENO, text);
    } catch (const Failure&) {
    }
}

// Whether the user lets the target be replaced, asked on the terminal whatever the standard
// streams are: an answer that begins with y or Y, as cp -i takes it. With no terminal to ask on,
// no.
bool userLetsReplace(const std::string& targetName) {
    try {
        HostFile output =
            HostFile::open(std::string(terminal::userOutput), HostFile::Access::Write);
        HostFile input = HostFile::open(std::string(terminal::userInput), HostFile::Access::Read);
        output.write(std::string(messagePrefix) + "replace " + quotedName(targetName) + "? ");
        char answer = '\0';
        for (char c = '\0'; input.read(&c, 1) == 1 && c != '\n';) {
            if (answer == '\0' && c != ' ' && c != '\t') answer = c;
        }
        return answer == 'y' || answer == 'Y';
    } catch (const Failure&) {
        return false;
    }
}

// Tells everything at once: the conversions run one after another.
class ToldAtOnce final : public ConversionReport {
public:
    explicit ToldAtOnce(std::optional<ProgressLine>& progress) : progress_(progress) {}

    void tell(std::string_view text) override { tellNow(progress_, text); }
    void opened(std::string_view name, std::optional<std::uint64_t> size) override {
        if (progress_) progress_->startFile(name, size);
    }
    void read(std::uint64_t bytes) override {
        if (progress_) progress_->update(bytes, ProgressLine::Clock::now());
    }
    bool mayReplace(const std::string& targetName) override {
        tellNow(progress_, "");  // the progress line taken off for the question
        return userLetsReplace(targetName);
    }

private:
    std::optional<ProgressLine>& progress_;
};

}  // namespace

// The sources converted by several jobs at once, each on a thread of its own, which takes the
// next source by its number whenever it is done with one. Nothing passes between the threads
// under a lock: a job publishes what it finds of its source's files and, once done, what the
// source tells, through the source's slot, and a thread waits only for a source it cannot do
// without, woken by the job that ends that one. A source waits for an earlier one that may
// touch the same file: one with the same target name, a target that is a link (which may lead
// anywhere), a file that the other writes or reads, or a source not found yet (which may be a
// target still to be written). This thread tells the slots in the order of the sources; the jobs
// take no source more than `window_` places ahead of the first one not yet told, so memory stays
// flat however many sources there are.
class CommandLineRun::Jobs {
public:
    Jobs(CommandLineRun& run, unsigned count)
        : run_(run),
          window_(ahead * count),
          slots_(std::make_unique<Slot[]>(2 * window_)),
          interruptible_(count) {
        threads_.reserve(count);
    }
    // Ends every job that still runs.
    ~Jobs() { endAll(); }
    Jobs(const Jobs&) = delete;
    Jobs& operator=(const Jobs&) = delete;

    // The status. Once every job has ended, rethrows what ended one (a signal, an internal
    // failure), after telling, in order, what every source that ended told.
    int run();

private:
    static constexpr std::size_t ahead = 32;  // places ahead, for each job
    static constexpr std::uint64_t unsized = ~std::uint64_t{0};
    static constexpr std::size_t nobody = ~std::size_t{0};

    // A slot's stamp tells which source it holds and how far that one has come. The slot of
    // source k holds source k + 2 * window_ next, which can be taken only once this thread has
    // told every source up to k + window_: by then no job looks at source k any more.
    enum class Phase : std::uint64_t { Known = 1, Done = 2 };
    static std::uint64_t stamp(std::size_t source, Phase phase) {
        return 4 * std::uint64_t{source} + static_cast<std::uint64_t>(phase);
    }

    // What tells whether a source waits for an earlier one: its files as they are before it
    // starts, links followed.
    struct Files {
        bool sourceFound = true;
        std::optional<HostFile::Identity> source;
        HostFile::Entry target;
    };

    struct Slot {
        std::atomic<std::uint64_t> stamp{0};
        Files files;                        // set before Known
        Outcome outcome = Outcome::Failed;  // set before Done
        // The lines for standard error, which this thread may take while the job adds to them.
        std::mutex textMutex;
        std::string text;
        std::size_t told = 0;                      // how much of them this thread has told
        std::atomic<std::uint64_t> size{unsized};  // of a regular file, once open
        std::atomic<bool> opened{false};           // set after the size
        std::atomic<std::uint64_t> bytesRead{0};
    };

    // What a job tells goes into its source's slot.
    class SlotReport final : public ConversionReport {
    public:
        explicit SlotReport(Slot& slot) : slot_(slot) {}

        void tell(std::string_view text) override {
            const std::scoped_lock lock(slot_.textMutex);
            slot_.text.append(text);
        }
        void opened(std::string_view /*name*/, std::optional<std::uint64_t> size) override {
            slot_.size.store(size.value_or(unsized), std::memory_order_relaxed);
            slot_.opened.store(true, std::memory_order_release);
        }
        void read(std::uint64_t bytes) override {
            slot_.bytesRead.store(bytes, std::memory_order_relaxed);
        }
        // Not asked: with -i one job converts the sources (jobCount).
        bool mayReplace(const std::string& targetName) override {
            return userLetsReplace(targetName);
        }

    private:
        Slot& slot_;
    };

    Slot& slotOf(std::size_t source) { return slots_[source % (2 * window_)]; }
    bool reached(std::size_t source, Phase phase) {
        return slotOf(source).stamp.load() >= stamp(source, phase);
    }
    // What job number `job` does on its thread.
    void work(unsigned job);
    Files filesOf(std::size_t source) const;
    // Finds what decides the source's waits, and publishes it in the source's slot.
    Slot& take(std::size_t source);
    // Waits for each earlier source that may touch the same file as this one; false when the
    // run stops first.
    bool awaitEarlier(std::size_t source);
    bool touchTheSameFile(std::size_t earlier, const Files& before, std::size_t source,
                          const Files& files) const;
    // Marks the source done and wakes whoever waits for it.
    void finish(std::size_t source);
    // Waits until `ready` holds or the run stops; false when it stops.
    template <typename Ready>
    bool awaitJobs(Ready ready);
    // Wakes the jobs that wait, if any.
    void wakeJobs();
    // Follows the jobs until every source is told or a job has ended the run, telling what
    // each source tells in order and showing the progress of the first one not yet told.
    void follow();
    // Waits for the sources after the first one not yet told to end, a tick at most.
    void awaitTelling(std::size_t head);
    // Takes, in the order of the sources, what can be told.
    std::string collect(int& finishedFiles);
    // Once no job runs: what every source that ended after the first one not told told.
    std::string collectRest();
    // Makes every job stop at its next wait, and wakes the threads that wait.
    void stop();
    // Stops every job, cutting short what each waits for, and waits for the threads to end.
    void endAll();

    CommandLineRun& run_;
    const std::size_t window_;
    std::unique_ptr<Slot[]> slots_;
    std::atomic<std::size_t> next_{0};     // the next source to take
    std::atomic<std::size_t> head_{0};     // the first source not yet told whole
    std::atomic<std::size_t> allDone_{0};  // a source before which every one has ended
    std::atomic<bool> stopping_{false};
    int status_ = 0;

    // The jobs' rare waits: for an earlier source, or for this thread to tell more.
    std::mutex mutex_;
    std::condition_variable forJobs_;
    std::atomic<unsigned> waiting_{0};  // how many jobs wait, or are about to
    // This thread's waits, for the job that ends `awaited_`.
    std::mutex tellingMutex_;
    std::condition_variable forTelling_;
    std::atomic<std::size_t> awaited_{nobody};

    // Guarded by mutex_.
    std::exception_ptr ended_;  // what ended a job first
    int signal_ = 0;            // the terminating signal that ended the run, once known
    std::vector<const InterruptibleThread*> interruptible_;  // of the jobs that run
    unsigned jobsEnded_ = 0;

    std::vector<std::thread> threads_;
};

int CommandLineRun::Jobs::run() {
    for (unsigned job = 0; job < interruptible_.size(); ++job) {
        threads_.emplace_back([this, job] { work(job); });
    }
    try {
        follow();
    } catch (const Terminated& terminated) {
        // Told to this thread: every job ends by it too.
        const std::scoped_lock lock(mutex_);
        signal_ = terminated.signal;
    }
    endAll();
    tellNow(run_.progress_, collectRest());
    if (ended_) std::rethrow_exception(ended_);
    throwIfSignalled();
    return status_;
}

void CommandLineRun::Jobs::work(unsigned job) {
    const InterruptibleThread self;
    {
        const std::scoped_lock lock(mutex_);
        interruptible_[job] = &self;
    }
    try {
        ConversionJob conversion(run_.command_);
        for (;;) {
            const std::size_t i = next_.fetch_add(1);
            if (i >= run_.sources_ || !awaitJobs([&] { return i < head_.load() + window_; })) {
                break;
            }
            Slot& slot = take(i);
            if (!awaitEarlier(i)) break;
            SlotReport report(slot);
            slot.outcome = run_.convertSource(conversion, i, report);
            finish(i);
        }
    } catch (...) {
        {
            const std::scoped_lock lock(mutex_);
            try {
                throw;
            } catch (const Terminated& terminated) {
                signal_ = terminated.signal;
            } catch (...) {
            }
            if (!ended_) ended_ = std::current_exception();
        }
        stop();
    }
    {
        const std::scoped_lock lock(mutex_);
        interruptible_[job] = nullptr;
        ++jobsEnded_;
    }
    forJobs_.notify_all();
}

CommandLineRun::Jobs::Files CommandLineRun::Jobs::filesOf(std::size_t source) const {
    const std::string_view name = run_.command_.names[source];
    const std::string target = targetFor(run_.command_, name);
    Files files;
    if (name != "-") {
        files.source = HostFile::identityOf(std::string(name));
        files.sourceFound = files.source.has_value();
    }
    if (target != "-") files.target = HostFile::entryOf(target);
    return files;
}

CommandLineRun::Jobs::Slot& CommandLineRun::Jobs::take(std::size_t source) {
    Slot& slot = slotOf(source);
    slot.files = filesOf(source);
    slot.outcome = Outcome::Failed;
    {
        const std::scoped_lock lock(slot.textMutex);
        slot.text.clear();
    }
    slot.told = 0;
    slot.size.store(unsized, std::memory_order_relaxed);
    slot.opened.store(false, std::memory_order_relaxed);
    slot.bytesRead.store(0, std::memory_order_relaxed);
    slot.stamp.store(stamp(source, Phase::Known));
    return slot;
}

bool CommandLineRun::Jobs::awaitEarlier(std::size_t source) {
    const Files& files = slotOf(source).files;
    for (std::size_t k = std::max(allDone_.load(), head_.load()); k < source; ++k) {
        if (reached(k, Phase::Done)) continue;
        // An earlier source whose job has not yet published its files, in the host's calls
        // still, is looked at here rather than waited for: it has not started.
        const bool known = reached(k, Phase::Known);
        const Files found = known ? Files{} : filesOf(k);
        if (touchTheSameFile(k, known ? slotOf(k).files : found, source, files) &&
            !awaitJobs([&] { return reached(k, Phase::Done); })) {
            return false;
        }
    }
    return true;
}

bool CommandLineRun::Jobs::touchTheSameFile(std::size_t earlier, const Files& before,
                                            std::size_t source, const Files& files) const {
    const std::optional<HostFile::Identity>& written = before.target.identity;
    return run_.previous_[source] == earlier || before.target.link || files.target.link ||
           !files.sourceFound ||
           (written && (written == files.target.identity || written == files.source)) ||
           (before.source && before.source == files.target.identity);
}

void CommandLineRun::Jobs::finish(std::size_t source) {
    slotOf(source).stamp.store(stamp(source, Phase::Done));
    // The jobs that end at once move the mark on together: the last to end sees the others.
    std::size_t done = allDone_.load();
    while (done < run_.sources_ && reached(done, Phase::Done)) {
        if (allDone_.compare_exchange_weak(done, done + 1)) ++done;
    }
    wakeJobs();
    if (awaited_.load() == source) {
        { const std::scoped_lock lock(tellingMutex_); }
        forTelling_.notify_one();
    }
}

template <typename Ready>
bool CommandLineRun::Jobs::awaitJobs(Ready ready) {
    if (!ready()) {
        std::unique_lock lock(mutex_);
        // Counted before the last look, so that a job that then makes it hold sees the wait.
        waiting_.fetch_add(1);
        forJobs_.wait(lock, [&] { return stopping_.load() || ready(); });
        waiting_.fetch_sub(1);
    }
    return !stopping_.load();
}

void CommandLineRun::Jobs::wakeJobs() {
    if (waiting_.load() == 0) return;
    // Taken once, so that a job between its last look and its wait is in the wait.
    { const std::scoped_lock lock(mutex_); }
    forJobs_.notify_all();
}

void CommandLineRun::Jobs::follow() {
    std::optional<ProgressLine>& progress = run_.progress_;
    std::size_t shown = run_.sources_;  // the source that the progress line shows
    for (;;) {
        int finishedFiles = 0;
        const std::string text = collect(finishedFiles);
        const std::size_t head = head_.load();
        const bool over = head == run_.sources_ || stopping_.load();
        std::optional<std::uint64_t> size;
        std::uint64_t bytesRead = 0;
        bool opened = false;
        if (!over && reached(head, Phase::Known)) {
            Slot& slot = slotOf(head);
            opened = slot.opened.load(std::memory_order_acquire);
            if (const std::uint64_t known = slot.size; opened && known != unsized) size = known;
            bytesRead = slot.bytesRead.load(std::memory_order_relaxed);
        }

        if (!text.empty()) tellNow(progress, text);
        if (progress) {
            for (; finishedFiles > 0; --finishedFiles) progress->finishFile();
            if (opened && shown != head) progress->startFile(run_.command_.names[head], size);
            if (opened) progress->update(bytesRead, ProgressLine::Clock::now());
        }
        if (opened) shown = head;
        throwIfSignalled();
        if (over) return;
        awaitTelling(head);
    }
}

void CommandLineRun::Jobs::awaitTelling(std::size_t head) {
    // Often enough for the progress line, and for a signal told to this thread to be seen at
    // once: a wait for the jobs is not cut short by one.
    constexpr auto tick = std::chrono::milliseconds(20);
    // Told in bulk: woken when the source half a window ahead ends, which frees half the
    // window, or, once it has, when the first one does.
    std::size_t awaited = std::min(head + window_ / 2, run_.sources_ - 1);
    if (reached(awaited, Phase::Done)) awaited = head;
    std::unique_lock lock(tellingMutex_);
    awaited_.store(awaited);
    forTelling_.wait_for(lock, tick,
                         [&] { return stopping_.load() || reached(awaited, Phase::Done); });
    awaited_.store(nobody);
}

std::string CommandLineRun::Jobs::collect(int& finishedFiles) {
    std::string text;
    std::size_t head = head_.load();
    for (; head < run_.sources_ && reached(head, Phase::Known); ++head) {
        Slot& slot = slotOf(head);
        const bool done = reached(head, Phase::Done);
        {
            const std::scoped_lock lock(slot.textMutex);
            text.append(slot.text, slot.told);
            slot.told = slot.text.size();
        }
        if (!done) break;
        if (failed(slot.outcome)) status_ = 1;
        if (slot.outcome != Outcome::Refused) ++finishedFiles;
    }
    if (head != head_.load()) {
        head_.store(head);
        wakeJobs();  // they may take sources further ahead
    }
    return text;
}

std::string CommandLineRun::Jobs::collectRest() {
    int finishedFiles = 0;
    std::string text = collect(finishedFiles);
    const std::size_t head = head_.load();
    for (std::size_t k = head + 1; k < std::min(run_.sources_, head + window_); ++k) {
        if (reached(k, Phase::Done)) text.append(slotOf(k).text);
    }
    return text;
}

void CommandLineRun::Jobs::stop() {
    stopping_.store(true);
    { const std::scoped_lock lock(mutex_); }
    forJobs_.notify_all();
    { const std::scoped_lock lock(tellingMutex_); }
    forTelling_.notify_all();
}

void CommandLineRun::Jobs::endAll() {
    stop();
    std::unique_lock lock(mutex_);
    // A job may be just about to wait when it is cut short: again, until every one has ended.
    constexpr auto again = std::chrono::milliseconds(10);
    while (jobsEnded_ < threads_.size()) {
        if (signal_ != 0) {
            for (const InterruptibleThread* thread : interruptible_) {
                if (thread) thread->interrupt(signal_);
            }
        }
        forJobs_.wait_for(lock, again);
    }
    lock.unlock();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
}

CommandLineRun::CommandLineRun(const Command& command)
    : command_(command),
      sources_(command.targetDirectory ? command.names.size() : 1),
      previous_(previousWithTheSameTarget(std::span(command.names).first(sources_),
                                          namingOf(command.output).capitals)) {}

int CommandLineRun::run() {
    if (!command_.quiet && terminal::takesEscapes(STDERR_FILENO)) {
        const auto columns = terminal::columns(STDERR_FILENO);
        progress_.emplace([](std::string_view bytes) { writeAll(STDERR_FILENO, bytes); },
                          static_cast<int>(sources_), columns.value_or(80),
                          ProgressLine::Clock::now());
    }
    try {
        const int status = convertAll();
        if (!firstUtf8Target_.empty() && terminal::takesEscapes(STDERR_FILENO)) {
            tellNow(progress_, messageLine(firstUtf8Target_,
                                           "written in UTF-8; BBS packages and ANSI viewers read "
                                           "code page 437, which --to=cp437 writes"));
        }
        if (progress_) progress_->erase();
        return status;
    } catch (...) {
        // A signal: the line goes too, if the terminal still takes it.
        try {
            if (progress_) progress_->erase();
        } catch (...) {
        }
        throw;
    }
}

int CommandLineRun::convertAll() {
    if (command_.targetDirectory && !isDirectory(*command_.targetDirectory)) return 1;
    const unsigned jobs = jobCount(command_, sources_);
    return jobs > 1 ? Jobs(*this, jobs).run() : convertInTurn();
}

int CommandLineRun::convertInTurn() {
    ConversionJob job(command_);
    ToldAtOnce report(progress_);
    int status = 0;
    for (std::size_t i = 0; i < sources_; ++i) {
        const Outcome outcome = convertSource(job, i, report);
        if (failed(outcome)) status = 1;
        if (progress_ && outcome != Outcome::Refused) progress_->finishFile();
    }
    return status;
}

bool CommandLineRun::isDirectory(const std::string& directory) {
    try {
        const auto status = HostFile::statusOf(directory);
        if (!status) failForError(errno, PathNotFound);
        if (status->kind != HostFile::Kind::Directory) failSystem(PathNotFound, ENOTDIR);
        return true;
    } catch (const Failure& failure) {
        tellNow(progress_, messageLine(directory, reasonOf(failure)));
        return false;
    }
}

CommandLineRun::Outcome CommandLineRun::convertSource(ConversionJob& job, std::size_t i,
                                                      ConversionReport& report) {
    const std::string source(command_.names[i]);
    const std::string target = targetFor(command_, source);
    // A target is never written twice in one run: a later source whose target is a file the run
    // has written, by any name, is refused.
    if (sources_ > 1) {
        if (const auto existing = HostFile::identityOf(target)) {
            const std::scoped_lock lock(writtenMutex_);
            if (written_.contains(*existing)) {
                report.tell(
                    messageLine(source, "will not overwrite just-created " + quotedName(target)));
                return Outcome::Refused;
            }
        }
    }
    const ConversionJob::Result result = job.convert(source, target, report);
    if (job.wroteUtf8Unasked()) {
        const std::scoped_lock lock(writtenMutex_);
        if (firstUtf8Target_.empty() || i < firstUtf8Source_) {
            firstUtf8Source_ = i;
            firstUtf8Target_ = target;
        }
    }
    if (result == ConversionJob::Result::Failed) return Outcome::Failed;
    if (result == ConversionJob::Result::Skipped) return Outcome::Skipped;
    // Only a file the run made is kept from being written again: a device, a pipe or
    // /dev/null takes every source sent to it, as it takes one.
    if (sources_ > 1) {
        if (const auto made = HostFile::statusOf(target);
            made && made->kind == HostFile::Kind::Regular) {
            const std::scoped_lock lock(writtenMutex_);
            written_.insert(made->identity);
        }
    }
    return Outcome::Written;
}

}  // namespace vantrel
