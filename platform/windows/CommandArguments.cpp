#include "platform/CommandArguments.h"

#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <algorithm>

#include "platform/HostPaths.h"
#include "platform/windows/WindowsHost.h"

namespace vantrel {

// The C library's argv is in the ANSI code page, which has no form for most names.
std::span<const char* const> commandArguments(int /*argc*/, char** /*argv*/) {
    static std::vector<std::string> arguments;
    static std::vector<const char*> texts;
    int count = 0;
    wchar_t** wideArguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wideArguments == nullptr) return {};
    for (int i = 1; i < count; ++i) arguments.push_back(windows::narrow(wideArguments[i]));
    LocalFree(wideArguments);
    texts.reserve(arguments.size());
    for (const std::string& argument : arguments) texts.push_back(argument.c_str());
    return texts;
}

// As Windows programs expand them: the last component only, "." and ".." left out, in the
// order of the names compared without regard to case.
std::vector<std::string> namesMatching(std::string_view operand) {
    std::size_t start = paths::driveLength(operand);
    for (std::size_t i = start; i < operand.size(); ++i) {
        if (paths::isSeparator(operand[i])) start = i + 1;
    }
    const std::string pattern(operand);
    if (pattern.find_first_of("*?", start) == std::string::npos) return {pattern};
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW entry{};
    HANDLE search = FindFirstFileExW(windows::widePath(pattern).c_str(), FindExInfoBasic, &entry,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return {pattern};
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..") found.emplace_back(name);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    if (found.empty()) return {pattern};
    std::ranges::sort(found, [](const std::wstring& a, const std::wstring& b) {
        return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                    static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
    });
    std::vector<std::string> names;
    names.reserve(found.size());
    for (const std::wstring& name : found) {
        names.push_back(pattern.substr(0, start) + windows::narrow(name));
    }
    return names;
}

}  // namespace vantrel
