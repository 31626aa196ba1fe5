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

std::vector<std::uint8_t> encode(const Picture& picture);
// Reads 8-bit grey, grey+alpha, RGB and RGBA pictures without interlacing (what our tools
// and our screenshots write). Returns false with a reason for anything else.
bool decode(const std::vector<std::uint8_t>& bytes, Picture& out, std::string& error);

bool writeFile(const std::string& path, const Picture& picture, std::string& error);
bool readFile(const std::string& path, Picture& out, std::string& error);

}  // namespace eng::png
