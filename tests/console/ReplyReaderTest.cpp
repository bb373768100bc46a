#include "console/ReplyReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vantrel {
namespace {

TEST(ReplyReader, ReadsTheOneItemOfAReply) {
    struct Case {
        std::string reply;
        std::optional<std::string> item;
    };
    const std::vector<Case> cases = {
        {"  my file.txt  ", "my file.txt"},
        {"\t\n in.txt", "in.txt"},
        {"MiXeD.Txt", "MiXeD.Txt"},
        {"", ""},
        {"     ", ""},
        {"a,b", std::nullopt},
        {",", std::nullopt},
        {"a, ", std::nullopt},
        {"\"a,b\"", "a,b"},
        {"  \" spaced , out \"  \t", " spaced , out "},
        {"\"open to the end, ", "open to the end, "},
        {"\"\"", ""},
        {"\"a\"b", std::nullopt},
        {"\"a\",b", std::nullopt},
        {"in\"side", "in\"side"},
        {"\x80\xff\x1b", "\x80\xff\x1b"},
    };
    for (const Case& c : cases) EXPECT_EQ(readItem(c.reply), c.item) << "[" << c.reply << "]";
}

}  // namespace
}  // namespace vantrel
