/*
 * Converts between PNG bytes and 8-bit RGBA pictures with libpng's simplified API, working in
 * memory with file wrappers on top. writeFile encodes the whole picture before it opens the path,
 * and readFile loads the whole file before it decodes, so libpng handles no file itself. Failures
 * come back as false or as an empty vector. decode builds its result aside and moves it into the
 * caller's picture last, so a failed read leaves that picture as it was.
 */
#include "engine/render/Png.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace eng::png {

namespace {

// Larger than any picture we draw or paint; refused before memory is asked for it.
constexpr png_uint_32 kMaxSide = 8192;

// libpng gets a bare pointer to the pixels, so this check is what keeps it from reading past their
// end. The sides are widened before they are multiplied; a 2x3 picture must hold 24 bytes.
bool sizeMatches(const Picture& picture) {
    return picture.width > 0 && picture.height > 0 &&
           picture.rgba.size() == static_cast<std::size_t>(picture.width) *
                                      static_cast<std::size_t>(picture.height) * 4;
}

#ifndef __EMSCRIPTEN__
png_image rgbaImage(const Picture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    return image;
}
#endif

}  // namespace

std::vector<std::uint8_t> encode(const Picture& picture) {
    if (!sizeMatches(picture))
        return {};
#ifdef __EMSCRIPTEN__
    // The page has no way to ask for a screenshot file: libpng's writer and zlib's deflate
    // stay out of the download.
    return {};
#else
    png_image image = rgbaImage(picture);
    png_alloc_size_t size = 0;
    // The first call measures, the second writes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.rgba.data(), 0, nullptr))
        return {};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, picture.rgba.data(), 0, nullptr)) {
        return {};
    }
    // libpng stores the number of bytes it wrote in size, so the vector ends up holding exactly
    // the file.
    out.resize(size);
    return out;
#endif
}

bool decode(const std::vector<std::uint8_t>& bytes, Picture& out, std::string& error) {
    png_image image;
    // The simplified API wants the struct zeroed, with its internal pointer null, and the version
    // set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (bytes.empty()) {
        error = "not a PNG file (it is empty)";
        return false;
    }
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("not a readable PNG file: ") + image.message;
        png_image_free(&image);
        return false;
    }
    // Only the header has been read so far, so the size is known before the pixels are allocated.
    // The largest picture let through, 8192x8192, takes 256 MiB.
    if (image.width > kMaxSide || image.height > kMaxSide) {
        error = "PNG picture of " + std::to_string(image.width) + "x" +
                std::to_string(image.height) + " pixels is too large";
        // The read was begun but will not be finished, so libpng's state has to be released here.
        png_image_free(&image);
        return false;
    }
    // libpng converts every colour type and bit depth to 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    // PNG_IMAGE_SIZE goes by image.format, so the format must be set before this line.
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        error = std::string("broken PNG file: ") + image.message;
        png_image_free(&image);
        return false;
    }
    out = std::move(picture);
    return true;
}

bool writeFile(const std::string& path, const Picture& picture, std::string& error) {
    // encode makes the same check but answers with an empty vector for every failure; checking
    // here first gives this case its own message.
    if (!sizeMatches(picture)) {
        error = "the picture's pixels do not match its size";
        return false;
    }
    const std::vector<std::uint8_t> bytes = encode(picture);
    if (bytes.empty()) {
#ifdef __EMSCRIPTEN__
        error = "the browser build writes no PNG files";
#else
        error = "cannot encode the picture as PNG";
#endif
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool readFile(const std::string& path, Picture& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
    if (!decode(bytes, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace eng::png
