#include "conversion/Ending.h"

#include <exception>
#include <new>
#include <source_location>

#include "platform/Signals.h"

namespace vantrel {
namespace {

Ending failed(int code) {
    return {.way = Ending::Way::Failed, .failure = Failure(code, std::source_location::current())};
}

}  // namespace

Ending attempt(const std::function<void()>& step) {
    try {
        step();
        return {};
    } catch (const Failure& failure) {
        return {.way = Ending::Way::Failed, .failure = failure};
    } catch (const std::bad_alloc&) {
        return failed(OutOfMemory);
    } catch (const BreakRequested&) {
        return {.way = Ending::Way::Break, .failure = {}};
    } catch (const Terminated& terminated) {
        return {.way = Ending::Way::Signal, .failure = {}, .signal = terminated.signal};
    } catch (const std::exception&) {
        return failed(InternalFailure);
    }
}

}  // namespace vantrel
