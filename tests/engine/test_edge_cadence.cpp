#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/web/EdgeCadence.h"

namespace {

using eng::EdgeCadence;

// The frames at which reads start over `frames` frames. A read started at frame f sees the
// colour colourAt(f) and comes back the next frame; the player touches at the frames listed.
std::vector<int> readStarts(int frames, const std::function<int(int)>& colourAt,
                            const std::vector<int>& touches = {}) {
    EdgeCadence cadence;
    std::vector<int> starts;
    int pending = -1;
    int shown = -1;
    for (int f = 0; f < frames; ++f) {
        for (int t : touches)
            if (t == f)
                cadence.nudge();
        if (pending >= 0) {
            const int colour = colourAt(pending);
            cadence.read(colour != shown);
            shown = colour;
            pending = -1;
        }
        if (cadence.due()) {
            starts.push_back(f);
            pending = f;
        }
    }
    return starts;
}

std::vector<int> gaps(const std::vector<int>& starts) {
    std::vector<int> g;
    for (std::size_t i = 1; i < starts.size(); ++i)
        g.push_back(starts[i] - starts[i - 1]);
    return g;
}

const auto still = [](int) { return 0x5c8cfa; };

TEST(EdgeCadence, ReadsGrowRareWhileTheColoursHold) {
    const std::vector<int> starts = readStarts(1200, still);
    ASSERT_GE(starts.size(), 4u);
    EXPECT_EQ(starts[0], 0);
    const std::vector<int> g = gaps(starts);
    // A second after the first colours, then longer, never past the longest wait.
    EXPECT_EQ(g[0], 61);
    EXPECT_GT(g[1], g[0]);
    for (int x : g)
        EXPECT_LE(x, static_cast<int>(EdgeCadence::kMaxFrames) + 1);
    EXPECT_EQ(g.back(), static_cast<int>(EdgeCadence::kMaxFrames) + 1);
    // Twenty seconds of a still screen: a handful of reads, not twenty.
    EXPECT_LE(starts.size(), 8u);
}

TEST(EdgeCadence, NewColoursBringTheQuickReadsBack) {
    const int change = 700;  // well into the long waits
    const std::vector<int> starts = readStarts(1200, [&](int f) { return f < change ? 1 : 2; });
    std::size_t seen = 0;  // the first read to see the new colour
    while (seen < starts.size() && starts[seen] < change)
        ++seen;
    ASSERT_LT(seen + 2, starts.size());
    EXPECT_EQ(starts[seen + 1] - starts[seen], 61);
    // ...and once they hold again, the waits grow again.
    EXPECT_GT(starts[seen + 2] - starts[seen + 1], 61);
}

TEST(EdgeCadence, ATouchOrFocusChangeReadsSoon) {
    const int touch = 700;
    const std::vector<int> starts = readStarts(900, still, {touch});
    int next = -1;
    for (int s : starts)
        if (s >= touch) {
            next = s;
            break;
        }
    ASSERT_GE(next, 0);
    EXPECT_LE(next - touch, static_cast<int>(EdgeCadence::kSoonFrames) + 1);
}

TEST(EdgeCadence, AReadNotStartedIsAskedForAgain) {
    EdgeCadence cadence;
    int dues = 0;
    for (int f = 0; f < 600; ++f)
        dues += cadence.due() ? 1 : 0;  // never read back: a screen of the game's own shape
    EXPECT_GE(dues, 9);
}

}  // namespace
