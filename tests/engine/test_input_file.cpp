// Files named on the command line: only regular files of a bounded size are read, and
// nothing waits on a FIFO that has no writer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/InputFile.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty directory. Removing the old one matters because mkfifo and
// create_symlink fail when the name is left from an earlier run.
fs::path tempDir(const std::string& name) {
    const fs::path dir = fs::path(RINGSHOT_TEST_TMP) / "input_file" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(InputFile, ReadsARegularFileWholeUpToItsBound) {
    const fs::path dir = tempDir("regular");
    // The length is given because the text holds a zero byte, where a plain C string would end: 9
    // + 1 + 6 + 1 = 17 bytes.
    const std::string bytes("line one\n\0binary\xff", 17);
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // it is read.
    std::ofstream(dir / "in.txt", std::ios::binary) << bytes;
    std::string text;
    std::string why;
    ASSERT_TRUE(eng::InputFile::read((dir / "in.txt").string(), bytes.size(), text, why)) << why;
    EXPECT_EQ(text, bytes);
    // One byte over the bound is refused, and nothing is handed back.
    EXPECT_FALSE(eng::InputFile::read((dir / "in.txt").string(), bytes.size() - 1, text, why));
    EXPECT_EQ(text, "");
    EXPECT_NE(why.find("larger than 16 bytes"), std::string::npos) << why;
}

TEST(InputFile, RefusesWhatIsNotARegularFileWithoutReadingOrWaiting) {
    const fs::path dir = tempDir("kinds");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "folder");
    // The link is judged by its target, so it gets the same reason as the device itself.
    fs::create_symlink("/dev/zero", dir / "link-to-zero");
    struct Case {
        fs::path path;
        const char* reason;
    };
    const Case cases[] = {
        {"/dev/zero", "it is a device, not a regular file"},
        {dir / "link-to-zero", "it is a device, not a regular file"},
        {dir / "fifo", "it is a FIFO, not a regular file"},
        {dir / "folder", "it is a directory"},
        {dir / "missing", "No such file or directory"},
    };
    for (const Case& c : cases) {
        // Starts non-empty to show that a refusal clears the caller's text.
        std::string text = "left over";
        std::string why;
        EXPECT_FALSE(eng::InputFile::read(c.path.string(), 1u << 20, text, why)) << c.path;
        EXPECT_EQ(why, c.reason) << c.path;
        EXPECT_EQ(text, "") << c.path;
    }
}

TEST(InputFile, TheBoundHoldsForASparseFileOfAnySize) {
    const fs::path dir = tempDir("large");
    { std::ofstream(dir / "large", std::ios::binary) << ""; }
    fs::resize_file(dir / "large", 1ull << 40);  // a terabyte of holes: costs no disk
    std::string text;
    std::string why;
    EXPECT_FALSE(eng::InputFile::read((dir / "large").string(), 64u << 20, text, why));
    EXPECT_NE(why.find("larger than 64 MiB"), std::string::npos) << why;
    // The refusal must come without reserving room for the file or for the 64 MiB bound; under 1
    // MiB shows that neither happened.
    EXPECT_LT(text.capacity(), 1u << 20);
}

}  // namespace
