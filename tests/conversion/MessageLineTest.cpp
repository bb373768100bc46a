#include "conversion/MessageLine.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel {
namespace {

struct NameCase {
    std::string name;
    std::string shown;   // shownName
    std::string quoted;  // quotedName
};

// A name that holds only printable characters is shown as it is; any other is quoted as a shell
// reads it back, so that no byte of it reaches the terminal as itself.
TEST(MessageLine, ShowsANameAsItIsOrQuotedAsAShellReadsItBack) {
    const NameCase cases[] = {
        {"notes.txt", "notes.txt", "'notes.txt'"},
        {"a b, \"c\"", "a b, \"c\"", "'a b, \"c\"'"},
        {"caf\xC3\xA9\xE2\x98\x83.txt", "caf\xC3\xA9\xE2\x98\x83.txt",
         "'caf\xC3\xA9\xE2\x98\x83.txt'"},
        {"it's", "it's", "'it'\\''s'"},
        {"", "''", "''"},
        {"nonexist\nfile", "'nonexist'$'\\n''file'", "'nonexist'$'\\n''file'"},
        {"\tx", "''$'\\t''x'", "''$'\\t''x'"},
        {"x\r", "'x'$'\\r'", "'x'$'\\r'"},
        {"\a\b\t\n\v\f\r", "''$'\\a\\b\\t\\n\\v\\f\\r'", "''$'\\a\\b\\t\\n\\v\\f\\r'"},
        {"no\x1b]0;pwned\a\x1b[31mred", "'no'$'\\033'']0;pwned'$'\\a\\033''[31mred'",
         "'no'$'\\033'']0;pwned'$'\\a\\033''[31mred'"},
        {"del\x7F", "'del'$'\\177'", "'del'$'\\177'"},
        {"c1\xC2\x9B"
         "2J",
         "'c1'$'\\302\\233''2J'", "'c1'$'\\302\\233''2J'"},  // CSI, U+009B
        {"ls\xE2\x80\xA8ps", "'ls'$'\\342\\200\\250''ps'", "'ls'$'\\342\\200\\250''ps'"},  // U+2028
        {"ps\xE2\x80\xA9ls", "'ps'$'\\342\\200\\251''ls'", "'ps'$'\\342\\200\\251''ls'"},  // U+2029
        {"bad\xFF.txt", "'bad'$'\\377''.txt'", "'bad'$'\\377''.txt'"},
        {"cut\xE2\x98", "'cut'$'\\342\\230'", "'cut'$'\\342\\230'"},  // a character cut short
        {"it's\n", "'it'\\''s'$'\\n'", "'it'\\''s'$'\\n'"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(shownName(c.name), c.shown) << c.name;
        EXPECT_EQ(quotedName(c.name), c.quoted) << c.name;
    }
}

TEST(MessageLine, NamesTheFileWhenThereIsOne) {
    EXPECT_EQ(messageLine("in.txt", "No such file or directory"),
              "vantrel: in.txt: No such file or directory\n");
    EXPECT_EQ(messageLine("", "No such file or directory"),
              "vantrel: '': No such file or directory\n");
    EXPECT_EQ(messageLine("a\nb", "Permission denied"),
              "vantrel: 'a'$'\\n''b': Permission denied\n");
    EXPECT_EQ(messageLine("write error: Bad file descriptor"),
              "vantrel: write error: Bad file descriptor\n");
}

}  // namespace
}  // namespace vantrel
