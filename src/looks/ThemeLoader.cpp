/*
 * Reads the theme file into typed theme lists and checks it strictly on the way. load parses the
 * file and hands each of the three lists to readList, which runs the reader of that level kind on
 * each entry; those readers share readCommon for the fields all kinds have. Each step returns
 * false on failure, which stops the chain, and the message travels in the shared Ctx. The caller
 * therefore gets either complete content or an error, not a half-filled result.
 */
#include "looks/ThemeLoader.h"

#include "engine/ContentFields.h"

using namespace eng::content_fields;

namespace {

// The background shader reads its lines in screen pixels of the reference height.
constexpr long long kMaxLineY = 10000;

bool readBackground(const json& obj, const Path& path, Ctx& ctx,
                    std::optional<BackgroundMeta>& out) {
    // The key has to be there: a theme without a background says so with an explicit null, which
    // clears out and counts as success.
    const json* j = member(obj, "backgroundMeta", path, ctx);
    if (j == nullptr)
        return false;
    const Path bgPath = field(path, "backgroundMeta");
    if (j->is_null()) {
        out.reset();
        return true;
    }
    if (!expectObject(*j, "a background object or null", bgPath, ctx) ||
        !onlyKeys(*j, {"topLineY", "bottomLineY", "gradientTopColor", "gradientBottomColor"},
                  bgPath, ctx)) {
        return false;
    }
    BackgroundMeta bg;
    if (!readIntMember(*j, "topLineY", bgPath, -kMaxLineY, kMaxLineY, ctx, bg.topLineY) ||
        !readIntMember(*j, "bottomLineY", bgPath, -kMaxLineY, kMaxLineY, ctx, bg.bottomLineY) ||
        !readColorMember(*j, "gradientTopColor", bgPath, ctx, bg.gradientTopColor) ||
        !readColorMember(*j, "gradientBottomColor", bgPath, ctx, bg.gradientBottomColor)) {
        return false;
    }
    // Assigned only after all four members were read, so a failure leaves out as it was.
    out = bg;
    return true;
}

// Fills the fields shared by the theme kinds. needsBallColors is false for normal themes, which
// may leave the list empty but still have to contain it.
bool readCommon(const json& j, const Path& path, bool needsBallColors, Ctx& ctx,
                CommonThemeMeta& out) {
    // Will point into the parsed document, so it is valid only as long as that document lives.
    const json* colors = nullptr;
    if (!readBackground(j, path, ctx, out.backgroundMeta) ||
        !readMaterialMember(j, "roadMaterial", path, ctx, out.roadMaterial) ||
        !readArrayMember(j, "ballColorList", path, ctx, colors)) {
        return false;
    }
    const Path colorsPath = field(path, "ballColorList");
    if (needsBallColors && colors->empty())
        return ctx.fail(colorsPath, "is empty; balls of this level kind take their colour here");
    // The index goes into the path, so an error names the exact colour that failed.
    for (std::size_t i = 0; i < colors->size(); ++i) {
        eng::Color c{};
        if (!readColor((*colors)[i], item(colorsPath, i), ctx, c))
            return false;
        out.ballColorList.push_back(c);
    }
    return true;
}

bool readInnerMaterial(const json& j, std::string_view key, const Path& path, Ctx& ctx,
                       eng::MaterialPtr& out) {
    if (!readMaterialMember(j, key, path, ctx, out))
        return false;
    // Checked while loading, so that a missing fill colour is reported with its path and not found
    // out during play.
    if (out->colors.count(ThemeLoader::kFillColor) == 0) {
        return ctx.fail(field(field(path, key), "colors"),
                        std::string("needs \"") + ThemeLoader::kFillColor +
                            "\": normal levels colour their balls with it");
    }
    return true;
}

// The key check comes before the reads, so a misspelt key is reported as unknown. A new field
// needs an entry in this key list as well as a read below, or files that use it are rejected.
bool readNormal(const json& j, const Path& path, Ctx& ctx, NormalLevelThemeMeta& out) {
    return expectObject(j, "a theme object", path, ctx) &&
           onlyKeys(j,
                    {"backgroundMeta", "roadMaterial", "ballColorList", "obstacleMaterial",
                     "ic1Material", "ic2Material"},
                    path, ctx) &&
           readCommon(j, path, false, ctx, out) &&
           readMaterialMember(j, "obstacleMaterial", path, ctx, out.obstacleMaterial) &&
           readInnerMaterial(j, "ic1Material", path, ctx, out.ic1Material) &&
           readInnerMaterial(j, "ic2Material", path, ctx, out.ic2Material);
}

// Map themes need ball colours and have no inner materials, so ic1Material or ic2Material here
// counts as an unknown key.
bool readMap(const json& j, const Path& path, Ctx& ctx, MapLevelThemeMeta& out) {
    return expectObject(j, "a theme object", path, ctx) &&
           onlyKeys(j,
                    {"backgroundMeta", "roadMaterial", "ballColorList", "levelTexture",
                     "obstacleMaterial"},
                    path, ctx) &&
           readCommon(j, path, true, ctx, out) &&
           readStringMember(j, "levelTexture", path, false, ctx, out.levelTexture) &&
           readMaterialMember(j, "obstacleMaterial", path, ctx, out.obstacleMaterial);
}

// Bonus themes need ball colours and two textures; an obstacle material is rejected as an unknown
// key.
bool readBonus(const json& j, const Path& path, Ctx& ctx, BonusLevelThemeMeta& out) {
    return expectObject(j, "a theme object", path, ctx) &&
           onlyKeys(j,
                    {"backgroundMeta", "roadMaterial", "ballColorList", "bonusLevelTexture",
                     "grayScaleTexture"},
                    path, ctx) &&
           readCommon(j, path, true, ctx, out) &&
           readStringMember(j, "bonusLevelTexture", path, false, ctx, out.bonusLevelTexture) &&
           readStringMember(j, "grayScaleTexture", path, false, ctx, out.grayScaleTexture);
}

// Meta is deduced from the output list and has to match the last parameter of the reader. After a
// failure out may hold the entries read so far, so the caller has to discard it.
template <class Meta, class Reader>
bool readList(const json& root, std::string_view key, Reader reader, Ctx& ctx,
              std::vector<Meta>& out) {
    const json* list = nullptr;
    if (!readArrayMember(root, key, "", ctx, list))
        return false;
    // Every level of the kind picks from this list: it cannot be empty.
    if (list->empty())
        return ctx.fail(Path(key), "is empty; at least one theme is needed");
    const Path listPath(key);
    for (std::size_t i = 0; i < list->size(); ++i) {
        Meta meta;
        if (!reader((*list)[i], item(listPath, i), ctx, meta))
            return false;
        out.push_back(std::move(meta));
    }
    return true;
}

}  // namespace

ThemeLoader::Result ThemeLoader::load(const std::string& contentDir, const std::string& file) {
    Result result;
    Ctx ctx;
    try {
        json root;
        ThemeContent c;
        // The && chain stops at the first failure, so one error is reported per load, in the order
        // normal, map, bonus. All three lists are required.
        const bool ok = parseFile(contentDir, file, ctx, root) &&
                        expectObject(root, "an object", "", ctx) &&
                        onlyKeys(root, {"normal", "map", "bonus"}, "", ctx) &&
                        readList(root, "normal", readNormal, ctx, c.normalLevelThemeMetaList) &&
                        readList(root, "map", readMap, ctx, c.mapLevelThemeMetaList) &&
                        readList(root, "bonus", readBonus, ctx, c.bonusLevelThemeMetaList);
        if (ok)
            result.content = std::move(c);
        else
            result.error = ctx.error;
    } catch (const std::exception& e) {
        // Exceptions end up in the same error field as failed checks, prefixed with the file name.
        // The partly read content is local to the try block and is dropped with it.
        result.error = file + ": cannot be loaded: " + e.what();
    }
    return result;
}
