#include "tests/conversion/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The test program's own operator new and delete, kept in a file of their own so that no call
// is inlined into them.

namespace {

std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace vantrel::testing {

long allocationCount() { return allocations.load(); }

}  // namespace vantrel::testing
