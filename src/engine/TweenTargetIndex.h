#pragma once

#include <cstdint>
#include <vector>

namespace eng {

// Which pool entries (tween slots, or sequence slots with a marker bit) run for which target
// key: a multimap from key to entry on one open-addressed table, so that finding, adding and
// removing an entry take constant time on average however many tweens run. The table grows
// only past its largest size so far; steady use makes no allocation.
class TweenTargetIndex {
  public:
    TweenTargetIndex();

    void add(const void* key, std::uint32_t entry);
    // Removes one (key, entry) pair; nothing when it is not there.
    void remove(const void* key, std::uint32_t entry);
    // Removes every entry of `key` and appends them to `out`, in no particular order; in time
    // that grows with their number, not with the square of it.
    void take(const void* key, std::vector<std::uint32_t>& out);
    bool contains(const void* key) const;
    std::size_t size() const { return size_; }

  private:
    struct Bucket {
        const void* key = nullptr;  // null: empty
        std::uint32_t entry = 0;
    };
    std::size_t home(const void* key) const;
    void grow();

    std::vector<Bucket> buckets_;  // a power of two in size, at most half full
    std::size_t size_ = 0;
    std::vector<Bucket> kept_;  // scratch of take()
};

}  // namespace eng
