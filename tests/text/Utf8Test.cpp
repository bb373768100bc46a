#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace vantrel::utf8 {
namespace {

// What a Decoder makes of the bytes, then of the end of input: each character as U+XXXX, each
// invalid byte as "!".
std::string decodeAll(std::string_view bytes) {
    Decoder decoder;
    std::string shown;
    auto rejects = [&](int count) { shown.append(static_cast<std::size_t>(count), '!'); };
    for (char byte : bytes) {
        const Decoder::Result result = decoder.feed(static_cast<unsigned char>(byte));
        rejects(result.rejected);
        if (result.outcome == Decoder::Outcome::Invalid) rejects(1);
        if (result.outcome == Decoder::Outcome::Character) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X/%d ", static_cast<unsigned>(result.codePoint),
                          result.length);
            shown += name;
        }
    }
    rejects(decoder.finish());
    return shown;
}

TEST(Utf8, DecodesTheValidFormsAtEveryLengthsEdges) {
    struct Case {
        std::string_view bytes;
        std::string_view shown;
    };
    // clang-format off
    for (auto [bytes, shown] : {
             Case{"A\x7f", "U+0041/1 U+007F/1 "},
             Case{"\xc2\x80\xdf\xbf", "U+0080/2 U+07FF/2 "},
             Case{"\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf",
                  "U+0800/3 U+D7FF/3 U+E000/3 U+FFFF/3 "},
             Case{"\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", "U+10000/4 U+10FFFF/4 "},
             Case{"\xe2\x94\x80\xf0\x9f\x98\x80", "U+2500/3 U+1F600/4 "},
         }) {
        // clang-format on
        EXPECT_EQ(decodeAll(bytes), shown) << testing::PrintToString(bytes);
    }
}

TEST(Utf8, EachByteOfAnInvalidFormIsInvalidOnItsOwn) {
    struct Case {
        const char* name;
        std::string_view bytes;
        std::string_view shown;
    };
    // clang-format off
    for (auto [name, bytes, shown] : {
             Case{"lone continuation", "\x80" "A", "!U+0041/1 "},
             Case{"overlong two bytes", "\xc0\xaf\xc1\xbf", "!!!!"},
             Case{"overlong three bytes", "\xe0\x9f\xbf", "!!!"},
             Case{"overlong four bytes", "\xf0\x8f\xbf\xbf", "!!!!"},
             Case{"surrogate", "\xed\xa0\x80", "!!!"},
             Case{"above 10FFFFh", "\xf4\x90\x80\x80", "!!!!"},
             Case{"leads that never begin a character", "\xf5\xf8\xff", "!!!"},
             Case{"F5h to F7h before continuations", "\xf5\x80\x80\x80\xf6\x80\x80\x80\xf7\xbf\xbf\xbf",
                  "!!!!!!!!!!!!"},
             Case{"cut by an ASCII byte", "\xf0\x9f\x98" "A", "!!!U+0041/1 "},
             Case{"cut by another lead", "\xe2\x82\xc3\xa9", "!!U+00E9/2 "},
             Case{"cut by the end of input", "a\xe2\x82", "U+0061/1 !!"},
         }) {
        // clang-format on
        EXPECT_EQ(decodeAll(bytes), shown) << name;
    }
}

TEST(Utf8, DecodeTakesTheFirstCharacterOfABlock) {
    struct Case {
        std::string_view bytes;
        Decoded::Status status;
        char32_t codePoint;
        std::size_t length;
    };
    // clang-format off
    for (auto [bytes, status, codePoint, length] : {
             Case{"\xc3\xa9x", Decoded::Status::Complete, 0xE9, 2},
             Case{"\xf0\x9f\x98", Decoded::Status::Incomplete, 0, 3},
             Case{"\xe2\x82" "A", Decoded::Status::Malformed, 0, 2},
             Case{"\x80\x80", Decoded::Status::Malformed, 0, 1},
         }) {
        // clang-format on
        const Decoded decoded = decode(bytes);
        EXPECT_EQ(decoded.status, status) << testing::PrintToString(bytes);
        EXPECT_EQ(decoded.codePoint, codePoint) << testing::PrintToString(bytes);
        EXPECT_EQ(decoded.length, length) << testing::PrintToString(bytes);
    }
}

}  // namespace
}  // namespace vantrel::utf8
