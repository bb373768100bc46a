// Arbitrary bytes as a typed name: a name accepted as a file holds no forbidden character,
// nor does its completed path, which is absolute, short enough for the host and made of real
// components besides the `.` and `..` left for the host; completing the completed name again
// gives it unchanged.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/FileName.h"
#include "fuzz/FuzzCheck.h"
#include "platform/Failure.h"
#include "text/CodePage437.h"
#include "text/Utf8.h"

namespace vantrel::fuzz {
namespace {

// Besides these, no byte below 20h; the colon of a drive letter never reaches a file's name.
constexpr std::string_view forbidden = "\"+,:;<=>[]|";

bool allowed(char c) {
    return static_cast<unsigned char>(c) >= 0x20 && forbidden.find(c) == std::string_view::npos;
}

// The completed name typed back in the code page, each UTF-8 character becoming its byte.
std::string retyped(std::string_view path) {
    std::string typed;
    while (!path.empty()) {
        utf8::Decoded decoded = utf8::decode(path);
        require(decoded.status == utf8::Decoded::Status::Complete, "a completed name is UTF-8");
        std::optional<unsigned char> byte = cp437::fromCodePoint(decoded.codePoint);
        if (!byte) broken("a completed name holds only characters of the code page");
        typed += static_cast<char>(*byte);
        path.remove_prefix(decoded.length);
    }
    return typed;
}

void checkPath(const std::string& path) {
    require(path.size() > 1 && path.front() == '/' && path.size() < PATH_MAX,
            "a completed name is an absolute path within the host's limit");
    for (char c : path) {
        require(allowed(c) && c != '\\', "a completed name holds no forbidden character");
    }
    std::string_view rest(path);
    std::vector<std::string_view> named;  // what the components name, `.` and `..` taken away
    while (!rest.empty()) {
        rest.remove_prefix(1);
        std::size_t end = std::min(rest.find('/'), rest.size());
        std::string_view component = rest.substr(0, end);
        rest.remove_prefix(end);
        if (component == "..") {
            require(!named.empty(), "no `..` above the root");
            named.pop_back();
        } else if (component != ".") {
            require(component.find_first_not_of('.') != std::string_view::npos,
                    "no empty or misplaced-dot component");
            named.push_back(component);
        }
    }
    require(named.empty() || named.back().find_first_of("*?") == std::string_view::npos,
            "no wildcard in the component named last");
}

}  // namespace
}  // namespace vantrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantrel;
    using namespace vantrel::fuzz;
    std::string_view typed(reinterpret_cast<const char*>(data), size);
    std::optional<FileName> name;
    try {
        name.emplace(typed);
    } catch (const Failure& failure) {
        require(failure.code() == BadFileName || failure.code() == DeviceUnavailable,
                "a name is refused as malformed or as a device that is not there");
        return 0;
    }
    if (name->device() != FileName::Device::None) {
        require(typed.size() >= 5 && typed[4] == ':', "only a word and a colon name a device");
        return 0;
    }
    for (char c : typed) require(allowed(c), "a name accepted as a file holds no forbidden byte");
    const std::string& path = name->hostPath();
    checkPath(path);
    try {
        FileName again(retyped(path));
        require(again.device() == FileName::Device::None && again.hostPath() == path,
                "completing a completed name gives it unchanged");
    } catch (const Failure&) {
        broken("a completed name is accepted again");
    }
    return 0;
}
