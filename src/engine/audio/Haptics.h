#pragma once

#include <memory>

namespace eng {

// Device vibration. The phone build puts the platform call in place; everywhere else the
// recording one counts the requests and does nothing.
class Haptics {
  public:
    virtual ~Haptics() = default;

    virtual void vibrate(int milliseconds) = 0;

    static Haptics& shared();
    // Replaces the shared haptics; null puts a fresh recording one in its place.
    static void setShared(std::unique_ptr<Haptics> haptics);
};

class RecordingHaptics : public Haptics {
  public:
    void vibrate(int milliseconds) override {
        ++requests_;
        lastMilliseconds_ = milliseconds;
    }
    int requests() const { return requests_; }
    int lastMilliseconds() const { return lastMilliseconds_; }

  private:
    int requests_ = 0;
    int lastMilliseconds_ = 0;
};

}  // namespace eng
