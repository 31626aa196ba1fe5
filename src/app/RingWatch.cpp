#include "app/RingWatch.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"

namespace {

constexpr float kNever = std::numeric_limits<float>::infinity();
constexpr int kTurnSteps = 32;

float signOf(float x) {
    return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
}

}  // namespace

void RingWatch::reset() {
    first_ = 0;
    count_ = 0;
    learned_ = 0;
    topSpeed_ = 0.0f;
    sharpest_ = 0.0f;
    cruiseSpeed_ = 0.0f;
    steadyFrames_ = 0;
    changeSeen_ = false;
    steadyTurn_ = 0.0f;
    lastAngle_ = 0.0f;
    unwrapped_ = 0.0f;
}

void RingWatch::see(double time, float ringAngleDegrees, float speed) {
    unwrapped_ = count_ == 0 ? ringAngleDegrees
                             : unwrapped_ + eng::signedDegrees(ringAngleDegrees - lastAngle_);
    lastAngle_ = ringAngleDegrees;
    frames_[static_cast<std::size_t>(count_ % kCapacity)] = {time, unwrapped_, speed};
    ++count_;
    if (count_ - first_ > kCapacity)
        first_ = count_ - kCapacity;
    learned_ = std::max(learned_, first_);
}

float RingWatch::accelerationAt(int index) const {
    const int before = std::max(first_, index - kAccelerationSpan);
    if (before == index)
        return 0.0f;
    const double dt = at(index).time - at(before).time;
    return dt > 0.0 ? static_cast<float>((at(index).speed - at(before).speed) / dt) : 0.0f;
}

void RingWatch::learn(int index) {
    const Sight& s = at(index);
    topSpeed_ = std::max(topSpeed_, std::fabs(s.speed));
    const float a = std::fabs(accelerationAt(index));
    if (a > kSteadyAcceleration) {
        changeSeen_ = true;
        sharpest_ = std::max(sharpest_, a);
        steadyFrames_ = 0;
    } else if (index - first_ >= kAccelerationSpan && ++steadyFrames_ >= kCruiseFrames) {
        // Kept for a while, not the passing calm of a stop that turns into a new start.
        cruiseSpeed_ = std::max(cruiseSpeed_, std::fabs(s.speed));
    }
    if (index > first_)
        steadyTurn_ += std::fabs(s.angle - at(index - 1).angle);
}

float RingWatch::sharpestFor(float v) const {
    // Before the ring has been seen to keep a speed, its top speed is not known either.
    const float top = cruiseSpeed_ > 0.0f ? std::max(topSpeed_, std::fabs(v)) : kUnknownTopSpeed;
    return std::max(sharpest_, top / kSharpestStopSeconds);
}

bool RingWatch::turnsSteadily() const {
    return !changeSeen_ && steadyTurn_ >= kSteadyProofDegrees;
}

bool RingWatch::recall(double now, float delay, Sight& out) {
    const double moment = now - static_cast<double>(delay) + 1e-9;
    int found = -1;
    for (int i = count_ - 1; i >= first_; --i) {
        if (at(i).time <= moment) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return false;
    for (; learned_ <= found; ++learned_)
        learn(learned_);
    out = at(found);
    lastRecalled_ = found;
    return true;
}

// One way the ring may go on: it keeps its present change of speed `a`; speeding up ends at
// `cap`; from `slowAt` on, unless it is speeding up, it slows down as sharply as it can; on
// reaching a stop it goes on (afterStop +1) or back (-1) as sharply as it can.
float RingWatch::turnOf(float v, float a, float cap, float slowAt, int afterStop,
                        float horizon) const {
    const float sharp = sharpestFor(v);
    const float h = horizon / static_cast<float>(kTurnSteps);
    float turn = 0.0f;
    float t = 0.0f;
    // A ring that stands still has no way of its own yet: either way is open.
    if (std::fabs(v) < kStillSpeed) {
        v = 0.0f;
        if (std::fabs(a) < kSteadyAcceleration)
            a = static_cast<float>(afterStop) * sharp;
    }
    for (int i = 0; i < kTurnSteps; ++i, t += h) {
        if (t >= slowAt && v != 0.0f && a * v <= 0.0f && std::fabs(a) < sharp)
            a = -signOf(v) * sharp;
        const float next = v + a * h;
        if (v != 0.0f && a * v < 0.0f && signOf(next) != signOf(v)) {
            // Through a stop: the ring halts, then picks its way.
            const float toStop = -v / a;
            turn += v * toStop + 0.5f * a * toStop * toStop;
            const float rest = h - toStop;
            a = static_cast<float>(afterStop) * signOf(v) * sharp;
            turn += 0.5f * a * rest * rest;
            v = a * rest;
        } else if (a * v > 0.0f && std::fabs(next) >= cap) {
            const float capped = signOf(v) * cap;
            turn += 0.5f * (v + capped) * h;
            v = capped;
            a = 0.0f;
        } else {
            turn += 0.5f * (v + next) * h;
            v = next;
        }
    }
    return turn;
}

RingWatch::TurnRange RingWatch::turnRange(const Sight& seen, float horizon) const {
    const float v = seen.speed;
    const float judged = kSpeedJudgement * std::fabs(v) * horizon;
    if (turnsSteadily())
        return {v * horizon - judged, v * horizon + judged};
    float a = lastRecalled_ >= first_ ? accelerationAt(lastRecalled_) : 0.0f;
    if (std::fabs(a) < kSteadyAcceleration)
        a = 0.0f;
    // Speeding up ends at the speed the ring was seen to keep, or, before it has kept any,
    // may go on for the whole span.
    const float cap = cruiseSpeed_ > 0.0f ? std::max(cruiseSpeed_, std::fabs(v)) : kNever;
    TurnRange r{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    const float slowAts[] = {0.0f, 0.25f * horizon, 0.5f * horizon, 0.75f * horizon, kNever};
    // The change of speed seen may lag the one under way (a stop that turns straight into a
    // new start reads as no change at all): the ring may also keep its speed or speed up
    // as sharply as it can.
    const float sharp = sharpestFor(v);
    for (float startA : {a, 0.0f, signOf(v) * sharp}) {
        for (float slowAt : slowAts) {
            for (int afterStop : {1, -1}) {
                const float turn = turnOf(v, startA, cap, slowAt, afterStop, horizon);
                r.lo = std::min(r.lo, turn);
                r.hi = std::max(r.hi, turn);
            }
        }
    }
    r.lo -= judged;
    r.hi += judged;
    return r;
}
