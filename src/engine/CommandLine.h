#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class HostMode { none, pipe, simulated };
enum class AdsMode { none, simulated };
// A fault the simulated advertising SDK provokes: every load fails, every loaded video
// expires, or every show fails to play.
enum class AdFault { none, load, expire, play };

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// What the command line asks for. Empty paths mean "not given".
struct Options {
    bool help = false;
    bool headless = false;
    std::optional<double> seconds;       // stop after this much game time
    std::optional<std::int64_t> frames;  // or after this many frames
    double dt = 1.0 / 60.0;              // headless frame step
    std::optional<std::uint64_t> seed;
    std::string storeDir;  // not given: the platform's preference path
    std::string contentDir;
    std::string inputFile;
    bool bot = false;
    std::string player;        // a player model plays: novice, casual or skilled; empty: none
    bool checkLevels = false;  // judge every stage and level instead of playing
    std::string reportFile;
    std::string logFile;
    std::string screenshotFile;
    std::optional<ScreenSize> size;
    // Fill settings of a window: the fraction of the drawable's size the frame is drawn at
    // (0: automatic, by the drawable's pixels) and the multisampling level.
    double renderScale = 0.0;
    int msaa = 4;
    std::optional<HostMode> host;
    std::optional<AdsMode> ads;
    bool offline = false;  // the platform reports no network
    AdFault adFault = AdFault::none;
    bool tuning = false;
    std::string remoteSettingsFile;

    // The host asked for, else simulated in a window and none headless.
    HostMode hostMode() const {
        return host.value_or(headless ? HostMode::none : HostMode::simulated);
    }
    // The advertising SDK asked for, else as for the host.
    AdsMode adsMode() const { return ads.value_or(headless ? AdsMode::none : AdsMode::simulated); }
};

// Parses the game's command line. Both "--flag value" and "--flag=value" are accepted.
// On an error the program prints the message and usageHint() and exits with code 2.
class CommandLine {
  public:
    struct Result {
        Options options;
        std::string error;  // empty when the command line is good
        bool ok() const { return error.empty(); }
    };

    // argv[0] is the program and is skipped.
    static Result parse(int argc, const char* const* argv);
    // The arguments without the program name.
    static Result parse(const std::vector<std::string>& args);
    static std::string usage();
    // The line after a usage error's message, which points to --help.
    static std::string usageHint();
    static const char* hostModeName(HostMode mode);
};

}  // namespace eng
