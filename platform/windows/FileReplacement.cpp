#include "platform/FileReplacement.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/Failure.h"
#include "platform/SystemError.h"
#include "platform/windows/WindowsHost.h"
#include "platform/windows/WindowsSignals.h"

namespace vantrel {
namespace {

using windows::widePath;

std::string folderOf(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    if (separator == std::string::npos) return ".";
    return path.substr(0, separator + 1);
}

// What another program's handle makes of a rename or a delete: a viewer that shares less than
// delete access, or an antivirus scanner that holds a new file for a moment.
bool mayPass(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED ||
           error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

// The call, tried again for about a second while what refuses it may pass; GetLastError()
// tells why when it still fails.
template <typename Call>
bool retried(Call call) {
    for (int attempt = 0;; ++attempt) {
        if (call()) return true;
        const DWORD error = GetLastError();
        if (attempt == 20 || !mayPass(error)) return false;
        Sleep(50);
        SetLastError(error);
    }
}

// Whether another program has the file open: then no one may open it without sharing.
bool heldOpen(const std::string& path) {
    HANDLE handle = CreateFileW(widePath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

// Whether this program may delete the file, as a replacement does; GetLastError() tells why not.
bool mayDelete(const std::wstring& path) {
    HANDLE handle =
        CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
    return true;
}

}  // namespace

// A symbolic link is replaced itself, not the file it names: Windows' links are rare, and
// MoveFileExW gives no way to follow one.
// The header is both hosts': its path stays a reference.
// NOLINTNEXTLINE(modernize-pass-by-value)
FileReplacement::FileReplacement(const std::string& path, std::optional<HostFile::Identity> source,
                                 ReplacementRules rules)
    : target_(path), rules_(rules) {
    // Refused before anything is written, as the name is only given at the end.
    windows::refuseUnholdableName(target_);
    const std::optional<HostFile::Status> status = HostFile::statusOf(target_);
    if (status && status->kind == HostFile::Kind::Directory) failSystem(PermissionDenied, EISDIR);
    if (status && status->kind == HostFile::Kind::Regular && source &&
        *source == status->identity) {
        fail(FileAlreadyOpen);
    }
    if (status && rules_.keepExisting) failSystem(FileAlreadyExists, EEXIST);
    if (status && status->kind != HostFile::Kind::Regular) {
        file_ = HostFile::open(target_, HostFile::Access::Write);
        return;
    }
    // A target the user may not write is not replaced either, as a redirection would refuse.
    if (status) {
        const DWORD attributes = GetFileAttributesW(widePath(target_).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
            failSystem(PermissionDenied, EACCES);
        }
    }
    std::string folder = folderOf(target_);
    if (folder.back() != '\\' && folder.back() != '/') folder.push_back('\\');
    for (unsigned attempt = 0;; ++attempt) {
        std::string temporary = folder + std::string(temporaryPrefix) +
                                std::to_string(GetCurrentProcessId()) + "-" +
                                std::to_string(attempt);
        // Delete access lets an abandoned file go through its own handle, whoever else opens it.
        HANDLE handle = CreateFileW(widePath(temporary).c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS && attempt < 100) continue;
            const int error = windows::errnoFor(GetLastError());
            failForError(error, PathFileAccessError);
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            FILE_DISPOSITION_INFO gone{TRUE};
            SetFileInformationByHandle(handle, FileDispositionInfo, &gone, sizeof gone);
            CloseHandle(handle);
            failSystem(TooManyFiles, EMFILE);
        }
        file_ = HostFile(fd);
        temporary_ = std::move(temporary);
        windows::holdTemporary(handle);
        return;
    }
}

// Still open, the file is marked for deletion through its handle, which no other program's
// sharing can refuse; once closed, it is deleted by its name, as long as that takes.
FileReplacement::~FileReplacement() {
    if (temporary_.empty()) return;
    if (file_.isOpen()) {
        HANDLE handle = windows::handleOf(file_.fd_);
        windows::releaseTemporary(handle);
        FILE_DISPOSITION_INFO gone{TRUE};
        const bool marked =
            SetFileInformationByHandle(handle, FileDispositionInfo, &gone, sizeof gone);
        file_ = HostFile();
        if (marked) return;
    }
    const std::wstring temporary = widePath(temporary_);
    retried(
        [&] { return DeleteFileW(temporary.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND; });
}

// Windows has no file without a name to give one later: every target goes through a named
// temporary file.
void FileReplacement::finishWriting() {
    if (rules_.sync && !temporary_.empty() && file_.isOpen() && _commit(file_.fd_) != 0) {
        failForError(errno, DeviceIoError, HostCall::Write);
    }
    if (!temporary_.empty() && file_.isOpen()) {
        windows::releaseTemporary(windows::handleOf(file_.fd_));
    }
    file_.close();
}

// ReplaceFileW keeps an existing target's attributes and access rights; MoveFileExW makes a new
// one.
void FileReplacement::commit() {
    finishWriting();
    if (temporary_.empty()) return;
    const std::wstring temporary = widePath(temporary_);
    const std::wstring target = widePath(target_);
    // Where existing files are kept, the move fails on one that another program has made.
    const DWORD moveFlags = (rules_.keepExisting ? 0 : MOVEFILE_REPLACE_EXISTING) |
                            (rules_.sync ? MOVEFILE_WRITE_THROUGH : 0);
    const bool replaced = retried([&] {
        if (rules_.keepExisting || GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
            return MoveFileExW(temporary.c_str(), target.c_str(), moveFlags) != 0;
        }
        // Asked first, as a program that holds it is not always asked by ReplaceFileW before
        // it makes a file of its own beside it (wine's leaves that behind).
        return mayDelete(target) &&
               ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                            REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS,
                            nullptr, nullptr) != 0;
    });
    if (!replaced) {
        const DWORD error = GetLastError();
        if (mayPass(error) && (heldOpen(target_) || heldOpen(temporary_))) {
            windows::failInUse();
        }
        if (error == ERROR_ALREADY_EXISTS) failSystem(FileAlreadyExists, EEXIST);
        failForError(windows::errnoFor(error), PathFileAccessError);
    }
    temporary_.clear();
}

}  // namespace vantrel
