#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/Math.h"

namespace eng {

// What a renderer draws a mesh with: a shader by name, a main colour and texture, and named
// float and colour properties ("_FillAmount", "_FillColor", ...). Plain data: the drawing
// layer reads it, the game writes it. Shared between renderers through MaterialPtr, so a
// change shows on every object that uses the material.
struct Material {
    std::string name;
    std::string shader = "standard";
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string texture;  // empty: none
    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;

    float getFloat(const std::string& property, float fallback = 0.0f) const {
        const auto it = floats.find(property);
        return it == floats.end() ? fallback : it->second;
    }
    void setFloat(const std::string& property, float value) { floats[property] = value; }

    // Named texture properties such as "_FillTex", by picture name.
    std::map<std::string, std::string> textures;
    void setTexture(const std::string& property, const std::string& value) {
        textures[property] = value;
    }
    std::string getTexture(const std::string& property) const {
        const auto it = textures.find(property);
        return it == textures.end() ? std::string() : it->second;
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
