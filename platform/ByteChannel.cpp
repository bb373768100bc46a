#include "platform/ByteChannel.h"

#include "platform/Failure.h"

namespace vantrel {

std::size_t ByteChannel::read(char* /*into*/, std::size_t /*size*/) { fail(BadFileMode); }

void ByteChannel::write(std::string_view /*bytes*/) { fail(BadFileMode); }

}  // namespace vantrel
