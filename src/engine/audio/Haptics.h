#pragma once

#include <memory>
#include <vector>

namespace eng {

// Device vibration. The phone build puts the platform call in place; everywhere else the
// recording one counts the requests and does nothing.
class Haptics {
  public:
    virtual ~Haptics() = default;

    // One pulse: its length, and its strength from 0 (none) to 1 (the device's strongest),
    // where the device can vary it.
    virtual void vibrate(int milliseconds, float strength) = 0;

    static Haptics& shared();
    // Replaces the shared haptics; null puts a fresh recording one in its place.
    static void setShared(std::unique_ptr<Haptics> haptics);
};

class RecordingHaptics : public Haptics {
  public:
    struct Pulse {
        int milliseconds = 0;
        float strength = 0.0f;
    };

    RecordingHaptics() { pulses_.reserve(kKeptPulses); }

    void vibrate(int milliseconds, float strength) override {
        ++requests_;
        lastMilliseconds_ = milliseconds;
        if (pulses_.size() < kKeptPulses)
            pulses_.push_back({milliseconds, strength});
    }
    int requests() const { return requests_; }
    int lastMilliseconds() const { return lastMilliseconds_; }
    // The first pulses asked for, in order.
    const std::vector<Pulse>& pulses() const { return pulses_; }
    void clear() { pulses_.clear(); }

  private:
    static constexpr std::size_t kKeptPulses = 256;

    int requests_ = 0;
    int lastMilliseconds_ = 0;
    std::vector<Pulse> pulses_;
};

}  // namespace eng
