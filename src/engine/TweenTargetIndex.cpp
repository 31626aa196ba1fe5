#include "engine/TweenTargetIndex.h"

namespace eng {

namespace {
constexpr std::size_t kInitialBuckets = 1024;
}

TweenTargetIndex::TweenTargetIndex() : buckets_(kInitialBuckets) {
    kept_.reserve(64);
}

std::size_t TweenTargetIndex::home(const void* key) const {
    // Fibonacci hashing of the address: objects sit at aligned, close addresses.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 20) & (buckets_.size() - 1);
}

void TweenTargetIndex::add(const void* key, std::uint32_t entry) {
    if (!key)
        return;
    if ((size_ + 1) * 2 > buckets_.size())
        grow();
    std::size_t i = home(key);
    while (buckets_[i].key)
        i = (i + 1) & (buckets_.size() - 1);
    buckets_[i] = {key, entry};
    ++size_;
}

void TweenTargetIndex::remove(const void* key, std::uint32_t entry) {
    if (!key)
        return;
    const std::size_t mask = buckets_.size() - 1;
    std::size_t i = home(key);
    while (buckets_[i].key && !(buckets_[i].key == key && buckets_[i].entry == entry))
        i = (i + 1) & mask;
    if (!buckets_[i].key)
        return;
    // Backward-shift deletion: later buckets of the run move up when their home allows, so
    // every run stays unbroken and lookups stop at the first empty bucket.
    std::size_t hole = i;
    for (std::size_t j = (i + 1) & mask; buckets_[j].key; j = (j + 1) & mask) {
        const std::size_t h = home(buckets_[j].key);
        // Movable when its home is not in (hole, j], cyclically.
        const bool between = hole <= j ? (hole < h && h <= j) : (hole < h || h <= j);
        if (!between) {
            buckets_[hole] = buckets_[j];
            hole = j;
        }
    }
    buckets_[hole] = {};
    --size_;
}

void TweenTargetIndex::take(const void* key, std::vector<std::uint32_t>& out) {
    if (!key)
        return;
    const std::size_t mask = buckets_.size() - 1;
    // Every entry of the key lies in the run from its home to the next empty bucket. The run
    // is emptied and its other entries put back; nothing before it depends on it.
    const std::size_t first = home(key);
    std::size_t end = first;
    std::size_t found = 0;
    for (; buckets_[end].key; end = (end + 1) & mask) {
        if (buckets_[end].key == key)
            ++found;
    }
    if (found == 0)
        return;
    kept_.clear();
    for (std::size_t i = first; i != end; i = (i + 1) & mask) {
        if (buckets_[i].key == key)
            out.push_back(buckets_[i].entry);
        else
            kept_.push_back(buckets_[i]);
        buckets_[i] = {};
    }
    size_ -= found + kept_.size();
    for (const Bucket& b : kept_)
        add(b.key, b.entry);
}

bool TweenTargetIndex::contains(const void* key) const {
    if (!key)
        return false;
    const std::size_t mask = buckets_.size() - 1;
    for (std::size_t i = home(key); buckets_[i].key; i = (i + 1) & mask) {
        if (buckets_[i].key == key)
            return true;
    }
    return false;
}

void TweenTargetIndex::grow() {
    std::vector<Bucket> old(buckets_.size() * 2);
    old.swap(buckets_);
    size_ = 0;
    for (const Bucket& b : old) {
        if (b.key)
            add(b.key, b.entry);
    }
}

}  // namespace eng
