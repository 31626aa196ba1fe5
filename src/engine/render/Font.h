#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Math.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace eng {

// One font face rasterised by FreeType into a single-channel glyph atlas kept in memory;
// the renderer uploads the atlas when it changed. Glyphs are made at the pixel size they are
// drawn at, so text stays crisp at every window size.
class Font {
  public:
    static constexpr int kAtlasSize = 1024;

    struct Glyph {
        Vec2 offset{0.0f};  // from the pen on the baseline to the bitmap's bottom-left, y up
        Vec2 size{0.0f};    // bitmap size in pixels
        Vec2 uvMin{0.0f};
        Vec2 uvMax{0.0f};
        float advance = 0.0f;
        bool found = false;  // the face has this character
    };

    // A laid-out glyph: pixel position of its bitmap's bottom-left relative to the text's
    // origin (left end of the first baseline), y up.
    struct Placed {
        Vec2 position{0.0f};
        const Glyph* glyph = nullptr;
    };

    struct Layout {
        std::vector<Placed> glyphs;
        std::vector<float> lineWidths;
        std::vector<int> lineStarts;  // index into glyphs where each line starts
        float lineHeight = 0.0f;
        float ascender = 0.0f;
        float descender = 0.0f;  // negative: below the baseline
    };

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Asks fontconfig for a sans-serif face that covers Chinese (bold first, the look of
    // the game's captions); RINGSHOT_FONT names a font file that wins over it.
    bool loadDefault(std::string& error);
    // Does the fontconfig part of loadDefault (starting fontconfig and finding the file, a few
    // ms) ahead of time, on any thread; loadDefault then uses its answer. Must not run at the
    // same time as loadDefault.
    static void findDefault();
    bool loadFile(const std::string& path, int faceIndex, std::string& error);
    bool loaded() const { return face_ != nullptr; }
    const std::string& path() const { return path_; }

    bool hasCharacter(std::uint32_t codepoint) const;
    const Glyph& glyph(std::uint32_t codepoint, int pixelSize);

    // Lays out UTF-8 text at a pixel size, breaking at newlines and, when maxWidth > 0,
    // wrapping before words (or CJK characters) that would run past it. A text whose glyphs do
    // not all fit in one atlas is laid out as no glyphs.
    void layout(const std::string& utf8, int pixelSize, float maxWidth, Layout& out);

    const std::vector<std::uint8_t>& atlas() const { return atlas_; }
    // Bumped whenever the atlas pixels change; the renderer re-uploads on a new value.
    std::uint64_t atlasVersion() const { return atlasVersion_; }
    // Bumped whenever a full atlas is cleared: glyphs laid out before then are gone from it.
    std::uint64_t atlasClears() const { return clears_; }
    // The band of whole atlas rows [first, end) that changed since the last call (the whole
    // atlas after a clear; first == end: none), which then starts empty again.
    struct RowBand {
        int first = 0;
        int end = 0;
    };
    RowBand takeChangedRows();

    // Malformed bytes become U+FFFD.
    static std::vector<std::uint32_t> decodeUtf8(const std::string& text);
    static void decodeUtf8(const std::string& text, std::vector<std::uint32_t>& out);

  private:
    std::unordered_set<std::uint32_t> missingLogged_;  // characters the face lacks, said once
    struct Key {
        std::uint32_t codepoint;
        int size;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::uint64_t>()((std::uint64_t{k.codepoint} << 16) ^
                                              static_cast<std::uint64_t>(k.size));
        }
    };

    bool rasterise(std::uint32_t codepoint, int pixelSize, Glyph& out);
    void clearAtlas();
    void layoutOnce(const std::string& utf8, int pixelSize, float maxWidth, Layout& out);

    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
    std::string path_;
    std::unordered_map<Key, Glyph, KeyHash> glyphs_;
    std::vector<std::uint8_t> atlas_;
    std::uint64_t atlasVersion_ = 1;
    int shelfX_ = 1;
    int shelfY_ = 1;
    int shelfHeight_ = 0;
    int currentSize_ = 0;
    std::uint64_t clears_ = 0;
    RowBand changed_;
    std::vector<std::uint32_t> codepoints_;  // scratch of layout(), kept to spare allocations
    std::vector<float> pens_;
};

}  // namespace eng
