/*
 * Turns the JSON files of a content folder into a LevelContent, or into one message about the
 * first problem found. loadChecked() reads the four stage lists, then the level systems that refer
 * to them, then bonus stages and tuning. The readers nest from file to system, level, stage and
 * field: a failed check leaves its message in the shared Ctx and returns false, which the callers
 * pass straight up. An output may be half filled by then, so it counts only after true. The public
 * loaders turn standard exceptions into messages too.
 */
#include "levels/ContentLoader.h"

#include <algorithm>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <utility>
#include <variant>

#include "engine/ContentFields.h"

using nlohmann::json;
using namespace eng::content_fields;

namespace {

// Compares the exact JSON type and, on a mismatch, records both the wanted and the found type
// under the given path. Callers test this before they look inside the value.
bool expect(const json& j, json::value_t type, std::string_view what, const Path& path, Ctx& ctx) {
    if (j.type() == type)
        return true;
    return ctx.fail(path, "expected " + std::string(what) + ", found " + j.type_name());
}

// The bounds are symmetric, so -90 passes as well as 90, while 721 and -721 are refused. A null
// from member() stops the expression before j is dereferenced.
bool readSpeed(const json& obj, std::string_view key, const Path& path, Ctx& ctx, float& out) {
    const json* j = member(obj, key, path, ctx);
    const double max = ContentLoader::kMaxRingSpeed;
    return j != nullptr && readFloat(*j, field(path, key), -max, max, ctx, out);
}

bool readMovementType(const json& obj, std::string_view key, const Path& path, Ctx& ctx,
                      MovementType& out) {
    // The number goes through a plain int so that its range is checked before the cast; `out`
    // stays untouched when the check fails.
    int value = 0;
    if (!readIntMember(obj, key, path, 0, kMovementTypeCount - 1, ctx, value))
        return false;
    out = static_cast<MovementType>(value);
    return true;
}

// A list of ring slots; `distinct` receives how many different slots it names.
constexpr int kMaxSlots = 64;
// The bitset in readSlotList() has kMaxSlots positions and its set() throws beyond them, so a ring
// with more slots needs a larger kMaxSlots.
static_assert(kInnerSlotCount <= kMaxSlots && kOuterSlotCount <= kMaxSlots &&
              kBonusSlotCount <= kMaxSlots);
// Keeps the entries in file order, repeats included: [3, 3, 5] yields three entries with
// `distinct` 2. Whether a repeat matters is left to the caller: readStage() accepts it,
// readBonusStage() does not.
bool readSlotList(const json& obj, std::string_view key, const Path& path, int slotCount, Ctx& ctx,
                  std::vector<int>& out, std::size_t& distinct) {
    const json* list = member(obj, key, path, ctx);
    const Path listPath = field(path, key);
    if (list == nullptr || !expect(*list, json::value_t::array, "an array", listPath, ctx)) {
        return false;
    }
    std::bitset<kMaxSlots> seen;
    out.clear();
    out.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        int slot = 0;
        // Slots count from 0, so slotCount itself is already out of range. This check also keeps
        // the index for seen.set() from being negative.
        if (!readInt((*list)[i], item(listPath, i), 0, slotCount - 1, ctx, slot))
            return false;
        out.push_back(slot);
        seen.set(static_cast<std::size_t>(slot));
    }
    distinct = seen.count();
    return true;
}

// Checks the fields one by one first, then the rules that span several of them, since those need
// values already known to be in range.
bool readStage(const json& j, const Path& path, Ctx& ctx, StageInfo& out) {
    if (!expect(j, json::value_t::object, "a stage object", path, ctx))
        return false;
    if (!onlyKeys(j,
                  {"innerCircle_blockToBeClosedIndexes", "outerCircle_blockToBeOpenedIndexes",
                   "innerCircleSpeed", "outerCircleSpeed", "innerCircleMovementType",
                   "outerCircleMovementType", "stageBallCount"},
                  path, ctx)) {
        return false;
    }
    // Distinct counts, not list lengths, feed the two checks below. A list as long as the ring
    // that names one slot twice still leaves another slot out, and must not be refused.
    std::size_t closed = 0;
    std::size_t open = 0;
    if (!readSlotList(j, "innerCircle_blockToBeClosedIndexes", path, kInnerSlotCount, ctx,
                      out.innerCircle_blockToBeClosedIndexes, closed) ||
        !readSlotList(j, "outerCircle_blockToBeOpenedIndexes", path, kOuterSlotCount, ctx,
                      out.outerCircle_blockToBeOpenedIndexes, open) ||
        !readSpeed(j, "innerCircleSpeed", path, ctx, out.innerCircleSpeed) ||
        !readSpeed(j, "outerCircleSpeed", path, ctx, out.outerCircleSpeed) ||
        !readMovementType(j, "innerCircleMovementType", path, ctx, out.innerCircleMovementType) ||
        !readMovementType(j, "outerCircleMovementType", path, ctx, out.outerCircleMovementType) ||
        !readIntMember(j, "stageBallCount", path, 0, 1000, ctx, out.stageBallCount)) {
        return false;
    }
    if (closed == static_cast<std::size_t>(kInnerSlotCount)) {
        return ctx.fail(field(path, "innerCircle_blockToBeClosedIndexes"),
                        "closes all " + std::to_string(kInnerSlotCount) +
                            " inner parts, so the stage has nothing to break");
    }
    if (open == static_cast<std::size_t>(kOuterSlotCount)) {
        return ctx.fail(field(path, "outerCircle_blockToBeOpenedIndexes"),
                        "opens all " + std::to_string(kOuterSlotCount) +
                            " obstacle slots, so the stage cannot be passed");
    }
    // The outer speed wins and the inner one stands in when it is 0, the same choice
    // LevelDifficulty::stageDifficulty() makes. Outer 0 with inner 40 therefore counts as 40, and
    // only a stage with both at 0 is refused, unless its outer pattern is
    // FULL_ROTATE_WITHOUT_STOP.
    const float speed = out.outerCircleSpeed != 0.0f ? out.outerCircleSpeed : out.innerCircleSpeed;
    if (speed == 0.0f && out.outerCircleMovementType != MovementType::FULL_ROTATE_WITHOUT_STOP) {
        return ctx.fail(field(path, "outerCircleMovementType"),
                        "pattern " + std::to_string(static_cast<int>(out.outerCircleMovementType)) +
                            " needs a non-zero ring speed");
    }
    return true;
}

// Used for stages, levels, systems and bonus stages alike; `what` is the noun in the message, as
// in "2 stages, at least 3 needed".
bool needAtLeast(std::size_t count, std::size_t min, const Path& path, std::string_view what,
                 Ctx& ctx) {
    if (count >= min)
        return true;
    return ctx.fail(path, std::to_string(count) + " " + std::string(what) + ", at least " +
                              std::to_string(min) + " needed");
}

// `list` points into `root`, so the document has to outlive the loop. The && and || order matters
// as well: the size is read only after readArrayMember() has succeeded and set the pointer.
bool readStageListJson(const json& root, int minStages, Ctx& ctx, CustomStages& out) {
    const json* list = nullptr;
    if (!expect(root, json::value_t::object, "an object", "", ctx) ||
        !onlyKeys(root, {"stages"}, "", ctx) || !readArrayMember(root, "stages", "", ctx, list) ||
        !needAtLeast(list->size(), static_cast<std::size_t>(minStages), "stages", "stages", ctx)) {
        return false;
    }
    out.stages.clear();
    for (std::size_t i = 0; i < list->size(); ++i) {
        // Stages are held by shared pointer because levels that refer to this one will hold the
        // same record.
        auto stage = std::make_shared<StageInfo>();
        if (!readStage((*list)[i], item("stages", i), ctx, *stage))
            return false;
        out.stages.push_back(std::move(stage));
    }
    return true;
}

// ---- Files ----

// ---- Level systems ----

struct StageLists {
    // Maps the name used in a reference to its list and to the file name shown in errors. The
    // pointers do not own the lists, which must be loaded before a reference is resolved.
    // std::less<> lets find() take a string_view without building a string.
    std::map<std::string, std::pair<const CustomStages*, const char*>, std::less<>> byName;
};

// "easy:12" names stage 12 of the easy list.
bool resolveStageRef(const json& j, const Path& path, const StageLists& lists, Ctx& ctx,
                     StageInfoPtr& out) {
    // The caller must have checked that j is a string, since get_ref() throws on another type. The
    // views below point into that string and hold no copy.
    const std::string_view ref = j.get_ref<const std::string&>();
    const std::size_t colon = ref.find(':');
    // A missing colon and an empty tail such as "easy:" both end up as empty digits, so one test
    // refuses both.
    const std::string_view digits = colon == std::string::npos ? "" : ref.substr(colon + 1);
    // Digits only, which refuses "easy:-1" and "easy: 4". Six of them reach at most 999999, so the
    // conversion below cannot overflow and its result code needs no check.
    const bool wellFormed = !digits.empty() && digits.size() <= 6 &&
                            digits.find_first_not_of("0123456789") == std::string::npos;
    if (!wellFormed) {
        return ctx.fail(path, shown(j) + " is not a stage reference like \"easy:4\"");
    }
    auto it = lists.byName.find(ref.substr(0, colon));
    if (it == lists.byName.end()) {
        return ctx.fail(path, shown(j) + " names no stage list (easy, medium, hard, old)");
    }
    const auto& stages = it->second.first->stages;
    std::size_t index = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // Indexes start at 0: "easy:12" is the thirteenth stage, and a list of twelve stages refuses
    // it.
    if (index >= stages.size()) {
        return ctx.fail(path, shown(j) + " refers to no stage (" + it->second.second + " has " +
                                  std::to_string(stages.size()) + ")");
    }
    // Shares the record instead of copying it. Two levels that name "easy:4" hold the same
    // StageInfo, so a change made through one shows in the other and in the list.
    out = stages[index];
    return true;
}

// A stage of a level is a reference into a stage list or a stage record of its own.
bool readLevelStage(const json& j, const Path& path, const StageLists& lists, Ctx& ctx,
                    StageInfoPtr& out) {
    if (j.is_string())
        return resolveStageRef(j, path, lists, ctx, out);
    if (!j.is_object()) {
        return ctx.fail(path, std::string("expected a stage reference or a stage object, found ") +
                                  j.type_name());
    }
    // A stage written inside the level gets its own record, checked by the same rules as a listed
    // one, and belongs to none of the four lists.
    auto stage = std::make_shared<StageInfo>();
    if (!readStage(j, path, ctx, *stage))
        return false;
    out = std::move(stage);
    return true;
}

bool readLevel(const json& j, const Path& path, const StageLists& lists, Ctx& ctx, LevelInfo& out) {
    const json* stages = nullptr;
    if (!expect(j, json::value_t::object, "a level object", path, ctx) ||
        !onlyKeys(j, {"stages"}, path, ctx) || !readArrayMember(j, "stages", path, ctx, stages)) {
        return false;
    }
    const Path stagesPath = field(path, "stages");
    // Both ends are checked before the stages are read, so the error gives the count and not a
    // fault in some later stage.
    if (stages->empty() || stages->size() > static_cast<std::size_t>(kMaxStagesPerLevel)) {
        return ctx.fail(stagesPath, std::to_string(stages->size()) + " stages, a level has 1 to " +
                                        std::to_string(kMaxStagesPerLevel));
    }
    out.stages.reserve(stages->size());
    for (std::size_t i = 0; i < stages->size(); ++i) {
        StageInfoPtr stage;
        if (!readLevelStage((*stages)[i], item(stagesPath, i), lists, ctx, stage))
            return false;
        out.stages.push_back(std::move(stage));
    }
    return true;
}

// Appends to `out` without clearing it, so the caller passes a fresh LevelSystem. `minLevels`
// comes from the caller because the requirement depends on the system's position.
bool readSystem(const json& j, const Path& path, std::size_t minLevels, const StageLists& lists,
                Ctx& ctx, LevelSystem& out) {
    const json* levels = nullptr;
    if (!expect(j, json::value_t::object, "a level system object", path, ctx) ||
        !onlyKeys(j, {"levels"}, path, ctx) || !readArrayMember(j, "levels", path, ctx, levels) ||
        !needAtLeast(levels->size(), minLevels, field(path, "levels"), "levels", ctx)) {
        return false;
    }
    out.levelList.reserve(levels->size());
    for (std::size_t i = 0; i < levels->size(); ++i) {
        LevelInfo level;
        if (!readLevel((*levels)[i], item(field(path, "levels"), i), lists, ctx, level)) {
            return false;
        }
        out.levelList.push_back(std::move(level));
    }
    return true;
}

bool readSystems(const json& root, const StageLists& lists, Ctx& ctx,
                 std::vector<LevelSystem>& out) {
    const json* systems = nullptr;
    if (!expect(root, json::value_t::object, "an object", "", ctx) ||
        !onlyKeys(root, {"systems"}, "", ctx) ||
        !readArrayMember(root, "systems", "", ctx, systems) ||
        !needAtLeast(systems->size(), ContentLoader::kMinLevelSystems, "systems", "level systems",
                     ctx)) {
        return false;
    }
    for (std::size_t i = 0; i < systems->size(); ++i) {
        // System 0 is the default and needs at least 25 levels; the others need just one.
        const std::size_t minLevels = i == 0 ? ContentLoader::kMinDefaultSystemLevels : 1;
        LevelSystem system;
        if (!readSystem((*systems)[i], item("systems", i), minLevels, lists, ctx, system)) {
            return false;
        }
        out.push_back(std::move(system));
    }
    return true;
}

// ---- Bonus stages and tuning ----

bool readBonusStage(const json& j, const Path& path, Ctx& ctx, BonusStageInfo& out) {
    if (!expect(j, json::value_t::object, "a bonus stage object", path, ctx) ||
        !onlyKeys(j, {"diamondIndexes", "ballCount", "movementSpeed", "movementType"}, path, ctx)) {
        return false;
    }
    std::size_t distinct = 0;
    // Unlike the ring speeds of a stage, movementSpeed is read as an integer and starts at 0, so a
    // negative value is refused here.
    if (!readSlotList(j, "diamondIndexes", path, kBonusSlotCount, ctx, out.diamondIndexes,
                      distinct) ||
        !readIntMember(j, "ballCount", path, 0, 1000, ctx, out.ballCount) ||
        !readIntMember(j, "movementSpeed", path, 0,
                       static_cast<long long>(ContentLoader::kMaxRingSpeed), ctx,
                       out.movementSpeed) ||
        !readMovementType(j, "movementType", path, ctx, out.movementType)) {
        return false;
    }
    // The level ends after as many golds as the list has entries: a repeat could never be met.
    if (distinct != out.diamondIndexes.size()) {
        return ctx.fail(field(path, "diamondIndexes"), "lists a gold twice");
    }
    return true;
}

// Needs at least one bonus stage and keeps file order. Like readSystems(), it appends, so `out`
// has to start empty.
bool readBonus(const json& root, Ctx& ctx, LevelBonusMode& out) {
    const json* levels = nullptr;
    if (!expect(root, json::value_t::object, "an object", "", ctx) ||
        !onlyKeys(root, {"levels"}, "", ctx) || !readArrayMember(root, "levels", "", ctx, levels) ||
        !needAtLeast(levels->size(), 1, "levels", "bonus stages", ctx)) {
        return false;
    }
    for (std::size_t i = 0; i < levels->size(); ++i) {
        BonusStageInfo bonus;
        if (!readBonusStage((*levels)[i], item("levels", i), ctx, bonus))
            return false;
        out.levels.push_back(std::move(bonus));
    }
    return true;
}

// The length is tested first, and uppercase A to F fails.
bool isAdUnitId(const std::string& s) {
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Every tuning value: its key, where it goes and its bounds. A value left out of the file
// keeps its default; a new value is one more row here.
struct TuningField {
    const char* key;
    // The alternative held here tells readTuningField() which reader to use, so a row needs no
    // separate type tag.
    std::variant<float Tuning::*, int Tuning::*, std::string Tuning::*> target;
    // Doubles serve float and int rows alike, and the int branch casts them back. Text rows do not
    // use them, hence their 0.0, 0.0.
    double lo;
    double hi;
    // For a text value: what a good one looks like, and how the error says it.
    bool (*textOk)(const std::string&) = nullptr;
    // Must be set whenever textOk is, because the error message appends it.
    const char* textShape = nullptr;
};

const TuningField kTuningFields[] = {
    {"spaceBetweenStages", &Tuning::spaceBetweenStages, 0.5, 1000.0},
    {"bonusMultiplier", &Tuning::bonusMultiplier, 0.0, 10000.0},
    {"rewardedVideoAdUnit", &Tuning::rewardedVideoAdUnit, 0.0, 0.0, isAdUnitId,
     "an ad unit id (32 lowercase hexadecimal characters)"},
};

// Tries float, then text, and takes what remains as int. In out.**floatField the inner star
// dereferences the pointer from get_if, and .* then applies the member pointer to `out`.
bool readTuningField(const json& j, const TuningField& f, Ctx& ctx, Tuning& out) {
    if (auto* floatField = std::get_if<float Tuning::*>(&f.target)) {
        return readFloat(j, f.key, f.lo, f.hi, ctx, out.**floatField);
    }
    if (auto* textField = std::get_if<std::string Tuning::*>(&f.target)) {
        std::string& text = out.**textField;
        if (!readString(j, f.key, false, ctx, text))
            return false;
        // Reads left to right: no check accepts the text, a passed check accepts it, and only then
        // does ctx.fail() run and make the result false.
        return !f.textOk || f.textOk(text) || ctx.fail(f.key, shown(j) + " is not " + f.textShape);
    }
    const auto intField = std::get<int Tuning::*>(f.target);
    return readInt(j, f.key, static_cast<long long>(f.lo), static_cast<long long>(f.hi), ctx,
                   out.*intField);
}

bool readTuning(const json& root, Ctx& ctx, Tuning& out) {
    if (!expect(root, json::value_t::object, "an object", "", ctx))
        return false;
    // Walks the keys of the file, not the table. That way a misspelt key is an error, and a field
    // the file does not mention is never written.
    for (const auto& [key, value] : root.items()) {
        const TuningField* known = nullptr;
        for (const TuningField& f : kTuningFields) {
            if (key == f.key)
                known = &f;
        }
        if (known == nullptr)
            return ctx.fail(field("", key), "unknown tuning value");
        if (!readTuningField(value, *known, ctx, out))
            return false;
    }
    return true;
}

// The parsed document lives only for this call; the stages are copied out of it into `out`.
bool loadStages(const std::string& dir, const std::string& file, int minStages, Ctx& ctx,
                CustomStages& out) {
    json root;
    return parseFile(dir, file, ctx, root) && readStageListJson(root, minStages, ctx, out);
}

}  // namespace

// `error` is written only on failure, so a caller should test the returned optional and not the
// string.
std::optional<CustomStages> ContentLoader::loadStageList(const std::string& contentDir,
                                                         const std::string& file, int minStages,
                                                         std::string& error) {
    Ctx ctx;
    CustomStages stages;
    try {
        if (loadStages(contentDir, file, minStages, ctx, stages))
            return stages;
        error = ctx.error;
    } catch (const std::exception& e) {
        error = file + ": cannot be loaded: " + e.what();
    }
    return std::nullopt;
}

// The outer guard for loadChecked(): an exception from the file system, the JSON library or an
// allocation becomes an error result without content.
LoadResult ContentLoader::load(const std::string& contentDir) {
    try {
        return loadChecked(contentDir);
    } catch (const std::exception& e) {
        LoadResult result;
        result.error = std::string("content: cannot be loaded: ") + e.what();
        return result;
    }
}

LoadResult ContentLoader::loadChecked(const std::string& contentDir) {
    LoadResult result;
    // A wrong --content names the folder, not the first file looked for in it.
    std::error_code ec;
    // The error_code overloads report a failed query as false instead of throwing, so an
    // unreadable path also ends in a message.
    if (!std::filesystem::is_directory(contentDir, ec)) {
        result.error =
            "content folder " + contentDir +
            (std::filesystem::exists(contentDir, ec) ? " is not a folder" : " does not exist");
        return result;
    }
    Ctx ctx;
    LevelContent c;
    json systems;
    json bonus;
    json tuning;
    // Takes the addresses of lists that are still empty; they are filled by the steps below. The
    // pointers refer to the local `c`, so `lists` is of no use once `c` has been moved.
    const StageLists lists{{{"easy", {&c.easyStages, kEasyStagesFile}},
                            {"medium", {&c.mediumStages, kMediumStagesFile}},
                            {"hard", {&c.hardStages, kHardStagesFile}},
                            {"old", {&c.oldStages, kOldStagesFile}}}};
    // The order is part of the logic: readSystems() resolves references against the four lists, so
    // those must be loaded first. && stops at the first failure, which leaves that step's message
    // in ctx.error.
    const bool ok =
        loadStages(contentDir, kEasyStagesFile, kMinEasyStages, ctx, c.easyStages) &&
        loadStages(contentDir, kMediumStagesFile, 1, ctx, c.mediumStages) &&
        loadStages(contentDir, kHardStagesFile, 1, ctx, c.hardStages) &&
        loadStages(contentDir, kOldStagesFile, 1, ctx, c.oldStages) &&
        parseFile(contentDir, kSystemsFile, ctx, systems) &&
        readSystems(systems, lists, ctx, c.wholeLevelList) &&
        parseFile(contentDir, kBonusFile, ctx, bonus) && readBonus(bonus, ctx, c.levelBonusMode) &&
        parseFile(contentDir, kTuningFile, ctx, tuning) && readTuning(tuning, ctx, c.tuning);
    if (ok) {
        // Moving is enough to keep references intact, because levels and lists point to the same
        // heap records, which stay where they are.
        result.content = std::move(c);
    } else {
        result.error = ctx.error;
    }
    return result;
}

std::string ContentLoader::sourceContentDir() {
    return RINGSHOT_SOURCE_CONTENT_DIR;
}
