#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace eng {

// The one shared generator of the game. Integer ranges exclude the upper bound; float
// ranges include both bounds.
class Random {
  public:
    static void seed(std::uint64_t seed);
    static int range(int minInclusive, int maxExclusive);
    static float range(float minInclusive, float maxInclusive);
    // Maps one raw 64-bit draw onto [min, max]: the lowest draw gives min, the highest max.
    static float rangeFromDraw(float minInclusive, float maxInclusive, std::uint64_t draw);
    // A fresh random 128-bit key, used to shuffle.
    static std::pair<std::uint64_t, std::uint64_t> key128();

    // Returns a new vector with the same elements sorted by a fresh random key each.
    template <class T>
    static std::vector<T> shuffled(const std::vector<T>& items);

    static std::mt19937_64& engine();
};

template <class T>
std::vector<T> Random::shuffled(const std::vector<T>& items) {
    std::vector<std::pair<std::pair<std::uint64_t, std::uint64_t>, std::size_t>> keyed;
    keyed.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        keyed.emplace_back(key128(), i);
    std::sort(keyed.begin(), keyed.end());
    std::vector<T> out;
    out.reserve(items.size());
    for (const auto& k : keyed)
        out.push_back(items[k.second]);
    return out;
}

}  // namespace eng
