#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng::png {

// An 8-bit RGBA picture, rows top first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// PNG reading and writing through libpng.

// Empty when the picture's pixels do not match its size, and always in the browser build,
// which links no PNG writer.
std::vector<std::uint8_t> encode(const Picture& picture);
// Reads any PNG that libpng reads (every colour type, bit depth and interlacing) as 8-bit
// RGBA, up to 8192 pixels a side. Returns false with a reason for anything else.
bool decode(const std::vector<std::uint8_t>& bytes, Picture& out, std::string& error);

bool writeFile(const std::string& path, const Picture& picture, std::string& error);
bool readFile(const std::string& path, Picture& out, std::string& error);

}  // namespace eng::png
