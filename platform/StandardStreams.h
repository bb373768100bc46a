#pragma once

namespace vantrel {

// Readies the standard streams before anything uses them. One that the program was started
// without is taken by the null device, opened so that using it fails as on a closed
// descriptor: no file opened later can take its number and be mistaken for it. On Windows all
// three carry bytes, as on POSIX: no CR put before an LF written, none taken away from a CR LF
// read, and a Ctrl+Z read is a byte like any other.
void prepareStandardStreams();

}  // namespace vantrel
