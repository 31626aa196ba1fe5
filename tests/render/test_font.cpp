/*
 * Checks that the default font can show the game's Chinese captions, that layout breaks lines
 * without losing characters, and that malformed UTF-8 decodes to replacement characters. Each font
 * test loads its own font, while the decoder test needs none because decodeUtf8 is static.
 */
#include <gtest/gtest.h>

#include "DriverAllocations.h"
#include "engine/render/Font.h"

namespace {

class FontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DriverAllocations fontconfigCache;
        ASSERT_TRUE(font.loadDefault(error)) << error;
    }
    eng::Font font;
    std::string error;
};

TEST_F(FontTest, FindsAFaceWithTheChineseCaptions) {
    for (const char* caption : {"关卡 ", "关卡", "加载中...", "喜欢这个游戏吗？"}) {
        for (std::uint32_t c : eng::Font::decodeUtf8(caption))
            EXPECT_TRUE(font.hasCharacter(c)) << font.path() << " lacks U+" << std::hex << c;
    }
}

TEST_F(FontTest, ChineseGlyphsHaveInk) {
    for (std::uint32_t c : eng::Font::decodeUtf8("关卡加载中")) {
        const eng::Font::Glyph& g = font.glyph(c, 48);
        EXPECT_TRUE(g.found);
        EXPECT_GT(g.size.x, 10.0f);
        EXPECT_GT(g.size.y, 10.0f);
        EXPECT_GT(g.advance, 30.0f);
    }
}

TEST_F(FontTest, BreaksAtNewlinesAndWrapsLongLines) {
    eng::Font::Layout layout;
    font.layout("关卡 12", 40, 0.0f, layout);
    EXPECT_EQ(layout.lineWidths.size(), 1u);
    // The space counts as a glyph: two characters, a space and two digits make five.
    EXPECT_EQ(layout.glyphs.size(), 5u);

    font.layout("one\ntwo", 40, 0.0f, layout);
    ASSERT_EQ(layout.lineWidths.size(), 2u);
    // The newline makes no glyph, so index 3 is the t of the second line; y grows upwards, so a
    // lower line has a smaller y.
    EXPECT_LT(layout.glyphs[3].position.y, layout.glyphs[0].position.y - 30.0f);

    const float oneLine = [&] {
        // Width 0 turns wrapping off, which gives the full width to halve below.
        font.layout("加载中加载中加载中", 40, 0.0f, layout);
        return layout.lineWidths[0];
    }();
    font.layout("加载中加载中加载中", 40, oneLine / 2.0f, layout);
    EXPECT_GE(layout.lineWidths.size(), 2u);
    for (float w : layout.lineWidths)
        EXPECT_LE(w, oneLine / 2.0f + 1.0f);

    font.layout("word words wordy", 40, 1.0f, layout);  // narrower than any word: no loss
    EXPECT_EQ(layout.glyphs.size(), 16u);
}

TEST(Utf8, BadBytesBecomeReplacementCharacters) {
    EXPECT_EQ(eng::Font::decodeUtf8("A\xE5\x85\xB3"), (std::vector<std::uint32_t>{'A', 0x5173}));
    EXPECT_EQ(eng::Font::decodeUtf8("\xE5\x85"), (std::vector<std::uint32_t>{0xFFFD}));
    // The literal is split because the hex escape would take the A as another digit.
    EXPECT_EQ(eng::Font::decodeUtf8("\xFF"
                                    "A"),
              (std::vector<std::uint32_t>{0xFFFD, 'A'}));
    EXPECT_EQ(eng::Font::decodeUtf8("\xE5"
                                    "AB"),
              (std::vector<std::uint32_t>{0xFFFD, 'A', 'B'}));
}

}  // namespace
