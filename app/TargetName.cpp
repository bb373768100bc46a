#include "app/TargetName.h"

namespace vantrel {
namespace {

// The base name of a path, trailing slashes ignored.
std::string_view baseName(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

// The path without the last extension of its base name.
std::string_view withoutExtension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t baseStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string_view::npos && dot > baseStart;
    return hasExtension ? path.substr(0, dot) : path;
}

}  // namespace

std::string defaultTargetName(std::string_view source) {
    return std::string(withoutExtension(source)) + ".ans";
}

std::string targetNameIn(std::string_view directory, std::string_view source) {
    std::string target(directory);
    if (!target.ends_with('/')) target += '/';
    return target.append(targetStem(source)).append(".ans");
}

std::string_view targetStem(std::string_view source) { return withoutExtension(baseName(source)); }

}  // namespace vantrel
