#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Two levels, one line each, to stderr and optionally to a file. Texts are written as given
// (UTF-8). Error lines are also kept in memory for the run report, and every line while
// lines are kept (tests read them; the game turns it off). Kept lines reuse the storage of
// cleared ones, so logging in play does not touch the heap once it has warmed up.
// Lines may come from more than one thread; the kept lists are read when no other thread logs.
class Log {
  public:
    static void info(std::string_view line);
    static void error(std::string_view line);
    // An error line that is expected where it happens (a desktop with no phone host): written
    // as an error, but kept apart from errors(), so errors() means something is wrong.
    static void expectedError(std::string_view line);

    // Opens (truncates) a log file beside stderr; returns false and reports on failure.
    static bool openFile(const std::string& path);
    static void closeFile();
    // When off, nothing goes to stderr (tests keep their output quiet).
    static void setEchoToStderr(bool echo);
    // Whether lines() keeps every line (on by default). Errors are always kept.
    static void setKeepLines(bool keep);

    // Error lines kept for the report, of each kind; later ones are only counted (a source
    // of errors without end must not grow the report without end).
    static constexpr std::size_t kMaxKeptErrors = 1000;

    static const std::vector<std::string>& errors();
    static const std::vector<std::string>& expectedErrors();
    // Error lines written but not kept, past kMaxKeptErrors, since the last clear.
    static std::uint64_t errorsLeftOut();
    static std::uint64_t expectedErrorsLeftOut();
    // Every line written since the last clear, without the level prefix; for tests.
    static const std::vector<std::string>& lines();
    static void clearMemory();

    // Input for an error line, cut after 80 bytes, saying how long it was; `quoted` adds
    // quotation marks around it.
    static std::string cut(std::string_view text);
    static std::string quoted(std::string_view text);
};

}  // namespace eng
