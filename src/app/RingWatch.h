#pragma once

#include <array>
#include <limits>

// What a player's eye keeps of one turning ring: its angle and speed frame by frame, recalled
// after a reaction delay, and from that recent motion the range of turns the ring may make
// next. It never knows the ring's pattern: it learns how fast the ring has turned and how
// sharply it has changed speed, and assumes that a turning ring may start to slow down at any
// moment and that a stopped ring may go on either way.
class RingWatch {
  public:
    // One frame as seen: game time (s), the ring's angle unwrapped (degrees), speed (deg/s).
    struct Sight {
        double time = 0.0;
        float angle = 0.0f;
        float speed = 0.0f;
    };
    // Turn of the ring over a span, in degrees, signed like the speed: lo <= hi.
    struct TurnRange {
        float lo = 0.0f;
        float hi = 0.0f;
    };

    // Speed changes below this (deg/s per s) are taken for a steady turn.
    static constexpr float kSteadyAcceleration = 20.0f;
    // Slower than this (deg/s) a ring is taken to stand still.
    static constexpr float kStillSpeed = 1.0f;
    // Until it has seen otherwise, the eye expects a ring to be able to stop this fast from
    // full speed (the sharpest stop a ring makes).
    static constexpr float kSharpestStopSeconds = 0.4f;
    // What the eye allows for a ring whose kept speed it has not seen yet (deg/s).
    static constexpr float kUnknownTopSpeed = 150.0f;
    // A ring seen to turn this far without any change of speed is taken to turn steadily.
    static constexpr float kSteadyProofDegrees = 370.0f;
    // How well the eye judges a speed, as a share of it: turns are widened by this share.
    static constexpr float kSpeedJudgement = 0.05f;

    void reset();
    // Records this frame. Frames must come in time order.
    void see(double time, float ringAngleDegrees, float speed);
    // The frame seen `delay` seconds before `now` (the latest at or before that moment);
    // false when nothing is that old yet. Learning takes in frames up to that moment only.
    bool recall(double now, float delay, Sight& out);
    // Range of turns from the recalled frame to `horizon` seconds after it.
    TurnRange turnRange(const Sight& seen, float horizon) const;

    // What has been learned from the frames recalled so far.
    float topSpeed() const { return topSpeed_; }
    float sharpestChange() const { return sharpest_; }
    bool turnsSteadily() const;

  private:
    static constexpr int kCapacity = 1024;
    static constexpr int kAccelerationSpan = 3;  // frames between two speeds compared
    static constexpr int kCruiseFrames = 8;      // steady frames that make a kept speed

    const Sight& at(int index) const {
        return frames_[static_cast<std::size_t>(index % kCapacity)];
    }
    float accelerationAt(int index) const;
    // The sharpest change of speed to allow for, at present speed `v`.
    float sharpestFor(float v) const;
    void learn(int index);
    float turnOf(float v, float a, float cap, float slowAt, int afterStop, float horizon) const;

    std::array<Sight, kCapacity> frames_{};
    int first_ = 0;  // oldest kept frame (absolute index)
    int count_ = 0;  // frames recorded (absolute index of the next one)
    int learned_ = 0;
    int lastRecalled_ = -1;
    float topSpeed_ = 0.0f;
    float sharpest_ = 0.0f;
    float cruiseSpeed_ = 0.0f;  // fastest speed seen kept steady, 0 before any
    int steadyFrames_ = 0;
    bool changeSeen_ = false;
    float steadyTurn_ = 0.0f;  // degrees turned so far without a change of speed
    float lastAngle_ = 0.0f;   // last raw angle recorded, to unwrap the next
    float unwrapped_ = 0.0f;
};
