#include "platform/FileReplacement.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/Failure.h"
#include "platform/windows/WindowsHost.h"

namespace vantrel {
namespace {

std::string folderOf(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    if (separator == std::string::npos) return ".";
    return path.substr(0, separator + 1);
}

}  // namespace

// A symbolic link is replaced itself, not the file it names: Windows' links are rare, and
// MoveFileExW gives no way to follow one.
// The header is both hosts': its path stays a reference.
// NOLINTNEXTLINE(modernize-pass-by-value)
FileReplacement::FileReplacement(const std::string& path, std::optional<HostFile::Identity> source)
    : target_(path) {
    const std::optional<HostFile::Status> status = HostFile::statusOf(target_);
    if (status && status->kind == HostFile::Kind::Directory) failSystem(PermissionDenied, EISDIR);
    if (status && status->kind == HostFile::Kind::Regular && source &&
        *source == status->identity) {
        fail(FileAlreadyOpen);
    }
    if (status && status->kind != HostFile::Kind::Regular) {
        file_ = HostFile::open(target_, HostFile::Access::Write);
        return;
    }
    // A target the user may not write is not replaced either, as a redirection would refuse.
    if (status) {
        const DWORD attributes = GetFileAttributesW(windows::wide(target_).c_str());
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
        HANDLE handle = CreateFileW(windows::wide(temporary).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS && attempt < 100) continue;
            const int error = windows::errnoFor(GetLastError());
            failSystem(error == ENOSPC ? DiskFull : PathFileAccessError, error);
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            CloseHandle(handle);
            DeleteFileW(windows::wide(temporary).c_str());
            failSystem(TooManyFiles, EMFILE);
        }
        file_ = HostFile(fd);
        temporary_ = std::move(temporary);
        return;
    }
}

FileReplacement::~FileReplacement() {
    if (temporary_.empty()) return;
    file_ = HostFile();
    DeleteFileW(windows::wide(temporary_).c_str());
}

// Windows has no file without a name to give one later: every target goes through a named
// temporary file.
void FileReplacement::finishWriting() { file_.close(); }

void FileReplacement::commit() {
    file_.close();
    if (temporary_.empty()) return;
    if (!MoveFileExW(windows::wide(temporary_).c_str(), windows::wide(target_).c_str(),
                     MOVEFILE_REPLACE_EXISTING)) {
        failSystem(PathFileAccessError, windows::errnoFor(GetLastError()));
    }
    temporary_.clear();
}

}  // namespace vantrel
