/*
 * Draws integers, floats and shuffle keys from one process-wide generator, seeded from the clock
 * on first use. After seed(), the same calls in the same order repeat the same numbers.
 */
#include "engine/Random.h"

#include <chrono>
#include <limits>

namespace eng {

namespace {

std::uint64_t timeSeed() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// Unbiased draw in [0, span) by rejection; our own mapping so a seed gives the same numbers
// with every standard library.
std::uint64_t below(std::uint64_t span) {
    std::mt19937_64& gen = Random::engine();
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    // A multiple of span, so each remainder is equally likely below it. For span 10, max ends in 5
    // and the top six values are drawn again. Span must not be 0.
    const std::uint64_t limit = max - max % span;
    std::uint64_t draw = gen();
    while (draw >= limit)
        draw = gen();
    return draw % span;
}

}  // namespace

std::mt19937_64& Random::engine() {
    static std::mt19937_64 gen(timeSeed());
    return gen;
}

void Random::seed(std::uint64_t seed) {
    engine().seed(seed);
}

int Random::range(int minInclusive, int maxExclusive) {
    // An empty or reversed range uses no draw, and below() never gets a span of 0.
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // Widened first, since -2000000000 to 2000000000 spans 4000000000, too much for a 32-bit int.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                 static_cast<std::int64_t>(minInclusive));
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(below(span)));
}

float Random::range(float minInclusive, float maxInclusive) {
    return rangeFromDraw(minInclusive, maxInclusive, engine()());
}

float Random::rangeFromDraw(float minInclusive, float maxInclusive, std::uint64_t draw) {
    // 24 bits over 2^24 - 1 steps: the lowest draw gives exactly 0, the highest exactly 1.
    constexpr std::uint64_t steps = (std::uint64_t{1} << 24) - 1;
    const float unit = static_cast<float>(draw >> 40) / static_cast<float>(steps);
    const float value = minInclusive + (maxInclusive - minInclusive) * unit;
    const float lo = std::min(minInclusive, maxInclusive);
    const float hi = std::max(minInclusive, maxInclusive);
    // Rounding can carry value past a bound; clamp needs lo <= hi even when the arguments come
    // reversed.
    return std::clamp(value, lo, hi);
}

std::pair<std::uint64_t, std::uint64_t> Random::key128() {
    std::mt19937_64& gen = engine();
    const std::uint64_t high = gen();
    const std::uint64_t low = gen();
    return {high, low};
}

}  // namespace eng
