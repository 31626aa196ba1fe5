// Bad input of every kind, given to the real executable: it ends with code 0 or 2, says what
// is wrong and where, and loses nothing stored.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/Store.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// Fixture that gives each test a folder of its own under the test name, with the store, the report
// and any edited content inside. Tests prepare files there, start the program as a separate
// process and then judge its exit code, output, report and stored file. The store outlives a run,
// so a second run in the same test starts from what the first one left.
class BadInput : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(RINGSHOT_TEST_TMP) / "bad_input" / test->name();
        // Clears what an earlier run of the same test left behind, since an old store or report
        // would pass for a new one.
        fs::remove_all(dir);
        fs::create_directories(dir / "store");
    }

    // `args` goes into the shell command as it is, so callers must quote any path in it. Error
    // output is merged into the captured text, and the empty standard input keeps the program from
    // waiting on a terminal.
    ProgramRun run(const std::string& args) const {
        const std::string cmd = shellQuoted(RINGSHOT_BINARY) + " --headless " + args + " --store " +
                                shellQuoted((dir / "store").string()) + " --report " +
                                shellQuoted((dir / "report.json").string()) + " 2>&1 </dev/null";
        return runProgram(cmd);
    }
    nlohmann::json report() const {
        // With exceptions off, a missing or broken report parses to a discarded value, for which
        // is_object() is false, so a test fails on its assertion instead of throwing.
        return nlohmann::json::parse(readWholeFile(dir / "report.json"), nullptr, false);
    }
    fs::path write(const std::string& name, const std::string& text) const {
        const fs::path p = dir / name;
        // Binary mode keeps bytes such as \xe9 unchanged. The temporary stream closes at the end
        // of the statement, so the file is complete before the program starts.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    fs::path storeFile() const { return dir / "store" / "settings.db"; }
    void store(const std::function<void(eng::Store&)>& fill) const {
        auto s = eng::Store::openDirectory((dir / "store").string());
        fill(*s);
    }
    // Copies the shipped content and replaces one file in the copy, leaving the source folder
    // untouched. fs::copy throws on files that already exist, so a second call within one test
    // needs the old copy removed first.
    fs::path contentWith(const std::string& file, const std::string& text) const {
        const fs::path copy = dir / "content";
        fs::copy(RINGSHOT_SOURCE_CONTENT_DIR, copy, fs::copy_options::recursive);
        std::ofstream(copy / file, std::ios::binary | std::ios::trunc) << text;
        return copy;
    }
    static std::string errorsOf(const nlohmann::json& rep) {
        // dump() gives JSON text, so a quote inside a message comes out as a backslash and a
        // quote.
        return rep.is_object() ? rep["errors"].dump() : std::string("(no report)");
    }

    fs::path dir;
};

TEST_F(BadInput, TextThatIsNotUtf8StillGivesAReport) {
    store([](eng::Store& s) {
        // The bytes \xff and \xfe occur nowhere in valid UTF-8, so both the key and the value are
        // unreadable as text.
        s.setString("k\xff", "v\xfe");
        s.setInt("LEVEL", 7);
    });
    // In UTF-8 \xe9 opens a three-byte character, but a line break follows it, so the sequence is
    // incomplete.
    const fs::path script = write("input.txt", "0.5 click Caf\xe9\n");
    const ProgramRun r = run("--seconds 1 --input " + shellQuoted(script.string()));
    ASSERT_EQ(r.code, 0) << r.output;
    const nlohmann::json rep = report();
    ASSERT_TRUE(rep.is_object());
    // EF BF BD is U+FFFD, the replacement character: one bad byte becomes one such character and
    // the text around it stays.
    EXPECT_NE(errorsOf(rep).find("Caf\xef\xbf\xbd"), std::string::npos) << errorsOf(rep);
    EXPECT_EQ(rep["store"]["LEVEL"], 7);
    EXPECT_EQ(rep["store"]["k\xef\xbf\xbd"], "v\xef\xbf\xbd");
}

TEST_F(BadInput, LevelGroupAtIntMaxStartsAgainAndAgain) {
    // Adding one to INT_MAX overflows a signed int, which is undefined behaviour in C++.
    store([](eng::Store& s) { s.setInt("levelGroupID", INT_MAX); });
    // Past the loading screen and the camera intro, into the first level.
    for (int start = 1; start <= 2; ++start) {
        // Both starts share one store, so the second also covers whatever value the first saved.
        const ProgramRun r = run("--seconds 8");
        EXPECT_EQ(r.code, 0) << "start " << start << "\n" << r.output;
    }
}

TEST_F(BadInput, DeepNestingInAColourIsRefusedWithAShortMessage) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::string shop = readWholeFile(fs::path(RINGSHOT_SOURCE_CONTENT_DIR) / "shop.json");
    const std::string colour = "\"#ffd43b\"";
    // The quotes are replaced too, so the brackets stand where a string stood and the JSON stays
    // well formed. They hold no line break, so the line number expected below is that of the
    // colour in the shipped file.
    shop.replace(shop.find(colour), colour.size(), deep);
    const fs::path content = contentWith("shop.json", shop);
    const ProgramRun r = run("--seconds 1 --content " + shellQuoted(content.string()));
    EXPECT_EQ(r.code, 2) << r.output.substr(0, 2000);
    EXPECT_NE(r.output.find("shop.json: line 3"), std::string::npos) << r.output.substr(0, 2000);
    // The value alone is 200,000 characters, so a message that echoed it would fail here.
    EXPECT_LT(r.output.size(), 4000u);
}

TEST_F(BadInput, NumberTooLargeForADoubleNamesFileAndLine) {
    std::string tuning = readWholeFile(fs::path(RINGSHOT_SOURCE_CONTENT_DIR) / "tuning.json");
    const std::size_t colon = tuning.find(':');
    const std::size_t end = tuning.find_first_of(",\n}", colon);
    // Swaps the first value in the file, up to its comma, line break or brace. In `{"a": 12,` the
    // colon is at 4 and the comma at 8, so 8 - 4 - 1 = 3 characters, the space and 12, give way to
    // 1e400. The largest double is about 1.8e308.
    tuning.replace(colon + 1, end - colon - 1, " 1e400");
    const fs::path content = contentWith("tuning.json", tuning);
    const ProgramRun r = run("--seconds 1 --content " + shellQuoted(content.string()));
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("tuning.json: line "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("1e400"), std::string::npos) << r.output;
}

TEST_F(BadInput, DamagedStoreIsReportedPlayedFromAndLeftAsItIs) {
    store([](eng::Store& s) {
        for (const char* key : {"GAME_OPEN_COUNT", "HAS_RATED", "BEST_SCORE", "sound"})
            s.setInt(key, 1);
        s.setInt("LEVEL", 43);
    });
    std::string bytes = readWholeFile(storeFile());
    // Changes one byte and keeps the length, so the damage lies in one key's name while LEVEL,
    // checked below, is untouched.
    bytes[bytes.find("HAS_RATED")] = 'X';
    std::ofstream(storeFile(), std::ios::binary | std::ios::trunc) << bytes;

    const ProgramRun r = run("--seconds 3");
    ASSERT_EQ(r.code, 0) << r.output;
    const nlohmann::json rep = report();
    EXPECT_NE(errorsOf(rep).find("damaged"), std::string::npos) << errorsOf(rep);
    EXPECT_EQ(rep["LEVEL"], 43);
    // Compared inside EXPECT_TRUE so that a failure does not print both files' raw bytes.
    EXPECT_TRUE(readWholeFile(storeFile()) == bytes) << "the damaged file was written to";
}

TEST_F(BadInput, RunLengthsThatNeverEndAreRefused) {
    const fs::path farEvent = write("far.txt", "1e300 up\n");
    // The values are well-formed numbers, so each must be refused for its size: 1e308 still fits a
    // double, while 100000000000 is past a 32-bit int. The last case gives no length, only an
    // event at a far time.
    const std::string cases[] = {"--dt 1e-50 --frames 10", "--seconds 1e308",
                                 "--frames 100000000000",
                                 "--input " + shellQuoted(farEvent.string())};
    for (const std::string& args : cases) {
        const ProgramRun r = run(args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.output;
    }
}

TEST_F(BadInput, LongInputIsCutInTheMessage) {
    // Where the long text sits and how the run gets it; each one is named in an error line.
    struct Case {
        const char* where;
        std::function<std::string(const std::string& text)> args;
        // A bad line in an input script is only reported and the run ends with 0; bad content
        // stops the program with 2.
        int code;
    };
    const Case cases[] = {
        {"click name",
         [&](const std::string& t) {
             return "--input " + shellQuoted(write("in.txt", "0.5 click " + t + "\n").string());
         },
         0},
        {"tune operation without the panel",
         [&](const std::string& t) {
             return "--input " + shellQuoted(write("in.txt", "0.5 tune " + t + "\n").string());
         },
         0},
        {"tune level field",
         [&](const std::string& t) {
             return "--tuning --input " +
                    shellQuoted(write("in.txt", "0.5 tune loadCustomLevel x" + t + "\n").string());
         },
         0},
        {"tune camera field",
         [&](const std::string& t) {
             return "--tuning --input " +
                    shellQuoted(
                        write("in.txt", "0.5 tune cameraYPositionInputField " + t + "\n").string());
         },
         0},
        {"tune slider",
         [&](const std::string& t) {
             return "--tuning --input " +
                    shellQuoted(write("in.txt", "0.5 tune sliderPlayerYPos " + t + "\n").string());
         },
         0},
        {"ad unit in tuning.json",
         [&](const std::string& t) {
             std::string tuning =
                 readWholeFile(fs::path(RINGSHOT_SOURCE_CONTENT_DIR) / "tuning.json");
             const std::string unit = "5c1e3a9d7b2f4e6a8c0d1f3b5a7e9c24";
             tuning.replace(tuning.find(unit), unit.size(), t);
             return "--content " + shellQuoted(contentWith("tuning.json", tuning).string());
         },
         2},
        {"unlock type in shop.json",
         [&](const std::string& t) {
             std::string shop = readWholeFile(fs::path(RINGSHOT_SOURCE_CONTENT_DIR) / "shop.json");
             // 8 is the length of withCoin; the quotes around it stay, so the value is still a
             // string.
             shop.replace(shop.find("withCoin"), 8, t);
             return "--content " + shellQuoted(contentWith("shop.json", shop).string());
         },
         2},
        {"key in a material's floats in themes.json",
         [&](const std::string& t) {
             std::string themes =
                 readWholeFile(fs::path(RINGSHOT_SOURCE_CONTENT_DIR) / "themes.json");
             const std::string at = "\"floats\": {";
             // The new entry goes in right after the brace and ends in a comma, so the object must
             // already hold an entry for the JSON to stay valid. Its value is a string where a
             // number belongs, which makes the loader name the long key.
             themes.insert(themes.find(at) + at.size(), "\"" + t + "\": \"x\", ");
             return "--content " + shellQuoted(contentWith("themes.json", themes).string());
         },
         2},
        {"key in a material's colors in themes.json",
         [&](const std::string& t) {
             std::string themes =
                 readWholeFile(fs::path(RINGSHOT_SOURCE_CONTENT_DIR) / "themes.json");
             const std::string at = "\"colors\": {";
             themes.insert(themes.find(at) + at.size(), "\"" + t + "\": \"#zz\", ");
             return "--content " + shellQuoted(contentWith("themes.json", themes).string());
         },
         2},
        {"unknown key in tuning.json",
         [&](const std::string& t) {
             std::string tuning =
                 readWholeFile(fs::path(RINGSHOT_SOURCE_CONTENT_DIR) / "tuning.json");
             // The first brace opens the root object, so the unknown key lands at the top level.
             tuning.insert(tuning.find('{') + 1, "\"" + t + "\": 1, ");
             return "--content " + shellQuoted(contentWith("tuning.json", tuning).string());
         },
         2},
    };
    // The long text travels in files, so the command line stays short. Echoed whole just once, it
    // would be 50 times the output limit below.
    const std::string text(1'000'000, 'N');
    for (const Case& c : cases) {
        // Needed before c.args(), since contentWith() cannot copy over the previous case's folder.
        fs::remove_all(dir / "content");
        const ProgramRun r = run("--seconds 1 " + c.args(text));
        EXPECT_EQ(r.code, c.code) << c.where << "\n" << r.output.substr(0, 2000);
        EXPECT_LT(r.output.size(), 20000u) << c.where;
        EXPECT_NE(r.output.find(" bytes)"), std::string::npos) << c.where << "\n"
                                                               << r.output.substr(0, 2000);
    }
}

TEST_F(BadInput, StoredValueOfAnotherTypeIsLoggedAndKept) {
    store([](eng::Store& s) { s.setString("LEVEL", "forty-three"); });
    const ProgramRun r = run("--seconds 2");
    ASSERT_EQ(r.code, 0) << r.output;
    const nlohmann::json rep = report();
    // The backslashes in the search text are those dump() puts before the quotes around LEVEL.
    EXPECT_NE(errorsOf(rep).find("\\\"LEVEL\\\" holds a text"), std::string::npos) << errorsOf(rep);
    EXPECT_EQ(rep["store"]["LEVEL"], "forty-three") << "a value the game cannot read is kept";
}

}  // namespace
