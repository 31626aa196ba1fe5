/*
 * Gives each distinct property name one small integer, the same for equal names, from a
 * process-wide table that only grows.
 */
#include "engine/Material.h"

#include <deque>
#include <unordered_map>

namespace eng {

namespace {

struct NameHash {
    using is_transparent = void;
    // Being transparent, together with std::equal_to<>, this lets find() take a string_view
    // without building a std::string.
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Every property name seen so far; ids index `names`, whose strings never move.
struct PropertyNames {
    std::deque<std::string> names;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
};

PropertyNames& propertyNames() {
    static PropertyNames table;
    return table;
}

}  // namespace

PropertyId::PropertyId(std::string_view name) {
    PropertyNames& table = propertyNames();
    const auto it = table.ids.find(name);
    if (it != table.ids.end()) {
        index_ = it->second;
        return;
    }
    // Read before the append, so the first name gets 0, the second 1.
    index_ = static_cast<int>(table.names.size());
    table.names.emplace_back(name);
    table.ids.emplace(table.names.back(), index_);
}

const std::string& PropertyId::name() const {
    return propertyNames().names[static_cast<std::size_t>(index_)];
}

}  // namespace eng
