#pragma once

#include <optional>
#include <string>

#include "looks/ThemeRecords.h"

// Reads and checks the theme records of a content directory (themes.json). Never throws: a
// failure comes back as a message naming the file and the field path.
class ThemeLoader {
  public:
    static constexpr const char* kThemesFile = "themes.json";
    // The property the game manager reads ball colours from in normal levels.
    static constexpr const char* kFillColor = "_FillColor";

    struct Result {
        std::optional<ThemeContent> content;
        std::string error;

        bool ok() const { return content.has_value(); }
    };

    static Result load(const std::string& contentDir, const std::string& file = kThemesFile);
};
