#pragma once

namespace eng {

// When to read the picture's top and bottom rows back for the page's bars on a tall screen.
// Each read makes the page's main thread wait for the GPU (a whole frame of drawing in a slow
// browser), so reads grow rare while the colours hold: one a second after a change, then every
// 2 s, up to every kMaxFrames. A touch or a focus change (what opens panels and pauses) brings
// the next read within kSoonFrames. Units: frames of 1/60 s.
class EdgeCadence {
  public:
    static constexpr unsigned kFirstFrames = 60;
    static constexpr unsigned kMaxFrames = 240;
    static constexpr unsigned kSoonFrames = 30;

    // Called once a frame; true when a read should start this frame. A read that is not
    // started (nothing to read) is asked for again an interval later.
    bool due();
    // A read came back; changed says its colours differ from the last ones. The next read
    // is an interval after this one.
    void read(bool changed);
    // The player touched or the focus changed: the picture may change soon.
    void nudge();

  private:
    unsigned interval_ = kFirstFrames;
    unsigned wait_ = 0;  // frames to the next read; 0 reads at the first frame
};

}  // namespace eng
