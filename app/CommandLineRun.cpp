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
#include "conversion/MessageLine.h"
#include "conversion/OutputFormat.h"
#include "platform/Failure.h"
#include "platform/HostFile.h"
#include "platform/InterruptibleThread.h"
#include "platform/Output.h"
#include "platform/Signals.h"
#include "platform/StandardTerminal.h"

namespace vantrel {
namespace {

std::string targetFor(const Command& command, std::string_view source) {
    const std::string_view extension = codesOf(command.output.format).extension;
    if (command.targetDirectory) return targetNameIn(*command.targetDirectory, source, extension);
    if (command.names.size() == 2) return std::string(command.names[1]);
    return source == "-" ? "-" : defaultTargetName(source, extension);
}

// For each source, the last source before it that gives the same target name in a target
// directory, or itself: the sources in the order of their stems, which alone tell those names
// apart. No copy of a name is made.
std::vector<std::uint32_t> previousWithTheSameTarget(std::span<const std::string_view> sources) {
    std::vector<std::uint32_t> order(sources.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, {}, [&](std::uint32_t i) { return targetStem(sources[i]); });
    std::vector<std::uint32_t> previous(sources.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const bool same =
            k > 0 && targetStem(sources[order[k]]) == targetStem(sources[order[k - 1]]);
        previous[order[k]] = same ? order[k - 1] : order[k];
    }
    return previous;
}

// How many jobs convert the sources: as asked, or one for each processor up to 8; never more
// than there are sources. With -i one, so that the user is asked of one target at a time, in
// the order of the sources.
unsigned jobCount(const Command& command, std::size_t sources) {
    if (command.existing == Command::Existing::Ask) return 1;
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    const unsigned wanted = command.jobs.value_or(std::min(processors, 8u));
    return static_cast<unsigned>(std::min<std::size_t>(wanted, sources));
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
// next source whenever it is done with one; a source with the target name of an earlier one
// waits for that one to end. What a source tells is kept in a slot until every source before it has
// been told, by this thread alone; the jobs take no source more than `window` places ahead of
// the first one not yet told, so memory stays flat however many sources there are.
class CommandLineRun::Jobs {
public:
    Jobs(CommandLineRun& run, unsigned count)
        : run_(run),
          count_(count),
          slots_(std::make_unique<Slot[]>(window * count)),
          interruptible_(count) {}
    // Ends every job that still runs.
    ~Jobs() { endAll(); }
    Jobs(const Jobs&) = delete;
    Jobs& operator=(const Jobs&) = delete;

    // The status. Once every job has ended, rethrows what ended one (a signal, an internal
    // failure), after telling what the sources before it told.
    int run();

private:
    static constexpr std::size_t window = 32;  // places ahead, for each job

    static constexpr std::uint64_t unsized = ~std::uint64_t{0};

    enum class Link { Unknown, No, Yes };  // whether the source's target is a link

    // The lock guards all but the progress, which the job sets without it.
    struct Slot {
        std::size_t source = 0;
        Link link = Link::Unknown;
        bool done = false;
        Outcome outcome = Outcome::Failed;
        std::string text;                          // the lines for standard error
        std::size_t told = 0;                      // how much of them has been told
        std::atomic<std::uint64_t> size{unsized};  // of a regular file, once open
        std::atomic<bool> opened{false};           // set after the size
        std::atomic<std::uint64_t> bytesRead{0};
    };

    // What a job tells goes into its source's slot.
    class SlotReport final : public ConversionReport {
    public:
        SlotReport(Jobs& jobs, Slot& slot) : jobs_(jobs), slot_(slot) {}

        void tell(std::string_view text) override {
            const std::scoped_lock lock(jobs_.mutex_);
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
        Jobs& jobs_;
        Slot& slot_;
    };

    Slot& slotOf(std::size_t source) { return slots_[source % (window * count_)]; }
    // Whether the source has been converted or refused. With the lock held.
    bool finished(std::size_t source) { return source < head_ || slotOf(source).done; }
    bool allFinishedBefore(std::size_t source) {
        for (std::size_t k = head_; k < source; ++k) {
            if (!slotOf(k).done) return false;
        }
        return true;
    }
    // Whether every source before this one is known to have a target that is no link, or has
    // finished.
    bool noLinkWaitsBefore(std::size_t source) {
        for (std::size_t k = head_; k < source; ++k) {
            if (!slotOf(k).done && slotOf(k).link != Link::No) return false;
        }
        return true;
    }
    // What job number `job` does on its thread.
    void work(unsigned job);
    // Follows the jobs until every source is told or a job has ended the run, telling what
    // each source tells in order and showing the progress of the first one not yet told.
    void follow();
    // Takes, in the order of the sources, what can be told. With the lock held.
    std::string collect(int& finishedFiles);
    // Stops every job, cutting short what each waits for, and waits for the threads to end.
    void endAll();

    CommandLineRun& run_;
    const unsigned count_;
    std::mutex mutex_;
    // What the jobs wait for: a source finished, the first one not yet told moved on, the end.
    std::condition_variable forJobs_;
    // What this thread waits for besides its tick: the jobs about to wait for it, the end.
    std::condition_variable forTelling_;
    std::unique_ptr<Slot[]> slots_;
    std::size_t next_ = 0;  // the next source to take
    std::size_t head_ = 0;  // the first source not yet told whole
    int status_ = 0;
    bool stopping_ = false;
    std::exception_ptr ended_;  // what ended a job first
    int signal_ = 0;            // the terminating signal that ended the run, once known
    std::vector<const InterruptibleThread*> interruptible_;  // of the jobs that run
    unsigned jobsEnded_ = 0;
    std::vector<std::thread> threads_;
};

int CommandLineRun::Jobs::run() {
    for (unsigned job = 0; job < count_; ++job) threads_.emplace_back([this, job] { work(job); });
    try {
        follow();
    } catch (const Terminated& terminated) {
        // Told to this thread: every job ends by it too.
        const std::scoped_lock lock(mutex_);
        signal_ = terminated.signal;
    }
    endAll();
    int finishedFiles = 0;
    tellNow(run_.progress_, collect(finishedFiles));
    if (ended_) std::rethrow_exception(ended_);
    throwIfSignalled();
    return status_;
}

void CommandLineRun::Jobs::work(unsigned job) {
    const InterruptibleThread self;
    std::unique_lock lock(mutex_);
    interruptible_[job] = &self;
    try {
        ConversionJob conversion(run_.command_);
        for (;;) {
            if (next_ == head_ + window * count_) forTelling_.notify_one();  // to move on
            forJobs_.wait(lock, [this] {
                return stopping_ || next_ == run_.sources_ || next_ < head_ + window * count_;
            });
            if (stopping_ || next_ == run_.sources_) break;
            const std::size_t i = next_++;
            Slot& slot = slotOf(i);
            slot.source = i;
            slot.link = Link::Unknown;
            slot.done = false;
            slot.text.clear();
            slot.told = 0;
            slot.opened = false;
            slot.size = unsized;
            slot.bytesRead = 0;
            // A target that is a link may be the file of any other target: its source waits for
            // every source before it, and every later one for it.
            const std::string target = targetFor(run_.command_, run_.command_.names[i]);
            lock.unlock();
            const bool isLink = HostFile::isLink(target);
            lock.lock();
            slot.link = isLink ? Link::Yes : Link::No;
            forJobs_.notify_all();
            const std::size_t previous = run_.previous_[i];
            forJobs_.wait(lock, [&] {
                return stopping_ || ((previous == i || finished(previous)) &&
                                     noLinkWaitsBefore(i) && (!isLink || allFinishedBefore(i)));
            });
            if (stopping_) break;
            lock.unlock();
            SlotReport report(*this, slot);
            const Outcome outcome = run_.convertSource(conversion, i, report);
            lock.lock();
            slot.outcome = outcome;
            slot.done = true;
            forJobs_.notify_all();
            // This thread tells the sources in bulk, at its tick or when the window is half used,
            // and at once at the end.
            if (i == head_ && (next_ == run_.sources_ || next_ - head_ >= window * count_ / 2)) {
                forTelling_.notify_one();
            }
        }
    } catch (...) {
        if (!lock.owns_lock()) lock.lock();
        forJobs_.notify_all();
        try {
            throw;
        } catch (const Terminated& terminated) {
            signal_ = terminated.signal;
        } catch (...) {
        }
        if (!ended_) ended_ = std::current_exception();
        stopping_ = true;
    }
    interruptible_[job] = nullptr;
    ++jobsEnded_;
    forJobs_.notify_all();
    forTelling_.notify_one();
}

void CommandLineRun::Jobs::follow() {
    // Often enough for the progress line, and for a signal told to this thread to be seen at
    // once: a wait for the jobs is not cut short by one.
    constexpr auto tick = std::chrono::milliseconds(20);
    std::optional<ProgressLine>& progress = run_.progress_;
    std::size_t shown = run_.sources_;  // the source that the progress line shows
    std::unique_lock lock(mutex_);
    for (;;) {
        int finishedFiles = 0;
        const std::string text = collect(finishedFiles);
        const bool over = head_ == run_.sources_ || stopping_;
        std::optional<std::uint64_t> size;
        std::uint64_t bytesRead = 0;
        const bool opened =
            !over && head_ < next_ && slotOf(head_).opened.load(std::memory_order_acquire);
        if (opened) {
            if (const std::uint64_t known = slotOf(head_).size; known != unsized) size = known;
            bytesRead = slotOf(head_).bytesRead.load(std::memory_order_relaxed);
        }
        const std::size_t head = head_;
        forJobs_.notify_all();  // the jobs may take sources further ahead
        lock.unlock();

        if (!text.empty()) tellNow(progress, text);
        if (progress) {
            for (; finishedFiles > 0; --finishedFiles) progress->finishFile();
            if (opened && shown != head) progress->startFile(run_.command_.names[head], size);
            if (opened) progress->update(bytesRead, ProgressLine::Clock::now());
        }
        if (opened) shown = head;
        throwIfSignalled();
        if (over) return;
        lock.lock();
        forTelling_.wait_for(lock, tick);
    }
}

std::string CommandLineRun::Jobs::collect(int& finishedFiles) {
    std::string text;
    for (; head_ < next_; ++head_) {
        Slot& slot = slotOf(head_);
        text.append(slot.text, slot.told);
        slot.told = slot.text.size();
        if (!slot.done) break;
        if (failed(slot.outcome)) status_ = 1;
        if (slot.outcome != Outcome::Refused) ++finishedFiles;
    }
    return text;
}

void CommandLineRun::Jobs::endAll() {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    forJobs_.notify_all();
    // A job may be just about to wait when it is cut short: again, until every one has ended.
    constexpr auto again = std::chrono::milliseconds(10);
    while (jobsEnded_ < threads_.size()) {
        if (signal_ != 0) {
            for (const InterruptibleThread* thread : interruptible_) {
                if (thread) thread->interrupt(signal_);
            }
        }
        forTelling_.wait_for(lock, again);
    }
    lock.unlock();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
}

CommandLineRun::CommandLineRun(const Command& command)
    : command_(command),
      sources_(command.targetDirectory ? command.names.size() : 1),
      previous_(previousWithTheSameTarget(std::span(command.names).first(sources_))) {}

int CommandLineRun::run() {
    if (!command_.quiet && terminal::takesEscapes(STDERR_FILENO)) {
        const auto columns = terminal::columns(STDERR_FILENO);
        progress_.emplace([](std::string_view bytes) { writeAll(STDERR_FILENO, bytes); },
                          static_cast<int>(sources_), columns.value_or(80),
                          ProgressLine::Clock::now());
    }
    try {
        const int status = convertAll();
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
        if (!status) failSystem(PathNotFound, errno);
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
        const std::optional<HostFile::Identity> existing = HostFile::identityOf(target);
        const std::scoped_lock lock(writtenMutex_);
        if (existing && written_.contains(*existing)) {
            report.tell(
                messageLine(source, "will not overwrite just-created " + quotedName(target)));
            return Outcome::Refused;
        }
    }
    const ConversionJob::Result result = job.convert(source, target, report);
    if (result == ConversionJob::Result::Failed) return Outcome::Failed;
    if (result == ConversionJob::Result::Skipped) return Outcome::Skipped;
    if (sources_ > 1) {
        if (const std::optional<HostFile::Identity> made = HostFile::identityOf(target)) {
            const std::scoped_lock lock(writtenMutex_);
            written_.insert(*made);
        }
    }
    return Outcome::Written;
}

}  // namespace vantrel
