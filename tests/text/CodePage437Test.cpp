#include "text/CodePage437.h"

#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vantrel::cp437 {
namespace {

TEST(CodePage437, ControlBytesShowAsGlyphsNeverAsControls) {
    struct Case {
        unsigned char byte;
        std::string_view glyph;
    };
    for (auto [byte, expected] :
         {Case{0x00, " "}, Case{0x01, "\u263A"}, Case{0x07, "\u2022"}, Case{0x1B, "\u2190"},
          Case{0x1A, "\u2192"}, Case{0x41, "A"}, Case{0x7F, "\u2302"}, Case{0x80, "\u00C7"},
          Case{0xB0, "\u2591"}, Case{0xE1, "\u00DF"}, Case{0xFF, "\u00A0"}}) {
        EXPECT_EQ(glyph(byte), expected) << int(byte);
    }
    for (int b = 0; b < 256; ++b) {
        for (unsigned char c : glyph(static_cast<unsigned char>(b))) {
            EXPECT_FALSE(c < 0x20 || c == 0x7F) << "byte " << b << " renders a control byte";
        }
    }
}

TEST(CodePage437, EveryGlyphAboveAsciiMapsBackToItsByte) {
    for (int b = 0x80; b < 256; ++b) {
        std::string_view g = glyph(static_cast<unsigned char>(b));
        const char32_t cp = utf8::decode(g).codePoint;
        EXPECT_EQ(fromCodePoint(cp), static_cast<unsigned char>(b)) << b;
    }
    EXPECT_EQ(fromCodePoint(U'a'), 'a');
    EXPECT_EQ(fromCodePoint(U'\u263A'), 0x01);
    EXPECT_EQ(fromCodePoint(U'\u20AC'), std::nullopt);  // the euro sign is not in the code page
}

}  // namespace
}  // namespace vantrel::cp437
