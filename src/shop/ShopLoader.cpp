/*
 * Reads the shop's content file into a ShopContent and checks it on the way. The readers are
 * chained with &&, so the first failed check ends the load and its message, with the path of the
 * faulty member, becomes the result's error. Each reader fills its output as it goes and may leave
 * it half filled on failure; load therefore works on a local copy and hands it over only when
 * everything passed. The id checks matter beyond this code, since ids serve as list places for
 * roads and as model numbers for characters.
 */
#include "shop/ShopLoader.h"

#include <array>
#include <set>

#include "engine/ContentFields.h"
#include "engine/Log.h"

using namespace eng::content_fields;

namespace {

constexpr const char* kRimColor = "_RimColor";
// The position of a name is cast to the enum value, so the order must be that of CharFireTypeEnum
// and a new kind needs its name at the same place.
constexpr std::array<const char*, kCharFireTypeCount> kFireTypeNames = {
    "BALL", "EGG", "SHRUKEN", "ARROW", "STING", "MINE", "ROCKET"};

bool readFireType(const json& obj, const Path& path, Ctx& ctx, CharFireTypeEnum& out) {
    std::string name;
    if (!readStringMember(obj, "charFireTypeEnum", path, false, ctx, name))
        return false;
    // Names must match exactly, case included: "ARROW" is found at position 3 and becomes the enum
    // value 3, while "arrow" runs through to the error.
    for (std::size_t i = 0; i < kFireTypeNames.size(); ++i) {
        if (name == kFireTypeNames[i]) {
            out = static_cast<CharFireTypeEnum>(i);
            return true;
        }
    }
    return ctx.fail(field(path, "charFireTypeEnum"),
                    eng::Log::quoted(name) +
                        " is not a projectile kind (BALL, EGG, SHRUKEN, ARROW, "
                        "STING, MINE, ROCKET)");
}

bool readUnlockType(const json& obj, const Path& path, Ctx& ctx, UnlockType& out) {
    std::string name;
    if (!readStringMember(obj, "unlockType", path, false, ctx, name))
        return false;
    if (name == "withCoin" || name == "withMission") {
        // The test above has left only two names, so whatever is not withCoin here is withMission.
        out = name == "withCoin" ? UnlockType::withCoin : UnlockType::withMission;
        return true;
    }
    return ctx.fail(field(path, "unlockType"),
                    eng::Log::quoted(name) + " is not an unlock type (withCoin, withMission)");
}

bool readItem(const json& j, const Path& path, MarketItemType kind, Ctx& ctx, ShopItemRecord& out) {
    const bool character = kind == MarketItemType::character;
    if (!expectObject(j, "a shop item object", path, ctx))
        return false;
    // Each kind has its own set of keys, so a road with a projectile kind or a character with a
    // road material is refused instead of having that member ignored.
    const bool keysOk =
        character
            ? onlyKeys(j, {"id", "name", "unlockType", "cost", "image", "charFireTypeEnum"}, path,
                       ctx)
            : onlyKeys(j, {"id", "name", "unlockType", "cost", "image", "roadMaterial"}, path, ctx);
    // The order decides which error is reported when several members are wrong. Neither id nor
    // cost may be negative, so a price can never add coins.
    if (!keysOk || !readIntMember(j, "id", path, 0, 9999, ctx, out.id) ||
        !readStringMember(j, "name", path, false, ctx, out.name) ||
        !readUnlockType(j, path, ctx, out.unlockType) ||
        !readIntMember(j, "cost", path, 0, ShopLoader::kMaxCost, ctx, out.cost) ||
        !readStringMember(j, "image", path, false, ctx, out.image)) {
        return false;
    }
    if (character)
        return readFireType(j, path, ctx, out.charFireTypeEnum);
    if (!readMaterialMember(j, "roadMaterial", path, ctx, out.roadMaterial))
        return false;
    // Without a rim colour the road draws as a bare slab with no kerbs along its edges.
    if (!out.roadMaterial->colors.contains(kRimColor)) {
        // The path is built from the outside in, so the message points at the missing colour
        // itself and not just at the road.
        return ctx.fail(field(field(field(path, "roadMaterial"), "colors"), kRimColor),
                        "missing; it colours the road's kerbs");
    }
    return true;
}

// Appends the checked entries in file order, which is the order the shop displays. Uniqueness can
// be tested entry by entry, but gaps only show once the whole list is read.
bool readItems(const json& root, std::string_view key, MarketItemType kind, Ctx& ctx,
               std::vector<ShopItemRecord>& out) {
    const json* list = nullptr;
    if (!readArrayMember(root, key, "", ctx, list))
        return false;
    const Path listPath(key);
    // Refusing an empty list here also protects the last check, which reads the greatest id and
    // needs at least one.
    if (list->empty())
        return ctx.fail(listPath, "is empty; item 0 is owned from the first run");
    std::set<int> ids;
    for (std::size_t i = 0; i < list->size(); ++i) {
        ShopItemRecord record;
        const Path path = item(listPath, i);
        if (!readItem((*list)[i], path, kind, ctx, record))
            return false;
        // A road's id is its place in the list; a character's is its model's child number,
        // so the ids must name every model from 0 up, each once.
        if (kind == MarketItemType::road && record.id != static_cast<int>(i)) {
            return ctx.fail(field(path, "id"), std::to_string(record.id) +
                                                   " must equal the road's place in the list, " +
                                                   std::to_string(i));
        }
        // insert reports false when the id is already in the set. A road cannot fail here, because
        // its id has just been matched to its place.
        if (!ids.insert(record.id).second)
            return ctx.fail(field(path, "id"), std::to_string(record.id) + " is used twice");
        out.push_back(std::move(record));
    }
    // The ids are distinct and not negative, so n of them cover 0 to n - 1 exactly when the
    // greatest is n - 1. For 0, 1 and 3 the greatest is 3 where 2 is expected, so a model has been
    // left out.
    if (*ids.rbegin() != static_cast<int>(ids.size()) - 1) {
        return ctx.fail(listPath, "ids must be 0 to " + std::to_string(ids.size() - 1) +
                                      " (one per model), found " + std::to_string(*ids.rbegin()));
    }
    return true;
}

// The pointer is tested before it is used, and the keys before the colours, so a misspelt colour
// name is reported as an unknown key.
bool readCostColors(const json& root, Ctx& ctx, ShopContent& out) {
    const json* colors = member(root, "colors", "", ctx);
    return colors != nullptr && expectObject(*colors, "an object", "colors", ctx) &&
           onlyKeys(*colors, {"unlockableCostColor", "notUnlockableCostColor", "disAbleColor"},
                    "colors", ctx) &&
           readColorMember(*colors, "unlockableCostColor", "colors", ctx,
                           out.unlockableCostColor) &&
           readColorMember(*colors, "notUnlockableCostColor", "colors", ctx,
                           out.notUnlockableCostColor) &&
           readColorMember(*colors, "disAbleColor", "colors", ctx, out.disAbleColor);
}

}  // namespace

ShopLoader::Result ShopLoader::load(const std::string& contentDir, const std::string& file) {
    Result result;
    Ctx ctx;
    try {
        json root;
        ShopContent c;
        // The sections are read in this fixed order, so an error in the characters hides one in
        // the roads until it is corrected.
        const bool ok =
            parseFile(contentDir, file, ctx, root) && expectObject(root, "an object", "", ctx) &&
            onlyKeys(root, {"colors", "characters", "roads"}, "", ctx) &&
            readCostColors(root, ctx, c) &&
            readItems(root, "characters", MarketItemType::character, ctx, c.characters) &&
            readItems(root, "roads", MarketItemType::road, ctx, c.roads);
        if (ok)
            result.content = std::move(c);
        else
            result.error = ctx.error;
    } catch (const std::exception& e) {
        // A standard exception ends up in the same error text as a failed check, so the caller has
        // one kind of failure to handle. The message is built from the file name because ctx need
        // not hold one at this point.
        result.error = file + ": cannot be loaded: " + e.what();
    }
    return result;
}
