/*
 * Takes pictures through the PNG code and back, and checks that damaged bytes, mis-sized pixel
 * data and missing files are refused. Encoding gives bytes, while decoding, reading and writing
 * return false on failure and leave the reason in the caller's string. The shipped textures are
 * read as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/render/Png.h"

namespace {

TEST(Png, RoundTripKeepsEveryPixel) {
    // Unequal odd sides would show up swapped dimensions or padded rows.
    eng::png::Picture p;
    p.width = 37;
    p.height = 11;
    for (int i = 0; i < p.width * p.height; ++i) {
        // The casts wrap modulo 256, so the four channels differ in each pixel's neighbourhood:
        // pixel 300 becomes 52, 44, 211, 132.
        p.rgba.insert(p.rgba.end(),
                      {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i),
                       static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 3)});
    }
    eng::png::Picture back;
    std::string error;
    ASSERT_TRUE(eng::png::decode(eng::png::encode(p), back, error)) << error;
    EXPECT_EQ(back.width, p.width);
    EXPECT_EQ(back.height, p.height);
    EXPECT_EQ(back.rgba, p.rgba);
}

}  // namespace

namespace {

TEST(Png, BrokenFilesAreRefusedWithAReason) {
    eng::png::Picture p;
    p.width = 4;
    p.height = 4;
    p.rgba.assign(4 * 4 * 4, 200);
    const std::vector<std::uint8_t> good = eng::png::encode(p);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // A PNG signature takes 8 bytes and the header chunk 25, so 33 bytes end just after the header
    // and 40 stop inside the next chunk's length and type.
    std::vector<Case> cases{{"empty", {}},
                            {"notPng", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}},
                            {"truncated", {good.begin(), good.begin() + 40}},
                            {"headerOnly", {good.begin(), good.begin() + 33}}};
    std::vector<std::uint8_t> corrupt = good;
    const std::string idat = "IDAT";
    const auto data = std::search(corrupt.begin(), corrupt.end(), idat.begin(), idat.end());
    // Four bytes of chunk type come first, so an offset of 6 from here is the third data byte,
    // past the two-byte zlib header.
    ASSERT_NE(data, corrupt.end());
    *(data + 6) ^= 0xFF;  // inside the compressed image data
    cases.push_back({"corruptData", corrupt});
    std::vector<std::uint8_t> huge = good;
    // Skips the signature, chunk length and chunk type to reach the top byte of the big-endian
    // width: 4 becomes 0x7F000004.
    huge[8 + 4 + 4] = 0x7F;  // width far beyond any picture we draw
    cases.push_back({"hugeWidth", huge});
    for (const Case& c : cases) {
        eng::png::Picture out;
        std::string error;
        EXPECT_FALSE(eng::png::decode(c.bytes, out, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(Png, WritingAMisSizedPictureFails) {
    eng::png::Picture p;
    p.width = 3;
    p.height = 3;
    // A 3 by 3 picture needs 3 * 3 * 4 = 36 bytes.
    p.rgba.assign(5, 0);
    std::string error;
    EXPECT_FALSE(eng::png::writeFile(std::string(RINGSHOT_TEST_TMP) + "/bad.png", p, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

// Every picture the game ships draws as itself, not as plain colour.
TEST(Png, EveryContentTextureReads) {
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(RINGSHOT_TEXTURE_DIR)) {
        if (entry.path().extension() != ".png")
            continue;
        eng::png::Picture p;
        std::string error;
        ASSERT_TRUE(eng::png::readFile(entry.path().string(), p, error)) << error;
        EXPECT_GT(p.width, 0) << entry.path();
        EXPECT_EQ(p.rgba.size(), static_cast<std::size_t>(p.width) * p.height * 4) << entry.path();
        ++read;
    }
    // Without this count, a directory holding no pictures would pass.
    EXPECT_GT(read, 0);
}

TEST(Png, AMissingFileNamesItsPathAndTheReason) {
    eng::png::Picture p;
    std::string error;
    const std::string path = std::string(RINGSHOT_TEST_TMP) + "/no_such_picture.png";
    EXPECT_FALSE(eng::png::readFile(path, p, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
