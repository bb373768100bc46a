#pragma once

namespace vantrel::test {

// How many times the test program has allocated with operator new so far, so that a test can
// show that a stretch of work allocated nothing.
long allocationCount();

}  // namespace vantrel::test
