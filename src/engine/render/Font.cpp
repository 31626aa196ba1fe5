#include "engine/render/Font.h"

// The browser build has no fontconfig: its page names the packaged font in RINGSHOT_FONT.
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/Log.h"

namespace eng {

namespace {

bool isCjk(std::uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

#ifndef __EMSCRIPTEN__
std::string findFont(const char* pattern, int& index) {
    std::string file;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat)
        return file;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    if (match) {
        FcChar8* path = nullptr;
        FcCharSet* chars = nullptr;
        // fontconfig always answers with something; keep it only if it covers Chinese.
        const bool coversChinese =
            FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
            FcCharSetHasChar(chars, 0x5173) && FcCharSetHasChar(chars, 0x5361);
        if (coversChinese && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            file = reinterpret_cast<const char*>(path);
            int i = 0;
            index = FcPatternGetInteger(match, FC_INDEX, 0, &i) == FcResultMatch ? i : 0;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return file;
}
#endif

}  // namespace

Font::Font() : atlas_(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0) {}

Font::~Font() {
    if (face_)
        FT_Done_Face(face_);
    if (library_)
        FT_Done_FreeType(library_);
}

#ifndef __EMSCRIPTEN__
namespace {

// The patterns asked for, best first, and the faces fontconfig answered for those asked so
// far: the first usually loads, so the others are asked only when it does not.
constexpr const char* kPatterns[] = {"sans-serif:lang=zh-cn:weight=bold", "sans-serif:lang=zh-cn",
                                     "Noto Sans CJK SC:bold", "WenQuanYi Micro Hei"};

struct Candidates {
    bool tried = false;  // fontconfig was started (or failed to)
    bool started = false;
    std::size_t asked = 0;  // patterns asked
    std::vector<std::pair<std::string, int>> files;
};

Candidates& candidates() {
    static Candidates c;
    return c;
}

// Asks for patterns until one more face is found; false when none is left.
bool findNext(Candidates& c) {
    while (c.asked < std::size(kPatterns)) {
        int index = 0;
        std::string file = findFont(kPatterns[c.asked++], index);
        if (!file.empty()) {
            c.files.emplace_back(std::move(file), index);
            return true;
        }
    }
    return false;
}

}  // namespace

void Font::findDefault() {
    Candidates& c = candidates();
    if (c.tried)
        return;
    c.tried = true;
    c.started = FcInit() != 0;
    if (c.started)
        findNext(c);
}
#else
void Font::findDefault() {}
#endif

bool Font::loadDefault(std::string& error) {
    if (const char* env = std::getenv("RINGSHOT_FONT"); env && *env)
        return loadFile(env, 0, error);
#ifdef __EMSCRIPTEN__
    error = "no font: the page sets RINGSHOT_FONT to the packaged one";
    return false;
#else
    findDefault();
    Candidates& c = candidates();
    if (!c.started) {
        error = "fontconfig cannot start";
        return false;
    }
    for (std::size_t i = 0; i < c.files.size() || findNext(c); ++i) {
        if (loadFile(c.files[i].first, c.files[i].second, error))
            return true;
    }
    error =
        "no font with Chinese characters found through fontconfig (install fonts-noto-cjk "
        "or fonts-wqy-microhei, or set RINGSHOT_FONT)";
    return false;
#endif
}

bool Font::loadFile(const std::string& path, int faceIndex, std::string& error) {
    if (!library_ && FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        error = "FreeType cannot start";
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library_, path.c_str(), faceIndex, &face) != 0) {
        error = "cannot open the font " + path;
        return false;
    }
    if (face_)
        FT_Done_Face(face_);
    face_ = face;
    path_ = path;
    glyphs_.clear();
    clearAtlas();
    return true;
}

bool Font::hasCharacter(std::uint32_t codepoint) const {
    return face_ && FT_Get_Char_Index(face_, codepoint) != 0;
}

void Font::clearAtlas() {
    std::fill(atlas_.begin(), atlas_.end(), std::uint8_t{0});
    // One white texel at (0, 0) lets untextured quads share the text shader.
    atlas_[0] = 255;
    shelfX_ = 2;
    shelfY_ = 1;
    shelfHeight_ = 0;
    ++atlasVersion_;
    ++clears_;
    changed_ = {0, kAtlasSize};
}

Font::RowBand Font::takeChangedRows() {
    const RowBand band = changed_;
    changed_ = {};
    return band;
}

bool Font::rasterise(std::uint32_t codepoint, int pixelSize, Glyph& out) {
    if (!face_)
        return false;
    if (currentSize_ != pixelSize) {
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize));
        currentSize_ = pixelSize;
    }
    const FT_UInt index = FT_Get_Char_Index(face_, codepoint);
    out.found = index != 0;
    // Said once per character: the browser tests read it to catch a font subset that lacks
    // a character the game draws.
    if (!out.found && missingLogged_.insert(codepoint).second) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(codepoint));
        Log::error(std::string("font: no glyph for ") + code + " in " + path_);
    }
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    const int w = static_cast<int>(bm.width);
    const int h = static_cast<int>(bm.rows);
    out.advance = static_cast<float>(slot->advance.x) / 64.0f;
    out.size = {static_cast<float>(w), static_cast<float>(h)};
    out.offset = {static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top - h)};
    if (w == 0 || h == 0)
        return true;
    if (w + 2 > kAtlasSize || h + 2 > kAtlasSize)
        return false;
    if (shelfX_ + w + 1 > kAtlasSize) {
        shelfX_ = 1;
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + 1 > kAtlasSize)
        return false;  // full: the caller starts a fresh atlas
    for (int row = 0; row < h; ++row) {
        const std::uint8_t* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
        std::uint8_t* dst = &atlas_[static_cast<std::size_t>(shelfY_ + row) * kAtlasSize +
                                    static_cast<std::size_t>(shelfX_)];
        std::copy(src, src + w, dst);
    }
    const float inv = 1.0f / static_cast<float>(kAtlasSize);
    // Bitmap rows run top down; uvMin is the top-left texel.
    out.uvMin = {static_cast<float>(shelfX_) * inv, static_cast<float>(shelfY_) * inv};
    out.uvMax = {static_cast<float>(shelfX_ + w) * inv, static_cast<float>(shelfY_ + h) * inv};
    if (changed_.first == changed_.end)
        changed_ = {shelfY_, shelfY_ + h};
    else
        changed_ = {std::min(changed_.first, shelfY_), std::max(changed_.end, shelfY_ + h)};
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    ++atlasVersion_;
    return true;
}

const Font::Glyph& Font::glyph(std::uint32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    const Key key{codepoint, pixelSize};
    if (auto it = glyphs_.find(key); it != glyphs_.end())
        return it->second;
    Glyph g;
    if (!rasterise(codepoint, pixelSize, g)) {
        // The atlas is full: start over (the glyphs of this frame are made again as asked).
        glyphs_.clear();
        clearAtlas();
        g = Glyph{};
        if (!rasterise(codepoint, pixelSize, g))
            g = Glyph{};
    }
    return glyphs_.emplace(key, g).first->second;
}

std::vector<std::uint32_t> Font::decodeUtf8(const std::string& text) {
    std::vector<std::uint32_t> out;
    decodeUtf8(text, out);
    return out;
}

void Font::decodeUtf8(const std::string& text, std::vector<std::uint32_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
}

void Font::layout(const std::string& utf8, int pixelSize, float maxWidth, Layout& out) {
    // A full atlas is cleared while glyphs are made, which drops the glyphs laid out before
    // it; a second pass then finds them all in the fresh atlas. A text that does not fit in
    // a whole atlas is laid out as nothing.
    for (int pass = 0; pass < 2; ++pass) {
        const std::uint64_t clears = clears_;
        layoutOnce(utf8, pixelSize, maxWidth, out);
        if (clears == clears_)
            return;
    }
}

void Font::layoutOnce(const std::string& utf8, int pixelSize, float maxWidth, Layout& out) {
    out.glyphs.clear();
    out.lineWidths.clear();
    out.lineStarts.clear();
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (!face_)
        return;
    if (currentSize_ != pixelSize) {
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize));
        currentSize_ = pixelSize;
    }
    out.ascender = static_cast<float>(face_->size->metrics.ascender) / 64.0f;
    out.descender = static_cast<float>(face_->size->metrics.descender) / 64.0f;
    // Caption lines sit closer than the face's own gap, as UI text usually does.
    out.lineHeight = 1.15f * static_cast<float>(pixelSize);
    decodeUtf8(utf8, codepoints_);
    const std::vector<std::uint32_t>& text = codepoints_;
    const std::uint64_t clears = clears_;

    // Pen x of each glyph on its line; lines are broken greedily.
    float penX = 0.0f;
    int line = 0;
    int lineStartGlyph = 0;
    int breakGlyph = -1;  // first glyph of the word that may move to the next line
    out.lineStarts.push_back(0);
    std::vector<float>& penOf = pens_;
    penOf.clear();
    auto newLine = [&](int firstGlyph) {
        float width = 0.0f;
        for (int g = lineStartGlyph; g < firstGlyph; ++g)
            width = std::max(width, penOf[static_cast<std::size_t>(g)] +
                                        out.glyphs[static_cast<std::size_t>(g)].glyph->advance);
        out.lineWidths.push_back(width);
        const float shift = firstGlyph < static_cast<int>(penOf.size())
                                ? penOf[static_cast<std::size_t>(firstGlyph)]
                                : penX;
        ++line;
        for (int g = firstGlyph; g < static_cast<int>(penOf.size()); ++g) {
            penOf[static_cast<std::size_t>(g)] -= shift;
            out.glyphs[static_cast<std::size_t>(g)].position.y -= out.lineHeight;
        }
        penX -= shift;
        lineStartGlyph = firstGlyph;
        out.lineStarts.push_back(firstGlyph);
        breakGlyph = -1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t c = text[i];
        if (c == '\n') {
            newLine(static_cast<int>(out.glyphs.size()));
            penX = 0.0f;
            continue;
        }
        if (c == '\r')
            continue;
        const int index = static_cast<int>(out.glyphs.size());
        if (isCjk(c) || (i > 0 && text[i - 1] == ' ' && c != ' '))
            breakGlyph = index;
        const Glyph& g = glyph(c, pixelSize);
        if (clears_ != clears) {
            // The atlas was full and cleared: the glyphs placed so far are gone with it.
            out.glyphs.clear();
            out.lineWidths.clear();
            out.lineStarts.clear();
            return;
        }
        if (maxWidth > 0.0f && c != ' ' && penX + g.advance > maxWidth &&
            breakGlyph > lineStartGlyph)
            newLine(breakGlyph);
        out.glyphs.push_back({{0.0f, -out.lineHeight * static_cast<float>(line)}, &g});
        penOf.push_back(penX);
        penX += g.advance;
    }
    newLine(static_cast<int>(out.glyphs.size()));
    out.lineStarts.pop_back();
    for (std::size_t g = 0; g < out.glyphs.size(); ++g) {
        out.glyphs[g].position.x = penOf[g] + out.glyphs[g].glyph->offset.x;
        out.glyphs[g].position.y += out.glyphs[g].glyph->offset.y;
    }
}

}  // namespace eng
