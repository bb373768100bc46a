#pragma once

#include <functional>
#include <optional>

#include "platform/Failure.h"

namespace vantrel {

// How a stretch of the run ended, as a value: completed, or by what left it. Every way out of
// the run is turned into one, so that one path ends them all.
struct Ending {
    enum class Way { Completed, Failed, Break, Signal };

    Way way = Way::Completed;
    std::optional<Failure> failure;  // Failed: what failed, and where
    int signal = 0;                  // a terminating signal that arrived, to die of at the end

    bool completed() const { return way == Way::Completed; }
};

// Runs `step` and tells how it ended. Anything it throws is taken: a failure as it is, memory
// running out as OutOfMemory, a break at a prompt, a terminating signal, and anything else as
// an internal failure.
Ending attempt(const std::function<void()>& step);

}  // namespace vantrel
