#include "platform/SystemError.h"

#include <cerrno>

namespace vantrel {
namespace {

int codeFor(int error, int otherwise) {
    switch (error) {
    case ENOENT: return FileNotFound;
    case ENOTDIR: return PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
    case EBUSY: return PermissionDenied;
    case EMFILE:
    case ENFILE: return TooManyFiles;
    case ENAMETOOLONG: return BadFileName;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return DiskFull;
    case ENXIO:
    case ENODEV: return DeviceUnavailable;
    case EIO: return DeviceIoError;
    case ENOMEM: return OutOfMemory;
    default: return otherwise;
    }
}

}  // namespace

void failForError(int error, int otherwise, HostCall call, std::source_location where) {
    failSystem(codeFor(error, otherwise), error, call, where);
}

}  // namespace vantrel
