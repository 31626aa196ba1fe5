#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/Component.h"

// Stand-in for the outside source of remote settings: values read from a JSON file are
// written through the stored-value setters a moment after start, then the game manager is
// told that fresh values arrived.
class RemoteSettings : public eng::Component {
  public:
    static constexpr float kDelaySeconds = 0.9f;
    // A longer file is refused unread, as is anything but a regular file.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    struct Settings {
        std::optional<int> levelGroupID;
        std::optional<bool> AdaptiveActiveStatus;
        std::optional<bool> Bonus3ActiveStatus;
    };
    struct ParseResult {
        std::optional<Settings> settings;
        std::string error;
        // The file itself could not be read (missing, not a regular file, too large): a fault
        // of the command line, not of the remote source.
        bool unreadable = false;
    };

    // Reads a JSON object with any of "levelGroupID", "AdaptiveActiveStatus",
    // "Bonus3ActiveStatus". Anything else is an error naming the file and the field.
    static ParseResult parseFile(const std::string& path);
    static ParseResult parseText(const std::string& text, const std::string& sourceName);

    Settings settings;

  protected:
    void start() override;

  private:
    void apply();
};
