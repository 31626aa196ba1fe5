#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Log.h"

namespace {

std::filesystem::path tempDir(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(RINGSHOT_TEST_TMP) / "log" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class LogTest : public ::testing::Test {
  protected:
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
    EXPECT_EQ(eng::Log::lines().size(), 2u);
}

TEST_F(LogTest, UnwritableFileIsReportedAsError) {
    const auto dir = tempDir("unwritable");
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
    eng::Log::setKeepLines(true);
    EXPECT_TRUE(eng::Log::lines().empty());
    EXPECT_EQ(eng::Log::errors(), (std::vector<std::string>{"JavaObject异常"}));
    eng::Log::info("yanlış bilgi");
    EXPECT_EQ(eng::Log::lines(), (std::vector<std::string>{"yanlış bilgi"}));
}

}  // namespace
