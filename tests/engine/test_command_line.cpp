/*
 * Checks the command-line parser through two tables, one of accepted argument lists and one of
 * refused lists with their exact messages. Each row goes through CommandLine::parse(), which
 * returns options and an error text; ok() decides whether the options are looked at. Defaults and
 * the argc/argv form have tests of their own. Limits appear in both tables, with the last accepted
 * value in one and a value just outside it in the other.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/CommandLine.h"

namespace {

using eng::CommandLine;
using eng::HostMode;
using eng::Options;

TEST(CommandLineTest, DefaultsWithoutArguments) {
    const auto result = CommandLine::parse({});
    ASSERT_TRUE(result.ok()) << result.error;
    const Options& o = result.options;
    EXPECT_FALSE(o.headless);
    // None of these four is set by default, so a run has no length, seed or window size unless one
    // is given.
    EXPECT_FALSE(o.seconds || o.frames || o.seed || o.size);
    EXPECT_DOUBLE_EQ(o.dt, 1.0 / 60.0);
    // The simulated host is the default for a run with a window. The table below shows that
    // --headless changes it to none, unless --host names a host, and that the order of the two
    // does not matter.
    EXPECT_EQ(o.hostMode(), HostMode::simulated);
}

// One accepted argument list and a predicate over the options it must produce. A predicate lets a
// row test several options at once, or a derived value such as hostMode().
struct GoodCase {
    std::vector<std::string> args;
    std::function<bool(const Options&)> check;
};

// Besides plain values, the rows fix how options combine: a repeated option takes its last value
// (seeds 1 then 2 give 2), --help is accepted even after an unknown option, and --player leaves
// bot off. Ads follow the same pattern as the host: none when headless, unless --ads says
// otherwise.
TEST(CommandLineTest, AcceptsTheDocumentedForms) {
    // Numbers are compared exactly, which works because the same decimal text gives the same
    // double in the parser and in the literal. The largest seed is 2^64 - 1, so the parser needs
    // the full unsigned 64-bit range. A render scale of auto is stored as 0, which cannot be
    // confused with a given scale because those start at 0.25.
    const GoodCase cases[] = {
        {{"--headless"},
         [](const Options& o) { return o.headless && o.hostMode() == HostMode::none; }},
        {{"--headless", "--host", "pipe"},
         [](const Options& o) { return o.hostMode() == HostMode::pipe; }},
        {{"--host=simulated", "--headless"},
         [](const Options& o) { return o.hostMode() == HostMode::simulated; }},
        {{"--host", "none"}, [](const Options& o) { return o.hostMode() == HostMode::none; }},
        {{"--seconds", "2.5"}, [](const Options& o) { return o.seconds == 2.5; }},
        {{"--seconds=0"}, [](const Options& o) { return o.seconds == 0.0; }},
        {{"--frames", "600"}, [](const Options& o) { return o.frames == 600; }},
        {{"--dt=0.02"}, [](const Options& o) { return o.dt == 0.02; }},
        {{"--dt", "1"}, [](const Options& o) { return o.dt == 1.0; }},
        {{"--dt", "0.0001"}, [](const Options& o) { return o.dt == 0.0001; }},
        {{"--seconds", "86400"}, [](const Options& o) { return o.seconds == 86400.0; }},
        {{"--frames", "10000000"}, [](const Options& o) { return o.frames == 10'000'000; }},
        {{"--seed", "18446744073709551615"},
         [](const Options& o) { return o.seed == 18446744073709551615ull; }},
        {{"--size", "1080x1920"},
         [](const Options& o) {
             // The size is tested before it is read, since it is absent when the option is not
             // given.
             return o.size && o.size->width == 1080 && o.size->height == 1920;
         }},
        {{"--render-scale", "0.5", "--msaa", "0"},
         [](const Options& o) { return o.renderScale == 0.5 && o.msaa == 0; }},
        {{"--render-scale=auto", "--msaa=8"},
         [](const Options& o) { return o.renderScale == 0.0 && o.msaa == 8; }},
        {{"--render-scale", "1"}, [](const Options& o) { return o.renderScale == 1.0; }},
        {{"--store", "/tmp/s", "--content=/c", "--input", "in.txt", "--report", "r.json"},
         [](const Options& o) {
             return o.storeDir == "/tmp/s" && o.contentDir == "/c" && o.inputFile == "in.txt" &&
                    o.reportFile == "r.json";
         }},
        {{"--log", "run.log", "--screenshot=shot.png", "--remote-settings", "remote.json"},
         [](const Options& o) {
             return o.logFile == "run.log" && o.screenshotFile == "shot.png" &&
                    o.remoteSettingsFile == "remote.json";
         }},
        {{"--bot", "--tuning"}, [](const Options& o) { return o.bot && o.tuning; }},
        {{"--player", "skilled"}, [](const Options& o) { return o.player == "skilled" && !o.bot; }},
        {{}, [](const Options& o) { return o.player.empty(); }},
        {{"--headless"}, [](const Options& o) { return o.adsMode() == eng::AdsMode::none; }},
        {{}, [](const Options& o) { return o.adsMode() == eng::AdsMode::simulated && !o.offline; }},
        {{"--headless", "--ads", "simulated", "--offline"},
         [](const Options& o) { return o.adsMode() == eng::AdsMode::simulated && o.offline; }},
        {{"--ads=none"}, [](const Options& o) { return o.adsMode() == eng::AdsMode::none; }},
        {{"--ad-fault", "expire"},
         [](const Options& o) { return o.adFault == eng::AdFault::expire; }},
        {{"--seed", "1", "--seed", "2"}, [](const Options& o) { return o.seed == 2u; }},
        {{"--bogus", "--help"}, [](const Options& o) { return o.help; }},
        {{"-h"}, [](const Options& o) { return o.help; }},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto result = CommandLine::parse(c.args);
        // Stops the whole test at the first list that fails to parse, because its options would
        // mean nothing; a failed predicate lets the later rows run.
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_TRUE(c.check(result.options));
    }
}

// Messages are compared whole, so a change of wording in the parser must be made here too.
TEST(CommandLineTest, RejectsBadArgumentsWithAClearMessage) {
    // An argument that starts with two dashes is not taken as a value, so --log followed by
    // --headless lacks one, while -1 after --seed is taken and then refused as a number. An empty
    // value, as in --store=, counts as missing. For --fly=1 the message names the option alone. A
    // dt of 0 and one of 0.00009 give different messages: the first is outside the range, the
    // second is positive but below the smallest step. NaN must be refused explicitly or by a check
    // it cannot pass, since every ordered comparison with it is false.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--fly"}, R"(unknown option "--fly")"},
        {{"--fly=1"}, R"(unknown option "--fly")"},
        {{"level3"}, R"(unexpected argument "level3")"},
        {{"--seed"}, "--seed needs a value"},
        {{"--store="}, "--store needs a value"},
        {{"--log", "--headless"}, "--log needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--seed", "-1"}, R"(--seed: expected a non-negative integer, got "-1")"},
        {{"--seed", "12abc"}, R"(--seed: expected a non-negative integer, got "12abc")"},
        {{"--frames", "-5"}, R"(--frames: expected a non-negative integer, got "-5")"},
        {{"--frames", "2.5"}, R"(--frames: expected a non-negative integer, got "2.5")"},
        {{"--seconds", "-0.5"}, R"(--seconds: expected a non-negative number, got "-0.5")"},
        {{"--seconds", "inf"}, R"(--seconds: expected a non-negative number, got "inf")"},
        {{"--dt", "0"}, R"(--dt: expected seconds greater than 0 and at most 1, got "0")"},
        {{"--dt", "1.5"}, R"(--dt: expected seconds greater than 0 and at most 1, got "1.5")"},
        {{"--dt=nan"}, R"(--dt: expected seconds greater than 0 and at most 1, got "nan")"},
        {{"--dt", "0.00009"}, R"(--dt: at least 0.0001 seconds, got "0.00009")"},
        {{"--seconds", "86400.5"}, R"(--seconds: at most 86400 seconds, got "86400.5")"},
        {{"--frames", "10000001"}, R"(--frames: at most 10000000 frames, got "10000001")"},
        {{"--size", "540"}, R"(--size: expected WxH in pixels (e.g. 540x960), got "540")"},
        {{"--render-scale", "0.2"},
         R"(--render-scale: expected auto or a number from 0.25 to 1, got "0.2")"},
        {{"--render-scale", "2"},
         R"(--render-scale: expected auto or a number from 0.25 to 1, got "2")"},
        {{"--render-scale=nan"},
         R"(--render-scale: expected auto or a number from 0.25 to 1, got "nan")"},
        {{"--msaa", "3"}, R"(--msaa: expected 0, 2, 4 or 8 samples per pixel, got "3")"},
        {{"--msaa", "-4"}, R"(--msaa: expected 0, 2, 4 or 8 samples per pixel, got "-4")"},
        {{"--size", "0x960"}, R"(--size: expected WxH in pixels (e.g. 540x960), got "0x960")"},
        {{"--size", "540x-1"}, R"(--size: expected WxH in pixels (e.g. 540x960), got "540x-1")"},
        {{"--size", "540x960x2"},
         R"(--size: expected WxH in pixels (e.g. 540x960), got "540x960x2")"},
        {{"--host", "android"}, R"(--host: expected none, pipe or simulated, got "android")"},
        {{"--ads", "admob"}, R"(--ads: expected none or simulated, got "admob")"},
        {{"--player", "pro"}, R"(--player: expected novice, casual or skilled, got "pro")"},
        {{"--player"}, "--player needs a value"},
        {{"--ad-fault", "crash"},
         R"(--ad-fault: expected none, load, expire or play, got "crash")"},
        {{"--offline=yes"}, "--offline takes no value"},
        {{"--seconds", "1", "--frames", "60"}, "--seconds and --frames cannot be used together"},
    };
    for (const auto& [args, error] : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const auto result = CommandLine::parse(args);
        // An accepted list would leave an error text that differs from the expected one, so this
        // also catches arguments that should have been refused.
        EXPECT_EQ(result.error, error);
    }
}

TEST(CommandLineTest, ArgvSkipsTheProgramName) {
    const char* argv[] = {"ringshot", "--headless", "--frames", "3"};
    // The count of 4 includes the program name. If it were not skipped, it would be refused as an
    // unexpected argument, like level3 above.
    const auto result = CommandLine::parse(4, argv);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(result.options.headless);
    EXPECT_EQ(result.options.frames, 3);
}

}  // namespace
