#pragma once

#include "platform/Failure.h"

namespace vantrel::test {

// The code of the Failure that the operation raises; 0 when it raises none.
template <typename Operation>
int failureCode(Operation&& operation) {
    try {
        operation();
    } catch (const Failure& failure) {
        return failure.code();
    }
    return 0;
}

}  // namespace vantrel::test
