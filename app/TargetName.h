#pragma once
// The ANSI file's name when the command line gives none.

#include <string>
#include <string_view>

namespace vantrel {

// How a target named after its source is named: its extension (".ans" unless the format has
// another; none for a package that names its display files by the base name alone), and
// whether its base name is written in DOS's capitals, as a package for DOS names its files.
struct TargetNaming {
    std::string_view extension = ".ans";
    bool capitals = false;
};

// SOURCE with the last extension of its base name replaced by the naming's extension, or that
// extension added when it has none; a leading dot (".profile") starts no extension.
std::string defaultTargetName(std::string_view source, TargetNaming naming = {});

// DIR/<base name of SOURCE with the naming's extension>, for a target directory.
std::string targetNameIn(std::string_view directory, std::string_view source,
                         TargetNaming naming = {});
// What tells targets in one directory apart: the base name of SOURCE without its extension.
std::string_view targetStem(std::string_view source);

}  // namespace vantrel
