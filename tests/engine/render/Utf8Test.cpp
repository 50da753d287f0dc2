/*
 * Checks the UTF-8 decoder and encoder against hand-written bytes and then against each other. One
 * table feeds DecodeUtf8 both valid and broken text. The other sends single code points through
 * AppendUtf8 and back, then all of them together through EncodeUtf8.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Utf8.h"

namespace engine {
namespace {

constexpr char32_t Bad = Utf8Replacement;

TEST(Utf8, DecodesEveryLengthAndReplacesEachBadByte) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<char32_t> expected;
    };
    // Broken input costs one replacement per byte, not one per character: f0 9f 98 gives three.
    // "\x80" and "a" are separate literals because a is a hex digit and would be read as part of
    // the escape.
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"ascii", "Kivo", {U'K', U'i', U'v', U'o'}},
        {"two bytes", "\xc3\xa9", {0xE9}},
        {"three bytes", "\xe9\x9f\xb3", {0x97F3}},
        {"four bytes", "\xf0\x9f\x98\x80", {0x1F600}},
        {"stray continuation byte",
         "\x80"
         "a",
         {Bad, U'a'}},
        {"byte that never starts a character", "\xff", {Bad}},
        {"lead byte before plain text", "\xc3z", {Bad, U'z'}},
        {"cut off at the end", "a\xe9", {U'a', Bad}},
        {"four-byte character cut short", "\xf0\x9f\x98", {Bad, Bad, Bad}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeUtf8(c.text), c.expected);
    }
}

TEST(Utf8, EncodesEachRangeWithItsLengthAndDecodesBack) {
    struct Case {
        char32_t codepoint;
        std::size_t bytes;
    };
    // The values sit on both sides of each length change: 0x7F takes one byte and 0x80 two, 0xFFFF
    // takes three and 0x10000 four.
    const std::vector<Case> cases = {{0x41, 1},    {0x7F, 1},    {0x80, 2},   {0x7FF, 2},
                                     {0x800, 3},   {0xFFFD, 3},  {0xFFFF, 3}, {0x10000, 4},
                                     {0x1F600, 4}, {0x10FFFF, 4}};
    std::vector<char32_t> all;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.codepoint));
        std::string text;
        AppendUtf8(text, c.codepoint);
        EXPECT_EQ(text.size(), c.bytes);
        EXPECT_EQ(DecodeUtf8(text), std::vector<char32_t>{c.codepoint});
        all.push_back(c.codepoint);
    }
    std::string joined = EncodeUtf8(all.data(), all.data() + all.size());
    EXPECT_EQ(DecodeUtf8(joined), all);
}

}  // namespace
}  // namespace engine
