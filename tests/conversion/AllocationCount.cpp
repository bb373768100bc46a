#include "tests/conversion/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The test program's own operator new and delete. They are kept in a file of their own: where
// GCC inlines them into a test, it takes their free() for a mismatched deallocation.

namespace {

std::atomic<long> allocations{0};

}  // namespace

// Here is where memory is managed by hand: this is operator new itself.
// NOLINTBEGIN(cppcoreguidelines-no-malloc)
void* operator new(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
// NOLINTEND(cppcoreguidelines-no-malloc)

namespace vantrel::test {

long allocationCount() { return allocations.load(); }

}  // namespace vantrel::test
