/*
 * Turns the program's arguments into options or an error text. After a first scan for a help
 * request, each argument goes to applyArgument, which looks its name up in the flags table and
 * runs that entry's setter. A setter returns an empty string on success, and the first non-empty
 * one ends parsing. The usage text is written by hand, so a change to the table or to a limit has
 * to be made there as well.
 */
#include "engine/CommandLine.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/Log.h"

namespace eng {

namespace {

// Tested on width and height separately, so 16384x16384 still passes.
constexpr int kMaxSide = 16384;
// Beyond these a run would never end in any sensible time, or its clock would stall.
constexpr double kMaxSeconds = 86400.0;
// At the default headless step of 1/60 s this is about 46 hours of run time, more than the 24
// hours that --seconds allows.
constexpr std::int64_t kMaxFrames = 10'000'000;
// At this step the longest --frames run covers 1000 s.
constexpr double kMinDt = 1e-4;

// Sets the option from its value; returns what is wrong, empty when the value is good.
using Setter = std::function<std::string(Options&, std::string_view)>;

// One entry of the option table. When takesValue is false, an attached value is an error and the
// setter is called with an empty one.
struct Flag {
    bool takesValue = false;
    Setter set;
};

std::string quoted(std::string_view s) {
    return Log::quoted(s);
}

// Succeeds only when from_chars reads the whole text: 12x stops at the x and fails, as do an empty
// string, a leading space and a leading plus sign. A number too large for T fails as well. After a
// partial match out has already changed, so callers parse into a local and copy it only on
// success.
template <class T>
bool parseWhole(std::string_view s, T& out) {
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end && !s.empty();
}

// Splits at the first x or X: 540x960 gives 540 and 960, while 540x960x2 fails because 960x2 is
// not a whole number. On failure size may be half written, so the --size setter passes a local and
// stores it only when the error is empty.
std::string parseSize(std::string_view value, ScreenSize& size) {
    const std::size_t x = value.find_first_of("xX");
    // The npos test has to come first. Without it, 540 with no x would make x + 1 wrap to 0, both
    // halves would be the full text, and it would pass as 540x540.
    if (x == std::string_view::npos || !parseWhole(value.substr(0, x), size.width) ||
        !parseWhole(value.substr(x + 1), size.height) || size.width <= 0 || size.height <= 0 ||
        size.width > kMaxSide || size.height > kMaxSide) {
        return "--size: expected WxH in pixels (e.g. 540x960), got " + quoted(value);
    }
    return {};
}

// Builds the setter of a path option from a pointer to the string member it fills. The text is
// kept as given; whether the file exists or can be opened is not checked here. An empty path does
// not arrive, because applyArgument refuses an empty value.
Setter pathSetter(std::string Options::*field) {
    return [field](Options& o, std::string_view v) {
        o.*field = std::string(v);
        return std::string();
    };
}

// Such a setter can only turn the member on: repeating the option changes nothing, and no argument
// turns it off again.
Setter switchSetter(bool Options::*field) {
    return [field](Options& o, std::string_view) {
        o.*field = true;
        return std::string();
    };
}

// Built on the first call and constant after that, so references into it stay valid. The
// transparent comparator std::less<> lets find take a string_view without making a string first.
const std::map<std::string, Flag, std::less<>>& flags() {
    static const std::map<std::string, Flag, std::less<>> table = {
        {"--help", {false, switchSetter(&Options::help)}},
        {"--headless", {false, switchSetter(&Options::headless)}},
        {"--bot", {false, switchSetter(&Options::bot)}},
        {"--player",
         {true,
          [](Options& o, std::string_view v) {
              if (v != "novice" && v != "casual" && v != "skilled")
                  return "--player: expected novice, casual or skilled, got " + quoted(v);
              o.player = std::string(v);
              return std::string();
          }}},
        {"--check-levels", {false, switchSetter(&Options::checkLevels)}},
        {"--tuning", {false, switchSetter(&Options::tuning)}},
        {"--offline", {false, switchSetter(&Options::offline)}},
        {"--ads",
         {true,
          [](Options& o, std::string_view v) {
              if (v == "none") {
                  o.ads = AdsMode::none;
              } else if (v == "simulated") {
                  o.ads = AdsMode::simulated;
              } else {
                  return "--ads: expected none or simulated, got " + quoted(v);
              }
              return std::string();
          }}},
        {"--ad-fault",
         {true,
          [](Options& o, std::string_view v) {
              const std::pair<std::string_view, AdFault> names[] = {{"none", AdFault::none},
                                                                    {"load", AdFault::load},
                                                                    {"expire", AdFault::expire},
                                                                    {"play", AdFault::play}};
              // The message after the loop names the faults by hand, so an entry added to the list
              // must be added there too.
              for (const auto& [name, fault] : names) {
                  if (v == name) {
                      o.adFault = fault;
                      return std::string();
                  }
              }
              return "--ad-fault: expected none, load, expire or play, got " + quoted(v);
          }}},
        {"--seconds",
         {true,
          [](Options& o, std::string_view v) {
              double s = 0.0;
              // from_chars reads inf and nan as numbers, so the isfinite test is needed: every
              // comparison with nan is false, and it would pass both range checks. 0 is accepted.
              if (!parseWhole(v, s) || !std::isfinite(s) || s < 0.0) {
                  return "--seconds: expected a non-negative number, got " + quoted(v);
              }
              if (s > kMaxSeconds)
                  return "--seconds: at most 86400 seconds, got " + quoted(v);
              o.seconds = s;
              return std::string();
          }}},
        {"--frames",
         {true,
          [](Options& o, std::string_view v) {
              std::int64_t n = 0;
              // A number beyond the signed 64-bit range already fails in parseWhole, so it gets
              // this message and not the one about the limit.
              if (!parseWhole(v, n) || n < 0) {
                  return "--frames: expected a non-negative integer, got " + quoted(v);
              }
              if (n > kMaxFrames)
                  return "--frames: at most 10000000 frames, got " + quoted(v);
              o.frames = n;
              return std::string();
          }}},
        {"--dt",
         {true,
          [](Options& o, std::string_view v) {
              double dt = 0.0;
              // 0 and 1.5 fail here. 0.00005 gets past this test and is stopped by the lower limit
              // below, while 0.0001 itself is accepted.
              if (!parseWhole(v, dt) || !std::isfinite(dt) || dt <= 0.0 || dt > 1.0) {
                  return "--dt: expected seconds greater than 0 and at most 1, got " + quoted(v);
              }
              if (dt < kMinDt)
                  return "--dt: at least 0.0001 seconds, got " + quoted(v);
              o.dt = dt;
              return std::string();
          }}},
        {"--seed",
         {true,
          [](Options& o, std::string_view v) {
              std::uint64_t seed = 0;
              // With an unsigned type from_chars refuses a minus sign, so -1 is an error and does
              // not wrap round to a huge seed.
              if (!parseWhole(v, seed)) {
                  return "--seed: expected a non-negative integer, got " + quoted(v);
              }
              o.seed = seed;
              return std::string();
          }}},
        {"--size",
         {true,
          [](Options& o, std::string_view v) {
              ScreenSize size;
              std::string error = parseSize(v, size);
              if (error.empty())
                  o.size = size;
              return error;
          }}},
        {"--render-scale",
         {true,
          [](Options& o, std::string_view v) {
              double scale = 0.0;
              if (v == "auto") {
                  // 0 stands for auto. The numeric branch accepts nothing below 0.25, so a typed
                  // scale cannot be mistaken for it.
                  o.renderScale = 0.0;
                  return std::string();
              }
              if (!parseWhole(v, scale) || !std::isfinite(scale) || scale < 0.25 || scale > 1.0)
                  return "--render-scale: expected auto or a number from 0.25 to 1, got " +
                         quoted(v);
              o.renderScale = scale;
              return std::string();
          }}},
        {"--msaa",
         {true,
          [](Options& o, std::string_view v) {
              int samples = -1;
              if (!parseWhole(v, samples) ||
                  (samples != 0 && samples != 2 && samples != 4 && samples != 8))
                  return "--msaa: expected 0, 2, 4 or 8 samples per pixel, got " + quoted(v);
              o.msaa = samples;
              return std::string();
          }}},
        {"--host",
         {true,
          [](Options& o, std::string_view v) {
              // These names are the ones hostModeName gives back, so the two have to change
              // together.
              if (v == "none") {
                  o.host = HostMode::none;
              } else if (v == "pipe") {
                  o.host = HostMode::pipe;
              } else if (v == "simulated") {
                  o.host = HostMode::simulated;
              } else {
                  return "--host: expected none, pipe or simulated, got " + quoted(v);
              }
              return std::string();
          }}},
        {"--store", {true, pathSetter(&Options::storeDir)}},
        {"--content", {true, pathSetter(&Options::contentDir)}},
        {"--input", {true, pathSetter(&Options::inputFile)}},
        {"--report", {true, pathSetter(&Options::reportFile)}},
        {"--log", {true, pathSetter(&Options::logFile)}},
        {"--screenshot", {true, pathSetter(&Options::screenshotFile)}},
        {"--remote-settings", {true, pathSetter(&Options::remoteSettingsFile)}},
    };
    return table;
}

// Applies the argument at args[i] (and its value, which may be the next argument).
std::string applyArgument(const std::vector<std::string>& args, std::size_t& i, Options& o) {
    // This and the views below point into args and copy nothing. The path setters make their own
    // strings, so the options do not depend on args afterwards.
    const std::string_view arg = args[i];
    if (arg.substr(0, 2) != "--")
        return "unexpected argument " + quoted(arg);
    // Without an equals sign eq is npos and the name is the whole argument. The split is at the
    // first sign only, so --log=a=b gives the value a=b.
    const std::size_t eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    const auto it = flags().find(name);
    if (it == flags().end())
        return "unknown option " + quoted(name);
    const Flag& flag = it->second;
    if (!flag.takesValue) {
        // Even --bot= with nothing after the sign is refused, since the test is for the sign and
        // not for the text after it.
        if (eq != std::string_view::npos)
            return std::string(name) + " takes no value";
        return flag.set(o, {});
    }
    std::string_view value;
    if (eq != std::string_view::npos) {
        value = arg.substr(eq + 1);
    } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
        // The next argument is the value unless it starts with two dashes, so --log --bot reports
        // a missing value and does not log to a file called --bot. A single dash is let through:
        // --seconds -5 reaches the setter, which rejects the number. A value that does start with
        // two dashes must follow an equals sign. The increment moves the caller's index, so the
        // value is not parsed again as an option.
        value = args[++i];
    }
    // Reached with an empty value by --log=, by --log at the end of the line, and by --log
    // followed by an empty argument.
    if (value.empty())
        return std::string(name) + " needs a value";
    return flag.set(o, value);
}

}  // namespace

// Skips argv[0], the program's name. With argc at 0 or 1 the list is empty, and parsing it gives
// the default options without an error.
CommandLine::Result CommandLine::parse(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return parse(args);
}

CommandLine::Result CommandLine::parse(const std::vector<std::string>& args) {
    Result result;
    // Help wins over everything else on the line.
    for (const std::string& arg : args) {
        // -h is known only here and has no entry in the table. The scan ignores position, so --log
        // --help asks for help too. Nothing else on the line is applied or checked then: the
        // result has only the help option set and no error. --help=1 does not match and fails
        // later as a switch given a value.
        if (arg == "--help" || arg == "-h") {
            result.options.help = true;
            return result;
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Arguments are applied from left to right and a setter overwrites what was there, so for
        // a repeated option with a value the last one wins. After an error the options handled so
        // far stay in the result, so a caller has to look at the error before using them.
        result.error = applyArgument(args, i, result.options);
        if (!result.error.empty())
            return result;
    }
    if (result.options.seconds && result.options.frames) {
        result.error = "--seconds and --frames cannot be used together";
    }
    return result;
}

// Adjacent literals join into one string, so a line of output ends only where a literal has a
// newline; the break before FILE is in the source alone. The limits and defaults are repeated as
// plain text, and nothing ties them to the constants and checks above.
std::string CommandLine::usage() {
    return "usage: ringshot [--headless] [--seconds S | --frames N] [--dt SECONDS] [--seed N]\n"
           "                [--store DIR] [--content DIR] [--input FILE] [--bot]\n"
           "                [--player novice|casual|skilled]\n"
           "                [--report FILE] [--log FILE] [--screenshot FILE] [--size WxH]\n"
           "                [--render-scale auto|S] [--msaa 0|2|4|8]\n"
           "                [--host none|pipe|simulated] [--ads none|simulated] [--offline]\n"
           "                [--ad-fault none|load|expire|play] [--tuning] [--remote-settings "
           "FILE]\n"
           "       ringshot --check-levels [--content DIR] [--report FILE]\n"
           "\n"
           "  --headless              no window, GL or audio; frames advance by --dt\n"
           "  --seconds S             stop after S seconds of the run (pauses count),\n"
           "                          at most 86400\n"
           "  --frames N              stop after N frames, at most 10000000\n"
           "  --dt SECONDS            headless frame step, in [0.0001, 1] (default 1/60)\n"
           "  --seed N                seed of the shared random generator\n"
           "  --store DIR             directory of the settings store (settings.db)\n"
           "  --content DIR           directory of the content files\n"
           "  --input FILE            input script: one event a line, the run's time first\n"
           "  --bot                   an automatic player plays\n"
           "  --player SKILL          a model of a person plays: novice, casual or skilled\n"
           "  --report FILE           write a JSON report at the end\n"
           "  --log FILE              write the log to FILE as well as to stderr\n"
           "  --screenshot FILE       write the last frame as PNG\n"
           "  --size WxH              screen size in pixels (window default 540x960)\n"
           "  --render-scale auto|S   draw the frame at S (0.25 to 1) of the window's pixels\n"
           "                          and scale it up; auto (default): full size, with\n"
           "                          --msaa up to 540x960 pixels and without it above,\n"
           "                          scaled down past 1080x1920 pixels\n"
           "  --msaa N                multisampling: 0, 2, 4 (default) or 8 samples a pixel\n"
           "  --host MODE             host stand-in: none, pipe or simulated\n"
           "                          (default: simulated in a window, none headless)\n"
           "  --ads MODE              advertising SDK: none or simulated (default as --host)\n"
           "  --offline               the platform reports no network\n"
           "  --ad-fault FAULT        the simulated SDK's loads fail, its videos expire, or\n"
           "                          its videos fail to play (load, expire, play)\n"
           "  --tuning                include the developer tuning panel\n"
           "  --remote-settings FILE  JSON of remote settings applied about 1 s after start\n"
           "  --check-levels          play every stage and level with the bot and the player\n"
           "                          models; exit 2 when one cannot be passed or a trap\n"
           "                          ships (--report also writes .csv and .svg)\n"
           "  --help, -h              show this text\n"
           "\n"
           "exit codes: 0 ran to the end; 1 the window, GL or a file failed during the run;\n"
           "  2 bad usage, input script or content, an output file that cannot be written,\n"
           "  or no display for a window\n";
}

std::string CommandLine::usageHint() {
    return "ringshot --help lists every option\n";
}

// There is no default case, so a compiler that checks switches can warn when a mode is added. The
// last return covers a value outside the enumerators, which then reads as none.
const char* CommandLine::hostModeName(HostMode mode) {
    switch (mode) {
        case HostMode::none:
            return "none";
        case HostMode::pipe:
            return "pipe";
        case HostMode::simulated:
            return "simulated";
    }
    return "none";
}

}  // namespace eng
