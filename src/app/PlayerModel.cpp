/*
 * Plays as a simulated person, one frame() call at a time. Each call stores a sight of the ring,
 * then plays out the press already planned or asks decide() for a new one. decide() works from
 * sights at least a reaction time old and sets pressAt_ and releaseAt_ if no ball it means to fire
 * comes too near an obstacle. onStage(), failedOn() and newLevel() steer the learned berth it
 * adds. All chance comes from state_, so the number and order of draws shape every later press.
 */
#include "app/PlayerModel.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"

namespace {

// Sights older than this are of no more use.
constexpr double kKeepSeconds = 2.0;
// The press is meant this long after the decision, in spread units of the press noise.
constexpr float kPressLeadSpreads = 2.0f;
// The lift is meant this long after the last ball meant leaves.
constexpr float kLiftAfterLastBall = 0.03f;
constexpr float kShortestHold = 0.02f;

std::uint64_t splitmix(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

const PlayerModel::Traits& PlayerModel::traits(Skill skill) {
    switch (skill) {
        case Skill::novice:
            return kNovice;
        case Skill::skilled:
            return kSkilled;
        default:
            return kCasual;
    }
}

std::optional<PlayerModel::Skill> PlayerModel::skillNamed(std::string_view name) {
    for (Skill s : {Skill::novice, Skill::casual, Skill::skilled}) {
        if (name == nameOf(s))
            return s;
    }
    return std::nullopt;
}

const char* PlayerModel::nameOf(Skill skill) {
    switch (skill) {
        case Skill::novice:
            return "novice";
        case Skill::skilled:
            return "skilled";
        default:
            return "casual";
    }
}

PlayerModel::PlayerModel(Skill skill, std::uint64_t seed)
    : skill_(skill), t_(traits(skill)), state_(seed * 0x2545F4914F6CDD1Dull + 0x1234567ull) {}

double PlayerModel::uniform() {
    // The top 53 bits fit a double exactly and give 0 up to, but never, 1; decide() relies on that
    // to keep its ball count in range.
    return static_cast<double>(splitmix(state_) >> 11) * 0x1.0p-53;
}

double PlayerModel::normal() {
    // Box-Muller on our own draws, so the figures do not depend on the standard library.
    const double u = std::max(uniform(), 1e-12);
    const double v = uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
}

float PlayerModel::learnedBerth(int stage) const {
    return stage >= 0 && stage < static_cast<int>(learned_.size())
               ? learned_[static_cast<std::size_t>(stage)]
               : 0.0f;
}

void PlayerModel::lookAway() {
    // Without sights decide() refuses until the ring has been watched for a reaction and a speed
    // span again. readyAt_ is kept, so a pause runs on.
    sights_.clear();
    pressAt_ = releaseAt_ = -1.0;
}

void PlayerModel::failedOn(int stage) {
    if (stage < 0)
        return;
    if (static_cast<int>(learned_.size()) <= stage)
        learned_.resize(static_cast<std::size_t>(stage) + 1, 0.0f);
    float& b = learned_[static_cast<std::size_t>(stage)];
    // Casual failures on one stage give 3, 6, 9 and 12 degrees, then no more.
    b = std::min(t_.learnMaxDegrees, b + t_.learnDegrees);
}

void PlayerModel::newLevel() {
    for (float& b : learned_)
        b *= t_.keptBetweenLevels;
}

bool PlayerModel::recall(double moment, Sight& out) const {
    for (auto it = sights_.rbegin(); it != sights_.rend(); ++it) {
        // Searched from the newest back, so the first match is the latest sight by then; 1e-9
        // absorbs rounding in the subtracted times.
        if (it->time <= moment + 1e-9) {
            out = *it;
            return true;
        }
    }
    return false;
}

float PlayerModel::topSpeed(double moment) const {
    float top = 0.0f;
    std::size_t from = 0;
    for (std::size_t to = 0; to < sights_.size() && sights_[to].time <= moment + 1e-9; ++to) {
        // Moves `from` to the latest sight still a full span older than `to`. It never goes back,
        // so one pass is enough.
        while (from + 1 < to && sights_[to].time - sights_[from + 1].time >= t_.speedSpanSeconds)
            ++from;
        const double span = sights_[to].time - sights_[from].time;
        if (span >= t_.speedSpanSeconds)
            top = std::max(
                top, std::fabs(sights_[to].angle - sights_[from].angle) / static_cast<float>(span));
    }
    return top;
}

bool PlayerModel::decide(double now, const std::vector<float>& offsets, float flight) {
    Sight seen{};
    Sight before{};
    const double moment = now - t_.reactionSeconds;
    // A gap between frames can make both recalls find the same sight; asking for half a span keeps
    // the division below from zero.
    if (!recall(moment, seen) || !recall(moment - t_.speedSpanSeconds, before) ||
        seen.time - before.time < 0.5 * t_.speedSpanSeconds)
        return false;
    // The motion of the last moments seen, kept on, with the eye's error on its speed.
    const float seenSpeed =
        (seen.angle - before.angle) / static_cast<float>(seen.time - before.time);
    const float judged = seenSpeed * (1.0f + t_.speedError * static_cast<float>(normal()));
    // The change of speed between the span before and the span seen last, per second.
    Sight earlier{};
    float change = 0.0f;
    if (t_.changeWariness > 0.0f && recall(before.time - t_.speedSpanSeconds, earlier) &&
        before.time - earlier.time >= 0.5 * t_.speedSpanSeconds) {
        const float earlierSpeed =
            (before.angle - earlier.angle) / static_cast<float>(before.time - earlier.time);
        // Each speed belongs to the middle of its span: 60 then 45 deg/s over spans of 0.15 s is
        // 15 / 0.15 = 100 deg/s per second.
        change = std::fabs(seenSpeed - earlierSpeed) /
                 static_cast<float>(0.5 * (seen.time - earlier.time));
    }
    // A ring seen going slower than it went lately may set off again at that speed.
    const float slower =
        t_.changeWariness > 0.0f ? std::max(0.0f, topSpeed(moment) - std::fabs(seenSpeed)) : 0.0f;
    const float lead = kPressLeadSpreads * t_.pressNoise;
    const float learned = learnedBerth(stage_);
    // Learning makes the bursts shorter too: one ball less for every two failures here.
    const int failures = t_.learnDegrees > 0.0f ? static_cast<int>(learned / t_.learnDegrees) : 0;
    // Casual after 3 failures: 9 / 3 = 3 and 3 / 2 = 1, so at most 3 balls instead of 4.
    const int most = std::max(t_.burstMin, t_.burstMax - failures / 2);
    const int balls = t_.burstMin + static_cast<int>(uniform() * (most - t_.burstMin + 1));
    // Casual at 90 deg/s with nothing learned: 8 + 8 + 0.15 * 90 = 29.5 degrees.
    const float keep =
        kContactDegrees + t_.berthDegrees + t_.berthSeconds * std::fabs(judged) + learned;
    for (int i = 0; i < balls; ++i) {
        // Counted from the moment of the sight, not from now, because ringThen starts at the angle
        // seen then.
        const float contact = static_cast<float>(now - seen.time) + lead +
                              static_cast<float>(i) * kCadenceSeconds + flight;
        const float ringThen = seen.angle + judged * contact;
        // With wariness 0.25, a change of 100 deg/s per second, 0.5 s to contact and `slower` 0,
        // this adds about 3.1 degrees.
        const float wary = t_.changeWariness * 0.5f * contact * (change * contact + slower);
        // One ball too near refuses the whole burst; frame() asks again on the next frame, with
        // fresh draws.
        for (float offset : offsets) {
            // `offset` is where the obstacle stands now relative to the ring's angle now.
            if (std::fabs(eng::signedDegrees(ringThen + offset)) <= keep + wary)
                return false;
        }
    }
    const float press = std::max(0.0f, lead + t_.pressNoise * static_cast<float>(normal()));
    // Three casual balls: 2 * 0.1 + 0.03 + 0.08 = 0.31 s before noise.
    const float hold = static_cast<float>(balls - 1) * kCadenceSeconds + kLiftAfterLastBall +
                       t_.lateRelease + t_.releaseNoise * static_cast<float>(normal());
    pressAt_ = now + press;
    releaseAt_ = pressAt_ + std::max(kShortestHold, hold);
    return true;
}

bool PlayerModel::frame(double now, float ringAngle, const std::vector<float>& offsets,
                        float flight) {
    // Adds up signed steps, so going from 350 to 10 is stored as 370 and subtracting two sights
    // gives the real turn.
    const float angle = sights_.empty()
                            ? ringAngle
                            : sights_.back().angle + eng::signedDegrees(ringAngle - lastRaw_);
    lastRaw_ = ringAngle;
    sights_.push_back({now, angle});
    while (sights_.size() > 2 && sights_.front().time < now - kKeepSeconds)
        sights_.pop_front();
    // A negative pressAt_ means no plan. A planned burst is not judged again; only lookAway()
    // calls it off early.
    if (pressAt_ >= 0.0) {
        if (now < pressAt_)
            return false;
        if (now < releaseAt_)
            return true;
        pressAt_ = releaseAt_ = -1.0;
        readyAt_ = now + t_.thinkSeconds;
        return false;
    }
    if (now < readyAt_)
        return false;
    if (decide(now, offsets, flight))
        return now >= pressAt_;
    return false;
}
