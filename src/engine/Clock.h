#pragma once

namespace eng {

// Frame time and game time. Frame time is capped so a stall never turns into a huge step.
class Clock {
  public:
    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;

    // Starts a frame that took `rawSeconds` of real time.
    void beginFrame(float rawSeconds);

    // Scaled frame time, capped.
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    // Scaled game time since start, at the start of this frame's updates.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    int frameCount() const { return frameCount_; }

    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  private:
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    int frameCount_ = 0;
    float timeScale_ = 1.0f;
    int targetFrameRate_ = -1;
};

}  // namespace eng
