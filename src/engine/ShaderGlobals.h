/*
 * Keeps named float and color values for the whole program in two separate maps, so one name can
 * hold both a float and a color. Setting a name again replaces its value, and reading an unset one
 * gives the caller's fallback without adding an entry.
 */
#pragma once

#include <map>
#include <string>

#include "engine/Math.h"

namespace eng {

// Values every shader can read, set by the scene and read by the drawing layer each frame.
class ShaderGlobals {
  public:
    static void setFloat(const std::string& name, float value) { floats()[name] = value; }
    static void setColor(const std::string& name, const Color& value) { colors()[name] = value; }
    static float getFloat(const std::string& name, float fallback) {
        const auto it = floats().find(name);
        return it == floats().end() ? fallback : it->second;
    }
    static Color getColor(const std::string& name, const Color& fallback) {
        const auto it = colors().find(name);
        return it == colors().end() ? fallback : it->second;
    }
    static void clear() {
        floats().clear();
        colors().clear();
    }

  private:
    // Built on first use, so other static initializers can already set values.
    static std::map<std::string, float>& floats() {
        static std::map<std::string, float> values;
        return values;
    }
    static std::map<std::string, Color>& colors() {
        static std::map<std::string, Color> values;
        return values;
    }
};

}  // namespace eng
