/*
 * Checks what the log writes to its file and what it keeps in memory. eng::Log is used through
 * static calls, so its open file, kept lines and settings are shared by all tests in the process;
 * the fixture resets them around each one. Messages go to the file with a level prefix and to
 * memory without it, and errors have a bounded list of their own with a count of those left out.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Log.h"

namespace {

// Empties the directory first, so a log left by an earlier run cannot satisfy or spoil a test.
// Each test passes its own name to keep the files apart.
std::filesystem::path tempDir(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(RINGSHOT_TEST_TMP) / "log" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Binary mode keeps line endings as they are, so tests can compare the file byte for byte.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class LogTest : public ::testing::Test {
  protected:
    // Echoing is off so that errors logged on purpose do not clutter the test output; TearDown
    // turns it on again.
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        eng::Log::clearMemory();
    }
    void TearDown() override {
        eng::Log::closeFile();
        eng::Log::clearMemory();
        eng::Log::setEchoToStderr(true);
    }
};

TEST_F(LogTest, FileGetsEveryLineExactlyAndAtOnce) {
    const auto path = tempDir("lines") / "run.log";
    ASSERT_TRUE(eng::Log::openFile(path.string()));
    eng::Log::info("level set: 7");
    eng::Log::error("JavaObject异常");
    eng::Log::info("yanlış bilgi");

    // Read while the file is still open: each line must already be flushed.
    EXPECT_EQ(readFile(path), "[info] level set: 7\n[error] JavaObject异常\n[info] yanlış bilgi\n");
    // The same messages in memory carry no "[info]" or "[error]" prefix, and an error appears in
    // both lists.
    EXPECT_EQ(eng::Log::lines(),
              (std::vector<std::string>{"level set: 7", "JavaObject异常", "yanlış bilgi"}));
    EXPECT_EQ(eng::Log::errors(), (std::vector<std::string>{"JavaObject异常"}));
}

TEST_F(LogTest, ClosedFileGetsNoMoreLines) {
    const auto path = tempDir("closed") / "run.log";
    ASSERT_TRUE(eng::Log::openFile(path.string()));
    eng::Log::info("before");
    eng::Log::closeFile();
    eng::Log::info("after");
    EXPECT_EQ(readFile(path), "[info] before\n");
    // Closing the file stops only the writing; both messages are still kept in memory.
    EXPECT_EQ(eng::Log::lines().size(), 2u);
}

TEST_F(LogTest, UnwritableFileIsReportedAsError) {
    const auto dir = tempDir("unwritable");
    // A plain file stands where the path needs a directory, so the open fails whatever rights the
    // user running the test has.
    std::ofstream(dir / "plain") << "x";
    const std::string path = (dir / "plain" / "run.log").string();

    EXPECT_FALSE(eng::Log::openFile(path));
    ASSERT_EQ(eng::Log::errors().size(), 1u);
    EXPECT_NE(eng::Log::errors()[0].find(path), std::string::npos) << eng::Log::errors()[0];
    eng::Log::info("still works");
    EXPECT_EQ(eng::Log::lines().back(), "still works");
}

// The game keeps no lines in memory (a long session would pile them up), but still its errors
// for the report.
TEST_F(LogTest, LinesAreKeptOnlyWhileAskedErrorsAlways) {
    eng::Log::setKeepLines(false);
    eng::Log::info("level set: 7");
    eng::Log::error("JavaObject异常");
    // Turned on again here because the fixture does not touch this setting, and later tests read
    // lines().
    eng::Log::setKeepLines(true);
    EXPECT_TRUE(eng::Log::lines().empty());
    EXPECT_EQ(eng::Log::errors(), (std::vector<std::string>{"JavaObject异常"}));
    eng::Log::info("yanlış bilgi");
    EXPECT_EQ(eng::Log::lines(), (std::vector<std::string>{"yanlış bilgi"}));
}

TEST_F(LogTest, ErrorLinesKeptForTheReportAreBoundedAndTheRestCounted) {
    const auto path = tempDir("bounded") / "run.log";
    ASSERT_TRUE(eng::Log::openFile(path.string()));
    const std::size_t extra = 250;
    // Plain and expected errors alternate, which shows that each kind has its own room and its own
    // count: both lists fill up and both leave out 250.
    for (std::size_t i = 0; i < eng::Log::kMaxKeptErrors + extra; ++i) {
        eng::Log::error("junk " + std::to_string(i));
        eng::Log::expectedError("expected " + std::to_string(i));
    }
    ASSERT_EQ(eng::Log::errors().size(), eng::Log::kMaxKeptErrors);
    // The earliest errors are the ones kept; later ones are only counted.
    EXPECT_EQ(eng::Log::errors().back(), "junk " + std::to_string(eng::Log::kMaxKeptErrors - 1));
    EXPECT_EQ(eng::Log::errorsLeftOut(), extra);
    EXPECT_EQ(eng::Log::expectedErrors().size(), eng::Log::kMaxKeptErrors);
    EXPECT_EQ(eng::Log::expectedErrorsLeftOut(), extra);
    // The log itself still has every line, and says once of each kind where keeping stopped.
    eng::Log::closeFile();
    const std::string text = readFile(path);
    EXPECT_NE(text.find("[error] junk " + std::to_string(eng::Log::kMaxKeptErrors + extra - 1)),
              std::string::npos);
    std::size_t notes = 0;
    // Moving one past each match lets the search go on to the next note.
    for (std::size_t at = 0; (at = text.find("are counted, not kept", at)) != std::string::npos;
         ++at)
        ++notes;
    EXPECT_EQ(notes, 2u);
    eng::Log::clearMemory();
    // Clearing resets the count and also frees the room, so the next error is kept again.
    EXPECT_EQ(eng::Log::errorsLeftOut(), 0u);
    eng::Log::error("after a clear");
    EXPECT_EQ(eng::Log::errors().size(), 1u);
}

}  // namespace
