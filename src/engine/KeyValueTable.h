#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/TextArena.h"

namespace eng {

// The store's values in memory: int / float / string values by key, sorted by key. Room for
// many keys is made up front and key texts go to an arena, so writing a key for the first
// time in play needs no heap (a long string value may still need its own).
class KeyValueTable {
  public:
    using Value = std::variant<int, float, std::string>;
    static constexpr std::size_t kReservedKeys = 256;

    KeyValueTable();

    // The value under `key`, or null.
    const Value* find(std::string_view key) const;
    void set(std::string_view key, const Value& value);
    void erase(std::string_view key);
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    std::map<std::string, Value> all() const;

  private:
    struct Entry {
        std::string_view key;  // in text_
        Value value;
    };
    std::vector<Entry>::const_iterator lowerBound(std::string_view key) const;

    TextArena text_;
    std::vector<Entry> entries_;
};

}  // namespace eng
