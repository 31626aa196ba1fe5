/*
 * Keeps the entries in one vector sorted by key, so lookup, overwriting, insertion and removal all
 * start from the same binary search. That search needs the keys in order, and set() keeps them so
 * and unique.
 */
#include "engine/KeyValueTable.h"

#include <algorithm>

namespace eng {

KeyValueTable::KeyValueTable() {
    entries_.reserve(kReservedKeys);
}

std::vector<KeyValueTable::Entry>::const_iterator KeyValueTable::lowerBound(
    std::string_view key) const {
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [](const Entry& e, std::string_view k) { return e.key < k; });
}

const KeyValueTable::Value* KeyValueTable::find(std::string_view key) const {
    const auto it = lowerBound(key);
    return it != entries_.end() && it->key == key ? &it->value : nullptr;
}

void KeyValueTable::set(std::string_view key, const Value& value) {
    const auto at = lowerBound(key);
    // lowerBound() returns a const iterator, so the position is turned into an index to reach the
    // entry for writing.
    const auto index = static_cast<std::size_t>(at - entries_.begin());
    if (at != entries_.end() && at->key == key) {
        entries_[index].value = value;
        return;
    }
    // Inserting at the lower bound keeps the order; only a new key is put in text_.
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(index),
                    Entry{text_.keep(key), value});
}

void KeyValueTable::erase(std::string_view key) {
    const auto at = lowerBound(key);
    if (at != entries_.end() && at->key == key)
        entries_.erase(at);
}

std::map<std::string, KeyValueTable::Value> KeyValueTable::all() const {
    std::map<std::string, Value> out;
    for (const Entry& e : entries_)
        out.emplace(std::string(e.key), e.value);
    return out;
}

}  // namespace eng
