#include "app/TargetName.h"

#include "platform/HostPaths.h"

namespace vantrel {
namespace {

// Where the last component of a path starts: after its last separator, or after the drive
// that begins it, as the host spells paths.
std::size_t lastComponentStart(std::string_view path) {
    for (std::size_t i = path.size(); i > paths::driveLength(path); --i) {
        if (paths::isSeparator(path[i - 1])) return i;
    }
    return paths::driveLength(path);
}

bool endsWithSeparator(std::string_view path) {
    return !path.empty() && paths::isSeparator(path.back());
}

// The base name of a path, trailing separators ignored.
std::string_view baseName(std::string_view path) {
    while (path.size() > paths::driveLength(path) + 1 && endsWithSeparator(path)) {
        path.remove_suffix(1);
    }
    const std::size_t start = lastComponentStart(path);
    return start == path.size() ? path : path.substr(start);
}

// The path without the last extension of its base name.
std::string_view withoutExtension(std::string_view path) {
    const std::size_t baseStart = lastComponentStart(path);
    const std::size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string_view::npos && dot > baseStart;
    return hasExtension ? path.substr(0, dot) : path;
}

// The last component and the extension added to it, in capitals when the naming says so.
std::string& named(std::string& target, std::size_t stemStart, TargetNaming naming) {
    target.append(naming.extension);
    if (!naming.capitals) return target;
    for (std::size_t i = stemStart; i < target.size(); ++i) {
        if (target[i] >= 'a' && target[i] <= 'z')
            target[i] = static_cast<char>(target[i] - 'a' + 'A');
    }
    return target;
}

}  // namespace

std::string defaultTargetName(std::string_view source, TargetNaming naming) {
    std::string target(withoutExtension(source));
    return named(target, lastComponentStart(source), naming);
}

// A drive alone ("C:") is that drive's current folder, which takes the name as it is.
std::string targetNameIn(std::string_view directory, std::string_view source, TargetNaming naming) {
    std::string target(directory);
    if (!endsWithSeparator(target) && target.size() > paths::driveLength(target)) {
        target += paths::separator;
    }
    const std::size_t stemStart = target.size();
    target.append(targetStem(source));
    return named(target, stemStart, naming);
}

std::string_view targetStem(std::string_view source) { return withoutExtension(baseName(source)); }

}  // namespace vantrel
