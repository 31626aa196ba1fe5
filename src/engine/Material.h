#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.h"

namespace eng {

// A material property's name ("_FillAmount", "_FillColor", ...), interned once: property
// lookups compare small integers. Making one from a name looks the name up in a table, so
// code that reads a property every frame keeps its id in a static.
class PropertyId {
  public:
    PropertyId(std::string_view name);  // NOLINT: names convert implicitly
    PropertyId(const char* name) : PropertyId(std::string_view(name)) {}
    PropertyId(const std::string& name) : PropertyId(std::string_view(name)) {}

    const std::string& name() const;
    friend bool operator==(PropertyId a, PropertyId b) { return a.index_ == b.index_; }

  private:
    int index_;
};

// A material's properties of one kind: a few (id, value) pairs, searched in place. The
// interface follows the standard map's where the game uses it.
template <class T>
class PropertyMap {
  public:
    using value_type = std::pair<PropertyId, T>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    iterator find(PropertyId id) {
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (it->first == id)
                return it;
        }
        return items_.end();
    }
    const_iterator find(PropertyId id) const {
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (it->first == id)
                return it;
        }
        return items_.end();
    }
    // The value, or null when the property is not set.
    const T* get(PropertyId id) const {
        const auto it = find(id);
        return it == end() ? nullptr : &it->second;
    }
    bool contains(PropertyId id) const { return find(id) != end(); }
    std::size_t count(PropertyId id) const { return contains(id) ? 1 : 0; }
    T& operator[](PropertyId id) {
        const auto it = find(id);
        if (it != end())
            return it->second;
        items_.emplace_back(id, T{});
        return items_.back().second;
    }
    const T& at(PropertyId id) const {
        const auto it = find(id);
        if (it == end())
            throw std::out_of_range("no material property " + id.name());
        return it->second;
    }
    T& at(PropertyId id) { return const_cast<T&>(static_cast<const PropertyMap&>(*this).at(id)); }
    std::size_t erase(PropertyId id) {
        const auto it = find(id);
        if (it == end())
            return 0;
        items_.erase(it);
        return 1;
    }
    friend bool operator==(const PropertyMap&, const PropertyMap&) = default;

  private:
    std::vector<value_type> items_;
};

// What a renderer draws a mesh with: a shader by name, a main colour and texture, and named
// float and colour properties ("_FillAmount", "_FillColor", ...). Plain data: the drawing
// layer reads it, the game writes it. Shared between renderers through MaterialPtr, so a
// change shows on every object that uses the material.
struct Material {
    std::string name;
    std::string shader = "standard";
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string texture;  // empty: none
    PropertyMap<float> floats;
    PropertyMap<Color> colors;

    float getFloat(PropertyId property, float fallback = 0.0f) const {
        const float* v = floats.get(property);
        return v ? *v : fallback;
    }
    void setFloat(PropertyId property, float value) { floats[property] = value; }
    Color getColor(PropertyId property, const Color& fallback) const {
        const Color* c = colors.get(property);
        return c ? *c : fallback;
    }

    // Named texture properties such as "_FillTex", by picture name.
    PropertyMap<std::string> textures;
    void setTexture(PropertyId property, const std::string& value) { textures[property] = value; }
    std::string getTexture(PropertyId property) const {
        const std::string* t = textures.get(property);
        return t ? *t : std::string();
    }
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr makeMaterial(std::string name, const Color& color,
                                std::string shader = "standard") {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    m->shader = std::move(shader);
    return m;
}

}  // namespace eng
