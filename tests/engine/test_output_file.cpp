// An output path must not hold the run at its open: a FIFO that nothing reads is named.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/OutputFile.h"

namespace fs = std::filesystem;

TEST(OutputFile, OnlyAFifoWithoutAReaderWouldWait) {
    const fs::path dir = fs::path(RINGSHOT_TEST_TMP) / "output_file";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(eng::OutputFile::whyOpeningWaits(fifo), "it is a FIFO that nothing reads");
    // With a reader the open goes through at once.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(eng::OutputFile::whyOpeningWaits(fifo), "");
    ::close(reader);
    std::ofstream(dir / "plain.json") << "{}";
    for (const fs::path& p : {dir / "plain.json", dir / "missing.json", fs::path("/dev/null")})
        EXPECT_EQ(eng::OutputFile::whyOpeningWaits(p.string()), "") << p;
}
