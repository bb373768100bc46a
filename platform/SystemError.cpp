#include "platform/SystemError.h"

#include <cerrno>

#include "platform/Failure.h"

namespace vantrel {

void failForError(int error, int otherwise) {
    switch (error) {
    case ENOENT: failSystem(FileNotFound, error);
    case ENOTDIR: failSystem(PathNotFound, error);
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
    case EBUSY: failSystem(PermissionDenied, error);
    case EMFILE:
    case ENFILE: failSystem(TooManyFiles, error);
    case ENAMETOOLONG: failSystem(BadFileName, error);
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: failSystem(DiskFull, error);
    case ENXIO:
    case ENODEV: failSystem(DeviceUnavailable, error);
    case EIO: failSystem(DeviceIoError, error);
    case ENOMEM: failSystem(OutOfMemory, error);
    default: failSystem(otherwise, error);
    }
}

}  // namespace vantrel
