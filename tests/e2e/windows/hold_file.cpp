// Holds a file open as another program would, for the tests under wine: a viewer sharing it
// for reading, writing or deleting as asked, until the given time has passed.
// Usage: hold_file FILE SHARING MILLISECONDS, SHARING made of r, w and d (or - for none).
// Prints "held" once the file is open; status 1 when it cannot be opened.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) return 2;
    DWORD sharing = 0;
    for (const wchar_t c : std::wstring_view(argv[2])) {
        if (c == L'r') sharing |= FILE_SHARE_READ;
        if (c == L'w') sharing |= FILE_SHARE_WRITE;
        if (c == L'd') sharing |= FILE_SHARE_DELETE;
    }
    HANDLE file = CreateFileW(argv[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    std::puts("held");
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)));
    CloseHandle(file);
    return 0;
}
