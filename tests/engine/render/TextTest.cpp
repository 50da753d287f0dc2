/*
 * Checks text from font choice through measuring and wrapping to drawn pixels. Drawing tests put
 * text in a RenderList, render it offscreen and look at the ink, the pixels that differ from the
 * background; layout tests ask the Font directly. The default font chain is shared by the whole
 * process, so the last test, which changes it, has to put it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdlib>

#include "engine/platform/Debug.h"
#include "engine/render/Font.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/RenderList.h"

namespace engine {
namespace {

// Count and inclusive bounding box of the drawn pixels. The box starts inside out, so the first
// pixel found sets all four sides; while pixels is 0 the bounds mean nothing.
struct Ink {
    int pixels = 0;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

// The comparison is exact, so even the faintest anti-aliased edge pixel counts as ink.
Ink InkOf(const Image& image, Rgba8 background) {
    Ink ink;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            if (image.At(x, y) != background) {
                ++ink.pixels;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
        }
    }
    return ink;
}

class TextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        font = Font::Default();
        // Font::Default() gives an empty font when nothing loads. A fatal failure in SetUp keeps
        // the test body from running, so tests never work with that empty font.
        ASSERT_FALSE(font->IsEmpty())
            << "no font found: install fonts-dejavu-core and fonts-wqy-microhei";
    }
    std::shared_ptr<Font> font;
};

TEST_F(TextTest, LatinVietnameseAndChineseAllDraw) {
    const std::vector<std::string> texts = {"Kivo Beats", "Âm thanh", "Nhạc sống động", "音乐",
                                            "Âm nhạc 音乐 mix"};
    for (const std::string& text : texts) {
        RenderList list;
        TextStyle style;
        style.fontSize = 32;
        style.color = Color::White();
        list.AddText(text, {0, 0, 400, 60}, style);
        OffscreenRenderer renderer(400, 60);
        renderer.Render(list);
        Ink ink = InkOf(renderer.Frame(), {0, 0, 0, 255});
        EXPECT_GT(ink.pixels, 60) << text;
        EXPECT_GT(ink.maxX - ink.minX, 30) << text;
    }
}

// FaceFor returns an index into the font chain: 0 is the main face, higher numbers are fallbacks
// and -1 means that no face has the character.
TEST_F(TextTest, ChineseUsesTheFallbackFace) {
    ASSERT_GE(font->Files().size(), 2u) << "no CJK font found: install fonts-wqy-microhei";
    EXPECT_EQ(font->FaceFor(U'A'), 0);
    EXPECT_EQ(font->FaceFor(U'Â'), 0);
    EXPECT_EQ(font->FaceFor(U'ạ'), 0);
    EXPECT_GT(font->FaceFor(U'音'), 0);
    EXPECT_GT(font->FaceFor(U'乐'), 0);
    for (char32_t c : std::u32string(U"Âm thanh Nhạc sống động ộ ữ đ")) {
        EXPECT_EQ(font->FaceFor(c), 0) << static_cast<unsigned>(c);
    }
    // A glyph nobody has (a private-use codepoint) is reported as missing.
    EXPECT_EQ(font->FaceFor(U'\U000F0000'), -1);
    // Ideographs are about a full em wide, whatever face draws them.
    float width = font->LineWidth("音乐", 40);
    // Two ideographs at size 40 make 80, give or take 12 for the face's own spacing.
    EXPECT_NEAR(width, 80.0f, 12.0f);
}

TEST_F(TextTest, EmojiDrawFromTheSymbolsFaceAndTheirSelectorsDrawNothing) {
    const int face = font->FaceFor(U'\U0001F3B5');  // a musical note
    ASSERT_GT(face, 0) << "no emoji font found: install fonts-symbola";
    EXPECT_EQ(font->FaceFor(U'\U0001F525'), face);
    EXPECT_EQ(font->FaceFor(U'A'), 0);
    // The emoji presentation selector and the zero-width joiner shape a sequence; on their own
    // they take no room and draw no missing-glyph box.
    EXPECT_FLOAT_EQ(font->LineWidth("\u2764\uFE0F", 40), font->LineWidth("\u2764", 40));
    EXPECT_FLOAT_EQ(font->LineWidth("a\u200Db", 40), font->LineWidth("ab", 40));
    EXPECT_GT(font->LineWidth("\U0001F3B5", 40), 20.0f);
}

TEST_F(TextTest, WrapsAtSpacesAndBetweenIdeographs) {
    float size = 20;
    float oneWord = font->LineWidth("thanh", size);
    // A limit of 2.2 times \"thanh\" holds \"Âm thanh\" but not another \"Âm\" after it. The space
    // at the break belongs to neither line.
    std::vector<std::string> lines = font->WrapLines("Âm thanh Âm thanh", size, oneWord * 2.2f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Âm thanh");
    EXPECT_EQ(lines[1], "Âm thanh");

    float ideograph = font->LineWidth("音", size);
    // Room for two and a half ideographs puts two on a line, so five of them split 2, 2, 1 without
    // any spaces.
    lines = font->WrapLines("音乐音乐音", size, ideograph * 2.5f);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "音乐");
    EXPECT_EQ(lines[2], "音");

    // Explicit breaks, an empty line between, and no wrapping without a width.
    lines = font->WrapLines("a\n\nb c", size, 0.0f);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "b c"}));

    // A word longer than the line is cut between characters, never lost.
    lines = font->WrapLines("Supercalifragilistic", size, oneWord);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::string& line : lines) {
        // Each piece has to fit the limit, and joining the pieces shows that no character was
        // dropped, repeated or added at a cut.
        EXPECT_LE(font->LineWidth(line, size), oneWord) << line;
        joined += line;
    }
    EXPECT_EQ(joined, "Supercalifragilistic");
}

TEST_F(TextTest, MeasureMatchesTheRenderedBlock) {
    const std::string text = "Thu âm 录音 và chia sẻ bản nhạc của bạn";
    Vector2 size = font->Measure(text, 24, 150);
    TextBlock block = font->Render(text, 24, 150);
    EXPECT_EQ(static_cast<int>(size.x), block.width);
    EXPECT_EQ(static_cast<int>(size.y), block.height);
    EXPECT_GT(block.lineCount, 1);
    EXPECT_LE(block.width, 150);
    EXPECT_NEAR(size.y, block.lineCount * font->LineHeight(24), font->LineHeight(24));
    EXPECT_GT(font->Measure(text, 24, 150, 2.0f).y, size.y * 1.5f);
}

TEST_F(TextTest, AlignmentPlacesTheBlockInItsRect) {
    // The flags say which edges of the rect the ink must be close to. They are compared for
    // equality, so ink near an edge marked false fails too.
    struct Case {
        HorizontalAlign h;
        VerticalAlign v;
        bool nearLeft, nearRight, nearTop, nearBottom;
    };
    const Case cases[] = {
        {HorizontalAlign::Left, VerticalAlign::Top, true, false, true, false},
        {HorizontalAlign::Right, VerticalAlign::Bottom, false, true, false, true},
        {HorizontalAlign::Center, VerticalAlign::Middle, false, false, false, false},
    };
    for (const Case& c : cases) {
        RenderList list;
        TextStyle style;
        style.fontSize = 24;
        style.horizontal = c.h;
        style.vertical = c.v;
        list.AddText("Mix", {20, 20, 300, 200}, style);
        OffscreenRenderer renderer(340, 240);
        renderer.Render(list);
        Ink ink = InkOf(renderer.Frame(), {0, 0, 0, 255});
        // Must stop here without ink, because the bounds tested next would be the starting values.
        ASSERT_GT(ink.pixels, 0);
        // The rect spans x 20 to 320 and y 20 to 220. The limits sit 10 to 15 pixels inside each
        // edge, which leaves room for the blank space around glyphs in their line.
        EXPECT_EQ(ink.minX < 30, c.nearLeft);
        EXPECT_EQ(ink.maxX > 310, c.nearRight);
        EXPECT_EQ(ink.minY < 32, c.nearTop);
        EXPECT_EQ(ink.maxY > 205, c.nearBottom);
        if (c.h == HorizontalAlign::Center) {
            // The rect's centre is (20 + 150, 20 + 100). The vertical tolerance is wider because
            // \"Mix\" has no descenders, so its ink is not centred in the line.
            EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 170.0, 4.0);
            EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 120.0, 8.0);
        }
    }
}

TEST_F(TextTest, ColourTintsTheGlyphsAndBlocksAreCached) {
    RenderList list;
    TextStyle style;
    style.fontSize = 40;
    style.color = Color{1.0f, 0.0f, 0.0f, 1.0f};
    list.AddText("H", {0, 0, 60, 60}, style);
    OffscreenRenderer renderer(60, 60);
    renderer.Render(list);
    bool sawSolidRed = false;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            Rgba8 p = renderer.Frame().At(x, y);
            // Pure red over black keeps green and blue at 0 even on half-covered edge pixels, so
            // any other value means the tint was not applied evenly.
            EXPECT_EQ(p.g, 0);
            EXPECT_EQ(p.b, 0);
            sawSolidRed = sawSolidRed || p.r == 255;
        }
    }
    EXPECT_TRUE(sawSolidRed);

    TextBlock first = font->Render("Cached label", 30);
    TextBlock again = font->Render("Cached label", 30);
    // The same text and size must share one texture; the size is part of what tells blocks apart,
    // so 31 gets its own.
    EXPECT_EQ(first.texture.Id(), again.texture.Id());
    EXPECT_NE(font->Render("Cached label", 31).texture.Id(), first.texture.Id());
}

TEST_F(TextTest, ManySizesKeepWorking) {
    // A text size animation opens and closes faces as it goes; earlier sizes must still draw.
    std::vector<int> widths;
    for (int size = 10; size < 60; ++size) {
        widths.push_back(
            font->Render("Âm 音 " + std::to_string(size), static_cast<float>(size)).width);
        EXPECT_GT(font->Measure("Kivo", static_cast<float>(size)).x, 0.0f);
    }
    for (std::size_t i = 1; i < widths.size(); ++i) {
        // Each label ends in a two-digit number, so the length stays the same and the width may
        // only grow with the size.
        EXPECT_GE(widths[i], widths[i - 1]);
    }
    // Both strings are new, so neither block comes from the loop above. A single line's height
    // depends on the size, not on the text.
    EXPECT_EQ(font->Render("fresh text at ten", 10).height, font->Render("fresh", 10).height);
    // Measures the loop's first label again, after 49 other sizes have been used, and must get the
    // same width.
    EXPECT_EQ(font->LineWidth("Âm 音 10", 10), static_cast<float>(widths.front()));
}

TEST(Font, LoadReportsFilesThatDoNotOpen) {
    try {
        auto font = Font::Load({"no/such/font.ttf"});
        FAIL() << "expected FontError";
    } catch (const FontError& error) {
        EXPECT_NE(std::string(error.what()).find("no/such/font.ttf"), std::string::npos);
    }
    EXPECT_THROW((void)Font::Load({}), FontError);
}

TEST(Font, MalformedUtf8StillDraws) {
    auto font = Font::Default();
    ASSERT_FALSE(font->IsEmpty());
    // The byte 0xff never occurs in UTF-8, and 0xc3 starts a two-byte character that the end of
    // the string cuts short. The length is given explicitly to hold just these four bytes.
    TextBlock block = font->Render(std::string("ok\xff\xc3", 4), 24);
    EXPECT_GT(block.width, 0);
    // 0xe9 announces a three-byte character but \"z\" follows; the text must still come back as
    // one line.
    EXPECT_EQ(font->WrapLines(std::string("a\xe9z", 3), 24, 0).size(), 1u);
}

TEST(Font, DefaultChainCanBeChosenAndFailsSoftly) {
    // Kept as the reference for the end of the test, where the default chain must match it again.
    std::vector<std::filesystem::path> found = Font::FindDefaultFiles();
    ASSERT_FALSE(found.empty());

    // Latin only: Chinese has no face, yet the line still draws (missing-glyph boxes).
    Font::SetDefaultFiles({found.front()});
    EXPECT_EQ(Font::Default()->Files().size(), 1u);
    EXPECT_EQ(Font::Default()->FaceFor(U'音'), -1);
    EXPECT_GT(Font::Default()->Render("音乐", 24).width, 0);

    // The environment variable names the chain when no setting does.
    Font::SetDefaultFiles({});
    ::setenv("KIVO_FONTS", found.front().string().c_str(), 1);
    EXPECT_EQ(Font::FindDefaultFiles(), (std::vector<std::filesystem::path>{found.front()}));

    // Nothing usable: one clear error, then text simply draws nothing.
    ::setenv("KIVO_FONTS", "no/such/font.ttf", 1);
    Font::SetDefaultFiles({});
    {
        // Has to exist before Font::Default() is called, since the error is logged during that
        // call.
        LogCapture log;
        std::shared_ptr<Font> none = Font::Default();
        EXPECT_TRUE(none->IsEmpty());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "KIVO_FONTS"));
        EXPECT_FALSE(none->Render("Kivo", 24).texture);
        EXPECT_EQ(none->Measure("Kivo", 24).x, 0.0f);
        RenderList list;
        list.AddText("Kivo", {0, 0, 50, 50}, TextStyle{});
        OffscreenRenderer renderer(50, 50);
        renderer.Render(list);
        EXPECT_EQ(InkOf(renderer.Frame(), {0, 0, 0, 255}).pixels, 0);
    }
    ::unsetenv("KIVO_FONTS");
    // Other tests call Font::Default() too, so both the variable and the setting are cleared
    // before checking that the original chain is back.
    Font::SetDefaultFiles({});
    EXPECT_EQ(Font::Default()->Files(), found);
}

}  // namespace
}  // namespace engine
