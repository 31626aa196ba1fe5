#include <gtest/gtest.h>

#include "engine/render/Png.h"

namespace {

TEST(Png, RoundTripKeepsEveryPixel) {
    eng::png::Picture p;
    p.width = 37;
    p.height = 11;
    for (int i = 0; i < p.width * p.height; ++i) {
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
