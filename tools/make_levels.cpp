// Content tool: authors the stage lists (on request) and builds the level systems from them
// with the level manager's own building operations and a fixed seed.
//
//   make_levels [--content DIR] [--author-stages]
//
// --author-stages rewrites stages/{easy,medium,hard,old}.json from fixed-seed recipes;
// without it the stage lists on disk are kept (hand edits survive) and only
// levels/systems.json is rebuilt. Each stage's timing margin is measured first with the level
// checker's bot (the whole content must load), so the default system can tighten its timing
// along its levels. The result is loaded back and checked before exit.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/LevelChecker.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "levels/ContentLoader.h"
#include "levels/LevelDifficulty.h"
#include "levels/LevelManager.h"
#include "looks/ThemeLoader.h"
#include "shop/ShopLoader.h"

namespace {

constexpr std::uint64_t kStageSeed = 20240611;
constexpr std::uint64_t kSystemSeed = 77001;
// Every authored stage leaves at least this wide an arc free of obstacles.
constexpr float kMinOpenArc = 40.0f;
// Systems the game selects by default and through the adaptive ladder, easiest first.
const std::vector<int> kLadderSystems = {12, 15, 16, 17, 18, 19, 20};

using eng::Random;

int roll(int lo, int hiInclusive) {
    return Random::range(lo, hiInclusive + 1);
}
bool chance(int percent) {
    return Random::range(0, 100) < percent;
}

// ---- Stage recipes ----

struct Recipe {
    int minObstacles;
    int maxObstacles;
    int maxWall;  // longest run of adjacent obstacles
    int minSpeed;
    int maxSpeed;
    int patternPercent;         // share of stages that use a pattern with stops
    std::vector<int> patterns;  // patterns 1..6 to choose from
    int maxPattern5Speed;       // pattern 5 only below this speed (its first step vanishes)
    int minClosed;
    int maxClosed;
};

const Recipe kEasy{0, 4, 2, 40, 65, 15, {1, 3}, 0, 0, 0};
const Recipe kMedium{2, 6, 3, 50, 80, 35, {1, 2, 3, 4, 5, 6}, 74, 0, 6};
const Recipe kHard{4, 9, 4, 65, 105, 60, {1, 2, 3, 4, 6}, 0, 4, 12};
// Up to level kNoviceLevels a stage also feels as hard as a share of the novice's failures on
// it, so that a new player meets the stages a novice cannot pass only later; the share then
// fades out over kNoviceFade levels, so the later blocks do not jump. It starts fading before
// level 20 and is gone by 40, so that 21-30 already draws a few stages a casual player fails
// now and then and 31-40 does not rise all at once.
constexpr int kNoviceLevels = 15;
constexpr int kNoviceFade = 25;
constexpr float kNoviceWeight = 0.3f;

float noviceWeight(int level) {
    const float left = static_cast<float>(kNoviceLevels + kNoviceFade - level) / kNoviceFade;
    return kNoviceWeight * std::clamp(left, 0.0f, 1.0f);
}
// Rounds of redrawing the stages the player models find to be traps.
constexpr int kRedrawRounds = 6;

std::vector<int> sortedSlots(const std::set<int>& slots) {
    return {slots.begin(), slots.end()};
}

// Obstacles come in short walls of adjacent slots, placed until `count` slots are open and
// redrawn until a wide enough arc stays free.
std::vector<int> wallObstacles(int count, int maxWall) {
    for (;;) {
        std::set<int> slots;
        while (static_cast<int>(slots.size()) < count) {
            const int start = Random::range(0, kOuterSlotCount);
            const int length = std::min(roll(1, maxWall), count - static_cast<int>(slots.size()));
            for (int i = 0; i < length; ++i)
                slots.insert((start + i) % kOuterSlotCount);
        }
        StageInfo probe;
        probe.outerCircle_blockToBeOpenedIndexes = sortedSlots(slots);
        if (LevelDifficulty::largestOpenArcDegrees(probe) >= kMinOpenArc) {
            return probe.outerCircle_blockToBeOpenedIndexes;
        }
    }
}

// Evenly spaced obstacles, the look of the older stages.
std::vector<int> evenObstacles(int count) {
    std::vector<int> slots;
    const int offset = Random::range(0, kOuterSlotCount / count);
    for (int i = 0; i < count; ++i)
        slots.push_back(offset + i * kOuterSlotCount / count);
    return slots;
}

std::vector<int> closedParts(int count) {
    std::set<int> slots;
    while (static_cast<int>(slots.size()) < count)
        slots.insert(Random::range(0, kInnerSlotCount));
    return sortedSlots(slots);
}

MovementType pickPattern(const Recipe& r, int speed) {
    if (!chance(r.patternPercent))
        return MovementType::FULL_ROTATE_WITHOUT_STOP;
    for (;;) {
        const int p = r.patterns[static_cast<std::size_t>(
            Random::range(0, static_cast<int>(r.patterns.size())))];
        if (p != 5 || speed <= r.maxPattern5Speed)
            return static_cast<MovementType>(p);
    }
}

StageInfo finishStage(StageInfo s, float speed) {
    s.outerCircleSpeed = chance(50) ? speed : -speed;
    s.innerCircleSpeed = speed;
    s.stageBallCount =
        kInnerSlotCount - static_cast<int>(s.innerCircle_blockToBeClosedIndexes.size());
    return s;
}

StageInfo stageFromRecipe(const Recipe& r) {
    StageInfo s;
    s.outerCircle_blockToBeOpenedIndexes =
        wallObstacles(roll(r.minObstacles, r.maxObstacles), r.maxWall);
    s.innerCircle_blockToBeClosedIndexes = closedParts(roll(r.minClosed, r.maxClosed));
    const int speed = roll(r.minSpeed / 5, r.maxSpeed / 5) * 5;
    s.outerCircleMovementType = pickPattern(r, speed);
    return finishStage(std::move(s), static_cast<float>(speed));
}

std::vector<StageInfo> easyStages() {
    std::vector<StageInfo> out;
    // Level 1 of every built system plays the first two: a free ring, then one obstacle.
    StageInfo first;
    out.push_back(finishStage(first, 45.0f));
    StageInfo second;
    second.outerCircle_blockToBeOpenedIndexes = {18};
    out.push_back(finishStage(second, 50.0f));
    for (int i = 2; i < 30; ++i)
        out.push_back(stageFromRecipe(kEasy));
    // Two stages whose obstacle ring runs on the inner speed (outer speed 0).
    for (int i : {9, 21}) {
        out[static_cast<std::size_t>(i)].outerCircleSpeed = 0.0f;
        out[static_cast<std::size_t>(i)].outerCircleMovementType =
            MovementType::FULL_ROTATE_WITHOUT_STOP;
    }
    return out;
}

std::vector<StageInfo> stagesFromRecipe(const Recipe& r, int count) {
    std::vector<StageInfo> out;
    for (int i = 0; i < count; ++i)
        out.push_back(stageFromRecipe(r));
    return out;
}

// Old stage `i`: evenly spaced obstacles, 2 to 6 of them by its place in the list.
StageInfo oldStage(int i) {
    const int counts[] = {2, 3, 4, 6};
    StageInfo s;
    s.outerCircle_blockToBeOpenedIndexes = evenObstacles(counts[i % 4]);
    s.innerCircle_blockToBeClosedIndexes = closedParts(roll(0, 3));
    const int speed = roll(8, 16) * 5;
    s.outerCircleMovementType = chance(25)
                                    ? (chance(50) ? MovementType::SLOW_DOWN_CONTINUE_ROTATE_AT_360
                                                  : MovementType::SLOW_DOWN_RETURN_BACK_AT_360)
                                    : MovementType::FULL_ROTATE_WITHOUT_STOP;
    return finishStage(std::move(s), static_cast<float>(speed));
}

std::vector<StageInfo> oldStages() {
    std::vector<StageInfo> out;
    for (int i = 0; i < 20; ++i)
        out.push_back(oldStage(i));
    return out;
}

// ---- Writing ----

nlohmann::ordered_json stageJson(const StageInfo& s) {
    nlohmann::ordered_json j;
    j["innerCircle_blockToBeClosedIndexes"] = s.innerCircle_blockToBeClosedIndexes;
    j["outerCircle_blockToBeOpenedIndexes"] = s.outerCircle_blockToBeOpenedIndexes;
    j["innerCircleSpeed"] = s.innerCircleSpeed;
    j["outerCircleSpeed"] = s.outerCircleSpeed;
    j["innerCircleMovementType"] = static_cast<int>(s.innerCircleMovementType);
    j["outerCircleMovementType"] = static_cast<int>(s.outerCircleMovementType);
    j["stageBallCount"] = s.stageBallCount;
    return j;
}

// One array entry a line keeps the files readable and their diffs small.
bool writeArrayFile(const std::filesystem::path& path, const std::string& key,
                    const std::vector<std::string>& lines) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path);
    out << "{\n  \"" << key << "\": [\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out << "    " << lines[i] << (i + 1 < lines.size() ? "," : "") << "\n";
    }
    out << "  ]\n}\n";
    return static_cast<bool>(out);
}

bool writeStages(const std::filesystem::path& path, const std::vector<StageInfo>& stages) {
    std::vector<std::string> lines;
    for (const StageInfo& s : stages) {
        if (LevelDifficulty::largestOpenArcDegrees(s) < kMinOpenArc) {
            std::fprintf(stderr, "%s: a stage leaves less than %.0f degrees open\n",
                         path.string().c_str(), static_cast<double>(kMinOpenArc));
            return false;
        }
        lines.push_back(stageJson(s).dump());
    }
    return writeArrayFile(path, "stages", lines);
}

bool authorStages(const std::filesystem::path& dir) {
    Random::seed(kStageSeed);
    const std::vector<StageInfo> easy = easyStages();
    const std::vector<StageInfo> medium = stagesFromRecipe(kMedium, 30);
    const std::vector<StageInfo> hard = stagesFromRecipe(kHard, 30);
    const std::vector<StageInfo> old = oldStages();
    return writeStages(dir / ContentLoader::kEasyStagesFile, easy) &&
           writeStages(dir / ContentLoader::kMediumStagesFile, medium) &&
           writeStages(dir / ContentLoader::kHardStagesFile, hard) &&
           writeStages(dir / ContentLoader::kOldStagesFile, old);
}

// ---- Level systems ----

// The ladder's systems follow a curve of the difficulty figure rather than one flat mix: eight
// teaching levels of easy stages, then ten blocks of ten levels, each block harder than the one
// before and rising along its levels, and each opening with a rest below the peak that ended
// the block before. Rung k of the ladder runs the same curve, higher.
struct Curve {
    float start;  // level difficulty at the first block
    float end;    // ... and at the last one
};

constexpr int kCurveLevels = 100;
constexpr int kTeachingLevels = 8;
constexpr int kBlockLevels = 10;
// Within a block the level aims from kRestShare to kPeakShare of the block's level.
constexpr float kRestShare = 0.8f;
constexpr float kPeakShare = 1.2f;

// In the casual model's failures per attempt, summed over a level's stages.
Curve curveOfRung(int rung) {
    return {0.10f + 0.04f * static_cast<float>(rung), 0.26f + 0.07f * static_cast<float>(rung)};
}

float targetDifficulty(const Curve& c, int level) {
    // The teaching levels go by the looks of their stages (see curveSystem), from a free ring.
    if (level <= kTeachingLevels)
        return 0.04f + 0.16f * static_cast<float>(level - 1) / (kTeachingLevels - 1);
    const int block = (level - kTeachingLevels - 1) / kBlockLevels;
    const int at = (level - kTeachingLevels - 1) % kBlockLevels;
    const int blocks = (kCurveLevels - kTeachingLevels + kBlockLevels - 1) / kBlockLevels;
    const float base = c.start + (c.end - c.start) * static_cast<float>(block) / (blocks - 1);
    const float share =
        kRestShare + (kPeakShare - kRestShare) * static_cast<float>(at) / (kBlockLevels - 1);
    return base * share;
}

// Stop patterns come in one family at a time on the first rung; higher rungs know them all.
bool patternAllowed(int rung, int level, MovementType pattern) {
    const int p = static_cast<int>(pattern);
    if (p == 0)
        return true;
    if (level <= 6)
        return false;
    if (level <= kTeachingLevels)
        return p == 1 || p == 3;
    if (rung > 0)
        return true;
    if (level <= 28)
        return p <= 4;
    return true;
}

// On the default system a stage that stops is drawn a little more readily level after level,
// so that the stops, which few stages have, come more often later on. The head start it gets
// is in the casual model's failures per attempt, up to this much at the last level.
constexpr float kStopPreference = 0.06f;

float stopPreference(int rung, int level, const StageInfo& stage) {
    if (rung > 0 || level <= kTeachingLevels ||
        static_cast<int>(stage.outerCircleMovementType) == 0)
        return 0.0f;
    return kStopPreference * static_cast<float>(level - kTeachingLevels) /
           static_cast<float>(kCurveLevels - kTeachingLevels);
}

struct Candidate {
    StageInfoPtr stage;
    float difficulty;  // the casual model's failures per attempt
    float margin;      // the checker's timing margin of the stage alone (s)
    float novice;      // the novice's failures per attempt
};

// Timing margins of the stage records, measured with the level checker's bot, and how hard
// each feels: the casual model's failures per attempt and a share of the novice's.
struct Measure {
    float margin = 0.0f;
    float felt = 0.0f;    // the casual model's failures per attempt
    float novice = 0.0f;  // the novice's
};
using Margins = std::map<const StageInfo*, Measure>;

// On the default system the timing tightens along the levels, not only the difficulty figure:
// up to level kTightFrom a stage must leave the checker's whole margin, and the margin a stage
// must leave falls from there to nothing at the last level. Higher rungs draw every stage.
constexpr int kTightFrom = 40;

float marginFloor(int rung, int level) {
    if (rung > 0)
        return 0.0f;
    const float share =
        static_cast<float>(level - kTightFrom) / static_cast<float>(kCurveLevels - kTightFrom);
    return LevelChecker::kMaxMargin * std::clamp(1.0f - share, 0.0f, 1.0f);
}

// One level of the curve: 2 or 3 stages (3 more often later on) whose difficulties add up
// near the target, picked at random among the closest, none twice in a level. A stage that
// leaves less time than the level's margin floor is drawn only when nothing else is left.
LevelInfo curveLevel(const std::vector<Candidate>& pool, int rung, int level, float target,
                     const LevelInfo* previous) {
    // Higher rungs reach their curve more through a third stage than through the few
    // hardest stages, so that they do not all end up on the same ones.
    const int threeShare = level <= kTeachingLevels ? 0 : 25 + 40 * level / kCurveLevels + 7 * rung;
    const int count = chance(threeShare) ? 3 : 2;
    const float weight = noviceWeight(level);
    LevelInfo out;
    float left = target;
    for (int i = 0; i < count; ++i) {
        const float aim = left / static_cast<float>(count - i);
        std::vector<std::pair<float, const Candidate*>> near;
        for (const float floor : {marginFloor(rung, level), 0.0f}) {
            for (const Candidate& c : pool) {
                if (!patternAllowed(rung, level, c.stage->outerCircleMovementType) ||
                    c.margin < floor)
                    continue;
                auto used = [&](const LevelInfo& l) {
                    return std::find(l.stages.begin(), l.stages.end(), c.stage) != l.stages.end();
                };
                if (used(out) || (previous && used(*previous)))
                    continue;
                near.emplace_back(std::fabs(c.difficulty + weight * c.novice - aim) -
                                      stopPreference(rung, level, *c.stage),
                                  &c);
            }
            if (!near.empty())
                break;
        }
        std::sort(near.begin(), near.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        const int pick = Random::range(0, std::min<int>(4, static_cast<int>(near.size())));
        const Candidate* chosen = near[static_cast<std::size_t>(pick)].second;
        out.stages.push_back(chosen->stage);
        left -= chosen->difficulty + weight * chosen->novice;
    }
    return out;
}

LevelSystem curveSystem(const LevelManager& lm, const Margins& margins, int rung) {
    std::vector<Candidate> easy;
    std::vector<Candidate> all;
    for (const CustomStages* list : {&lm.easyStages, &lm.mediumStages, &lm.hardStages}) {
        for (const StageInfoPtr& s : list->stages) {
            const Measure& m = margins.at(s.get());
            all.push_back({s, m.felt, m.margin, m.novice});
            // Almost no easy stage fails the casual model: the teaching levels rise by what
            // the stages show instead, obstacles, speed and stops.
            if (list == &lm.easyStages)
                easy.push_back({s, LevelDifficulty::stageDifficulty(*s), m.margin, 0.0f});
        }
    }
    const Curve curve = curveOfRung(rung);
    LevelSystem system;
    for (int level = 1; level <= kCurveLevels; ++level) {
        const LevelInfo* previous = system.levelList.empty() ? nullptr : &system.levelList.back();
        system.levelList.push_back(curveLevel(level <= kTeachingLevels ? easy : all, rung, level,
                                              targetDifficulty(curve, level), previous));
    }
    // The picks come near their aims, not on them: where a block's opening rest came out
    // harder than the peak that ended the block before, the two change places.
    auto felt = [&](const LevelInfo& l) {
        float sum = 0.0f;
        for (const StageInfoPtr& s : l.stages)
            sum += margins.at(s.get()).felt;
        return sum;
    };
    for (int peak = kTeachingLevels + kBlockLevels; peak < kCurveLevels; peak += kBlockLevels) {
        auto& levels = system.levelList;
        if (felt(levels[static_cast<std::size_t>(peak)]) >
            felt(levels[static_cast<std::size_t>(peak - 1)]))
            std::swap(levels[static_cast<std::size_t>(peak)],
                      levels[static_cast<std::size_t>(peak - 1)]);
    }
    return system;
}

bool loadStageAssets(const std::string& dir, LevelManager& lm) {
    std::string error;
    auto easy = ContentLoader::loadStageList(dir, ContentLoader::kEasyStagesFile,
                                             ContentLoader::kMinEasyStages, error);
    auto medium =
        easy ? ContentLoader::loadStageList(dir, ContentLoader::kMediumStagesFile, 1, error)
             : std::nullopt;
    auto hard = medium ? ContentLoader::loadStageList(dir, ContentLoader::kHardStagesFile, 1, error)
                       : std::nullopt;
    auto old = hard ? ContentLoader::loadStageList(dir, ContentLoader::kOldStagesFile, 1, error)
                    : std::nullopt;
    if (!old) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    lm.setStageAssets(*easy, *medium, *hard, *old);
    return true;
}

// Every stage record of the easy, medium and hard lists played alone by the checker's bot and
// its player models, and the old list too. `traps` gets the trap stages as (list, index),
// list 0 to 3 (easy, medium, hard, old).
bool measureMargins(const std::string& dir, const LevelManager& lm, Margins& margins,
                    std::vector<std::pair<int, int>>* traps = nullptr) {
    LoadResult levels = ContentLoader::load(dir);
    ShopLoader::Result shop = ShopLoader::load(dir);
    ThemeLoader::Result themes = ThemeLoader::load(dir);
    if (!levels.ok() || !shop.ok() || !themes.ok()) {
        std::fprintf(stderr,
                     "stage timings are measured on the whole content, which does not "
                     "load: %s\n",
                     (!levels.ok() ? levels.error
                      : !shop.ok() ? shop.error
                                   : themes.error)
                         .c_str());
        return false;
    }
    const LevelChecker::Content content{std::move(*levels.content), std::move(*shop.content),
                                        std::move(*themes.content)};
    std::vector<std::vector<StageInfoPtr>> singles;
    std::vector<std::pair<int, int>> where;
    std::vector<float> formulas;
    int list = 0;
    for (const CustomStages* stages :
         {&lm.easyStages, &lm.mediumStages, &lm.hardStages, &lm.oldStages}) {
        for (std::size_t i = 0; i < stages->stages.size(); ++i) {
            singles.push_back({stages->stages[i]});
            where.emplace_back(list, static_cast<int>(i));
            formulas.push_back(LevelDifficulty::stageDifficulty(*stages->stages[i]));
        }
        ++list;
    }
    const std::vector<LevelChecker::Verdict> verdicts = LevelChecker::judgeEach(
        content, singles, 0, true, traps ? LevelChecker::kModelPlays : LevelChecker::kTuningPlays);
    for (std::size_t i = 0; i < singles.size(); ++i) {
        const auto& models = verdicts[i].models;
        margins[singles[i].front().get()] = {verdicts[i].passed ? verdicts[i].margin : -1.0f,
                                             models[1].failuresPerAttempt(),
                                             models[0].failuresPerAttempt()};
    }
    if (traps) {
        const std::vector<bool> trapped = LevelChecker::findTraps(formulas, verdicts);
        for (std::size_t i = 0; i < trapped.size(); ++i) {
            if (trapped[i] || !verdicts[i].passed)
                traps->push_back(where[i]);
        }
    }
    return true;
}

// Redraws the authored stages that the player models find to be traps, a few rounds over,
// and writes the lists again. The first two easy stages stay: level 1 is made of them.
bool redrawTraps(const std::filesystem::path& dir) {
    Random::seed(kStageSeed + 1);
    for (int round = 0; round < kRedrawRounds; ++round) {
        LevelManager lm;
        if (!loadStageAssets(dir.string(), lm))
            return false;
        Margins margins;
        std::vector<std::pair<int, int>> traps;
        if (!measureMargins(dir.string(), lm, margins, &traps))
            return false;
        std::printf("round %d: %zu trap stages\n", round + 1, traps.size());
        if (traps.empty())
            return true;
        std::vector<StageInfo> lists[4];
        const CustomStages* assets[4] = {&lm.easyStages, &lm.mediumStages, &lm.hardStages,
                                         &lm.oldStages};
        for (int l = 0; l < 4; ++l) {
            for (const StageInfoPtr& st : assets[l]->stages)
                lists[l].push_back(*st);
        }
        const Recipe* recipes[3] = {&kEasy, &kMedium, &kHard};
        for (const auto& [l, i] : traps) {
            if (l == 0 && i < 2)
                continue;
            lists[l][static_cast<std::size_t>(i)] =
                l == 3 ? oldStage(i) : stageFromRecipe(*recipes[l]);
        }
        if (!writeStages(dir / ContentLoader::kEasyStagesFile, lists[0]) ||
            !writeStages(dir / ContentLoader::kMediumStagesFile, lists[1]) ||
            !writeStages(dir / ContentLoader::kHardStagesFile, lists[2]) ||
            !writeStages(dir / ContentLoader::kOldStagesFile, lists[3]))
            return false;
    }
    return true;
}

void buildSystems(LevelManager& lm, const Margins& margins) {
    using H = StageHardness;
    Random::seed(kSystemSeed);
    lm.addNewLevelSystem();  // 0: the default system
    lm.addNewLevelSystem();
    lm.addNewLevelSystem();
    lm.SetupOldLevels(0, 19);  // 3
    lm.SetupOldLevels(0, 9);
    lm.SetupOldLevels(10, 19);
    lm.SetupNewLevel(H::A, H::A, H::A);  // 6
    lm.SetupNewLevel(H::A, H::A, H::B);
    lm.SetupNewLevel(H::A, H::B, H::A);
    lm.SetupNewLevel(H::AB, H::AB, H::AB);
    lm.SetupNewLevel(H::ABC, H::ABC, H::ABC);  // 10
    lm.addNewLevelSystem();
    lm.wholeLevelList.push_back(
        curveSystem(lm, margins, 0));  // 12: LevelGroupID 11 and adaptive rung 0
    lm.SetupNewLevel(H::AB, H::AC, H::BC);
    lm.SetupNewLevel(H::AC, H::BC, H::ABC);
    for (int rung = 1; rung < 7; ++rung)  // 15 to 20: rungs 1 to 6
        lm.wholeLevelList.push_back(curveSystem(lm, margins, rung));
}

// Levels refer to stages as "list:index", so the records stay shared after loading.
std::map<const StageInfo*, std::string> stageNames(const LevelManager& lm) {
    std::map<const StageInfo*, std::string> names;
    const std::pair<const char*, const CustomStages*> lists[] = {{"easy", &lm.easyStages},
                                                                 {"medium", &lm.mediumStages},
                                                                 {"hard", &lm.hardStages},
                                                                 {"old", &lm.oldStages}};
    for (const auto& [name, list] : lists) {
        for (std::size_t i = 0; i < list->stages.size(); ++i) {
            names.emplace(list->stages[i].get(), std::string(name) + ":" + std::to_string(i));
        }
    }
    return names;
}

bool writeSystems(const std::filesystem::path& path, const LevelManager& lm) {
    const auto names = stageNames(lm);
    std::vector<std::string> systems;
    for (const LevelSystem& system : lm.wholeLevelList) {
        std::string text = "{\"levels\": [";
        for (std::size_t l = 0; l < system.levelList.size(); ++l) {
            nlohmann::json refs = nlohmann::json::array();
            for (const StageInfoPtr& stage : system.levelList[l].stages)
                refs.push_back(names.at(stage.get()));
            text +=
                std::string(l == 0 ? "" : ",") + "\n      {\"stages\": " + refs.dump(-1, ' ') + "}";
        }
        systems.push_back(text + "\n    ]}");
    }
    return writeArrayFile(path, "systems", systems);
}

// ---- Check ----

// How hard a level feels: the casual model's failures per attempt of its stages, summed.
float feltDifficulty(const LevelInfo& level, const Margins& margins) {
    float sum = 0.0f;
    for (const StageInfoPtr& stage : level.stages) {
        const auto it = margins.find(stage.get());
        sum += it != margins.end() ? it->second.felt : LevelDifficulty::stageDifficulty(*stage);
    }
    return sum;
}

float feltDifficulty(const LevelSystem& system, const Margins& margins) {
    float sum = 0.0f;
    for (const LevelInfo& level : system.levelList)
        sum += feltDifficulty(level, margins);
    return system.levelList.empty() ? 0.0f : sum / static_cast<float>(system.levelList.size());
}

// The written content loads, and the systems built in `lm` rise as they should.
bool checkContent(const std::string& dir, const LevelManager& lm, const Margins& margins) {
    const LoadResult loaded = ContentLoader::load(dir);
    if (!loaded.ok()) {
        std::fprintf(stderr, "%s\n", loaded.error.c_str());
        return false;
    }
    const auto& systems = lm.wholeLevelList;
    for (std::size_t i = 0; i < systems.size(); ++i) {
        std::printf("system %2zu: %3zu levels, felt difficulty %.3f\n", i,
                    systems[i].levelList.size(),
                    static_cast<double>(feltDifficulty(systems[i], margins)));
    }
    // The default system keeps getting harder after its first blocks.
    const auto& levels = systems[static_cast<std::size_t>(kLadderSystems.front())].levelList;
    auto meanOf = [&](int from, int to) {
        float sum = 0.0f;
        for (int l = from; l <= to; ++l)
            sum += feltDifficulty(levels[static_cast<std::size_t>(l - 1)], margins);
        return sum / static_cast<float>(to - from + 1);
    };
    if (levels.size() >= 100) {
        std::printf("default system: levels 1-8 %.3f, 9-20 %.3f, 41-100 %.3f, 81-100 %.3f\n",
                    static_cast<double>(meanOf(1, 8)), static_cast<double>(meanOf(9, 20)),
                    static_cast<double>(meanOf(41, 100)), static_cast<double>(meanOf(81, 100)));
        if (!(meanOf(41, 100) > 1.3f * meanOf(9, 20))) {
            std::fprintf(stderr, "the default system does not keep getting harder\n");
            return false;
        }
    }
    float previous = -1.0f;
    for (int index : kLadderSystems) {
        const float d = feltDifficulty(systems[static_cast<std::size_t>(index)], margins);
        if (d <= previous) {
            std::fprintf(stderr, "system %d is not harder than the rung below it\n", index);
            return false;
        }
        previous = d;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = ContentLoader::sourceContentDir();
    bool author = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--content" && i + 1 < argc) {
            dir = argv[++i];
        } else if (arg == "--author-stages") {
            author = true;
        } else {
            std::fprintf(stderr, "usage: make_levels [--content DIR] [--author-stages]\n");
            return 2;
        }
    }
    eng::Log::setEchoToStderr(false);
    if (author && (!authorStages(dir) || !redrawTraps(dir)))
        return 1;

    LevelManager lm;
    if (!loadStageAssets(dir, lm))
        return 1;
    Margins margins;
    if (!measureMargins(dir, lm, margins))
        return 1;
    buildSystems(lm, margins);
    if (!writeSystems(std::filesystem::path(dir) / ContentLoader::kSystemsFile, lm)) {
        std::fprintf(stderr, "cannot write %s\n", ContentLoader::kSystemsFile);
        return 1;
    }
    if (!eng::Log::errors().empty()) {
        std::fprintf(stderr, "building logged an error: %s\n", eng::Log::errors().front().c_str());
        return 1;
    }
    return checkContent(dir, lm, margins) ? 0 : 1;
}
