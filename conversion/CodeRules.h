#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace vantrel {

// A piece of text that a reader would take for one of its codes, told by its first byte, and
// what that byte is written as so that the text shows as it stands.
struct CodeRule {
    char lead = '\0';
    // How many bytes from the start of `text`, which is the lead and what follows it in the
    // piece, make a code; 0 when none starts there.
    std::size_t (*length)(std::string_view text) = nullptr;
    // What the lead is written as, in a code page 437 and in a UTF-8 file.
    std::string_view cp437;
    std::string_view utf8;
    // The package's own way of showing the lead: the text still shows as it stands, so there
    // is nothing to tell. Otherwise the lead is replaced by a glyph like it, and told.
    bool asItStands = false;
};

// The rules of one reader, at most one for each lead.
using CodeRules = std::span<const CodeRule>;

// What each reader takes for a code in the text of its display files.
namespace codes {

// Any board: a raw ESC starts an escape sequence.
extern const CodeRules escape;
// A bar and two capitals or digits (|07 a colour, |CL clear screen, |UH the caller's name).
extern const CodeRules pipe;
// Mystic's bar codes, its cursor codes (|[X05) and its $D and $X codes, which repeat a
// character.
extern const CodeRules mystic;
// Renegade's and ENiGMA's bar codes and their percent codes (%UN, %CL, %PA).
extern const CodeRules renegade;
// Every bar of a Maximus display file starts a code, || showing one bar; its $ codes; the
// AVT/0 codes its display files take.
extern const CodeRules maximus;
// Every Ctrl-A starts a code; Ctrl-A A is the package's way to show one.
extern const CodeRules ctrlA;
// Synchronet's Ctrl-A codes and its @-codes (@CLS@, @NAME@).
extern const CodeRules synchronet;
// PCBoard's @X, whatever follows it, and its @ macros (@USER@, @CLS@, @PAUSE@).
extern const CodeRules pcBoard;
// Wildcat!'s colours (@0F@) and its @ macros (@FIRST@, @CLS@, @PAUSE@).
extern const CodeRules wildcat;
// AVT/0: ^V starts a command, ^L clears the screen, ^Y repeats a character.
extern const CodeRules avatar;

}  // namespace codes

}  // namespace vantrel
