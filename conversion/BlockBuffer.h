#pragma once

#include <cstddef>
#include <memory>
#include <new>

#include "platform/Failure.h"

namespace vantrel {

// The size of the blocks in which a run reads its source and writes its ANSI file: a property
// of the run, given to its files when they are made. The dialogue reads and writes 512 bytes at a
// time; the command line, which nothing binds to that, takes blocks as large as pay off.
inline constexpr std::size_t dialogueBlockSize = 512;
inline constexpr std::size_t largeBlockSize = 128 * 1024;

// Room for a file's blocks, allocated once for all the files it serves, left uninitialised (so
// that pages the blocks never reach cost no memory) and aligned as the host copies fastest.
template <typename T>
class BlockBuffer {
public:
    static constexpr std::align_val_t alignment{64};

    // Allocates `count` elements on the first call, failing with OutOfMemory; later calls keep
    // them.
    void allocate(std::size_t count) {
        if (data_) return;
        try {
            data_.reset(static_cast<T*>(::operator new[](count * sizeof(T), alignment)));
        } catch (const std::bad_alloc&) {
            fail(OutOfMemory);
        }
    }
    T* data() const { return data_.get(); }
    T& operator[](std::size_t at) const { return data_[at]; }

private:
    struct Release {
        void operator()(T* data) const { ::operator delete[](data, alignment); }
    };
    std::unique_ptr<T[], Release> data_;
};

}  // namespace vantrel
