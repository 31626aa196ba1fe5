#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/SqliteMemory.h"
#include "engine/Store.h"

namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool anyErrorHas(const std::string& a, const std::string& b) {
    for (const std::string& line : eng::Log::errors()) {
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos)
            return true;
    }
    return false;
}

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        eng::Log::clearMemory();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(RINGSHOT_TEST_TMP) / "store" / test->name();
        fs::remove_all(dir_);
    }
    void TearDown() override {
        eng::Log::clearMemory();
        eng::Log::setEchoToStderr(true);
    }
    std::unique_ptr<eng::Store> open() { return eng::Store::openDirectory(dir_.string()); }
    fs::path file() const { return dir_ / "settings.db"; }

    fs::path dir_;
};

// Runs the same checks on a store in memory and on one in a file.
void checkRoundTrip(eng::Store& store) {
    store.setInt("LEVEL", 7);
    store.setInt("negative", -12345);
    store.setFloat("speed", 0.1f);
    store.setString("UnlockedCharacterIDs", "_0_ _3_");
    store.setString("caption", "关卡 7");
    store.setString("empty", "");

    EXPECT_EQ(store.getInt("LEVEL", 1), 7);
    EXPECT_EQ(store.getInt("negative", 0), -12345);
    EXPECT_EQ(store.getFloat("speed", 0.0f), 0.1f);
    EXPECT_EQ(store.getString("UnlockedCharacterIDs", "_0_"), "_0_ _3_");
    EXPECT_EQ(store.getString("caption", ""), "关卡 7");
    EXPECT_EQ(store.getString("empty", "default"), "");
    EXPECT_TRUE(store.hasKey("empty"));

    // Absent keys and keys of another type read as the default.
    EXPECT_EQ(store.getInt("missing", 11), 11);
    EXPECT_FALSE(store.hasKey("missing"));
    EXPECT_EQ(store.getInt("caption", 3), 3);
    EXPECT_EQ(store.getFloat("LEVEL", 2.5f), 2.5f);
    EXPECT_EQ(store.getString("speed", "x"), "x");

    // A write replaces the value and its type.
    store.setString("LEVEL", "eight");
    EXPECT_EQ(store.getInt("LEVEL", 1), 1);
    EXPECT_EQ(store.getString("LEVEL", ""), "eight");

    store.deleteKey("negative");
    EXPECT_FALSE(store.hasKey("negative"));

    store.setFloat("nan", std::nanf(""));
    EXPECT_TRUE(std::isnan(store.getFloat("nan", 0.0f)));

    const auto all = store.all();
    EXPECT_EQ(all.size(), 6u);
    EXPECT_EQ(all.at("LEVEL"), eng::Store::Value(std::string("eight")));
    EXPECT_EQ(all.at("speed"), eng::Store::Value(0.1f));
}

TEST_F(StoreTest, RoundTripInMemory) {
    eng::Store store;
    EXPECT_FALSE(store.isPersistent());
    checkRoundTrip(store);
}

TEST_F(StoreTest, RoundTripInFile) {
    auto store = open();
    ASSERT_TRUE(store->isPersistent());
    EXPECT_EQ(store->path(), file().string());
    checkRoundTrip(*store);
    // The only error lines are the reads of another type, each key reported once.
    EXPECT_EQ(eng::Log::errors().size(), 3u);
    for (const std::string& line : eng::Log::errors())
        EXPECT_NE(line.find("; the default is used"), std::string::npos) << line;
}

TEST_F(StoreTest, ValuesSurviveReopen) {
    {
        auto store = open();
        store->setInt("LEVEL", 7);
        store->setFloat("volume", 0.75f);
        store->setString("UnlockedRoadIDs", "_0__2_");
    }
    auto store = open();
    ASSERT_TRUE(store->isPersistent());
    EXPECT_EQ(store->getInt("LEVEL", 1), 7);
    EXPECT_EQ(store->getFloat("volume", 0.0f), 0.75f);
    EXPECT_EQ(store->getString("UnlockedRoadIDs", ""), "_0__2_");
}

// Reads come from memory, so every write must reach the file at once: another connection,
// opened while the game still holds the file, finds it (as would the game after a kill).
TEST_F(StoreTest, EveryWriteIsInTheFileAtOnce) {
    auto game = open();
    game->setInt("levelGroupID", 4);
    game->setString("UnlockedRoadIDs", "_0_");
    game->deleteKey("UnlockedRoadIDs");
    auto outside = open();
    EXPECT_EQ(outside->getInt("levelGroupID", 11), 4);
    EXPECT_FALSE(outside->hasKey("UnlockedRoadIDs"));
    EXPECT_EQ(game->getInt("levelGroupID", 11), 4);
}

TEST_F(StoreTest, ReadsComeFromMemoryAndEveryWriteIsInTheFileAtOnce) {
    auto game = open();
    game->setInt("LEVEL", 43);
    // Another connection sees the write before the game's store closes.
    auto outside = open();
    EXPECT_EQ(outside->getInt("LEVEL", 1), 43);
    outside->setInt("levelGroupID", 4);
    EXPECT_EQ(game->getInt("levelGroupID", 11), 11) << "values were loaded at open";
}

TEST_F(StoreTest, WriteSurvivesAKill) {
    // The child writes and is killed at once: no close, no checkpoint, no destructor.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = open();
        store->setInt("LEVEL", 43);
        store->setString("UnlockedCharacterIDs", "_0__5_");
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto store = open();
    ASSERT_TRUE(store->isPersistent());
    EXPECT_EQ(store->getInt("LEVEL", 1), 43);
    EXPECT_EQ(store->getString("UnlockedCharacterIDs", ""), "_0__5_");
}

TEST_F(StoreTest, DamagedFileIsReportedReadAndLeftUntouched) {
    {
        auto store = open();
        for (const char* key : {"GAME_OPEN_COUNT", "HAS_RATED", "LEVEL", "BEST_SCORE", "sound"})
            store->setInt(key, 1);
        store->setInt("LEVEL", 43);
    }
    // One byte changed: "HAS_RATED" becomes "XAS_RATED", and the keys are out of order.
    std::string bytes = readBytes(file());
    const std::size_t at = bytes.find("HAS_RATED");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'X';
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << bytes;

    auto store = open();
    EXPECT_FALSE(store->isPersistent());
    EXPECT_TRUE(anyErrorHas(file().string(), "damaged"));
    EXPECT_EQ(store->getInt("LEVEL", 1), 43) << "the rows that can be read are played with";
    store->setInt("LEVEL", 44);
    store.reset();
    EXPECT_TRUE(readBytes(file()) == bytes) << "the damaged file was changed";
}

// Writes LEVEL 5, then LEVEL 6, and is killed: both commits are only in the log.
void writeAndDie(const std::function<std::unique_ptr<eng::Store>()>& open) {
    const pid_t child = fork();
    if (child == 0) {
        auto store = open();
        for (int i = 0; i < 40; ++i)
            store->setString("filler" + std::to_string(i), std::string(300, 'a' + i % 26));
        store->setInt("LEVEL", 5);
        store->setInt("LEVEL", 6);
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

// A damaged page in the main file, the latest writes in the log: the log is read, and
// neither file is changed (closing would have copied the log into the damaged file).
TEST_F(StoreTest, DamagedFileWithALogIsReadFromTheLogAndNeitherIsChanged) {
    {
        auto store = open();
        for (int i = 0; i < 40; ++i)
            store->setString("zz" + std::to_string(i), std::string(300, 'z'));
    }
    std::string bytes = readBytes(file());
    const std::size_t at = bytes.find("zz17");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 2] = '9';  // out of key order
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << bytes;
    // Another writer of the file (SQLite itself, which checks nothing) leaves LEVEL 6 in the log.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file().string().c_str(), &db);
        sqlite3_exec(db, "INSERT OR REPLACE INTO kv VALUES('LEVEL', 1, 6, NULL, NULL)", nullptr,
                     nullptr, nullptr);
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    fs::remove(dir_ / "settings.db-shm");
    const std::string wal = readBytes(dir_ / "settings.db-wal");
    ASSERT_FALSE(wal.empty());

    auto store = open();
    EXPECT_FALSE(store->isPersistent());
    EXPECT_TRUE(anyErrorHas(file().string(), "damaged"));
    EXPECT_EQ(store->getInt("LEVEL", 1), 6);
    store->setInt("LEVEL", 7);
    store.reset();
    EXPECT_TRUE(readBytes(file()) == bytes) << "the damaged file was changed";
    EXPECT_TRUE(readBytes(dir_ / "settings.db-wal") == wal) << "its log was changed";
}

// The log is read up to its last whole commit, as SQLite reads it: a cut or changed last
// frame is not played.
TEST_F(StoreTest, LogIsReadUpToItsLastSoundCommit) {
    writeAndDie([this] { return open(); });
    const fs::path wal = dir_ / "settings.db-wal";
    const std::string whole = readBytes(wal);
    ASSERT_GT(whole.size(), 4096u);
    struct Case {
        const char* name;
        std::function<std::string(std::string)> change;
        int level;
    };
    const Case cases[] = {
        {"whole", [](std::string s) { return s; }, 6},
        {"last frame cut", [](std::string s) { return s.substr(0, s.size() - 10); }, 5},
        {"last frame changed",
         [](std::string s) {
             s[s.size() - 100] ^= 1;
             return s;
         },
         5},
        {"header changed",
         [](std::string s) {
             s[12] ^= 1;
             return s;
         },
         1},
    };
    const std::string main = readBytes(file());
    for (const Case& c : cases) {
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << main;
        std::ofstream(wal, std::ios::binary | std::ios::trunc) << c.change(whole);
        fs::remove(dir_ / "settings.db-shm");
        // A second store on the folder reads the file as it stands and writes nothing.
        auto holder = open();
        auto reader = open();
        EXPECT_EQ(reader->getInt("LEVEL", 1), c.level) << c.name;
    }
}

// Two runs on one store: the first keeps the file for the run, the second reads what the
// file holds, plays in memory and says why; nothing the first saves is overwritten.
TEST_F(StoreTest, SecondStoreOnAFolderReadsItAndWorksInMemory) {
    auto first = open();
    first->setInt("LEVEL", 12);
    auto second = open();
    EXPECT_TRUE(first->isPersistent());
    EXPECT_FALSE(second->isPersistent());
    EXPECT_TRUE(anyErrorHas(file().string(), "another run of the game is using it"));
    EXPECT_EQ(second->getInt("LEVEL", 1), 12);
    second->setInt("LEVEL", 2);
    first->setInt("BEST_SCORE", 300);
    second.reset();
    first.reset();
    auto later = open();
    EXPECT_TRUE(later->isPersistent()) << "the lock ends with the store";
    EXPECT_EQ(later->getInt("LEVEL", 1), 12);
    EXPECT_EQ(later->getInt("BEST_SCORE", 0), 300);
}

class EarlierStoreTest : public StoreTest {
  protected:
    fs::path earlier() const { return dir_ / "ringshot"; }
    std::unique_ptr<eng::Store> openWithEarlier() {
        return eng::Store::openDirectory(dir_.string(), earlier().string());
    }
    // The earlier store with LEVEL 6 in its log only, as a killed run left it.
    void makeEarlier() {
        writeAndDie([this] { return eng::Store::openDirectory(earlier().string()); });
    }
};

TEST_F(EarlierStoreTest, MovesUpWithItsLog) {
    makeEarlier();
    // What a move killed before its rename leaves behind.
    std::ofstream(dir_ / "settings.db.moving") << "half";
    {
        auto store = openWithEarlier();
        EXPECT_TRUE(store->isPersistent());
        EXPECT_EQ(store->path(), file().string());
        EXPECT_EQ(store->getInt("LEVEL", 1), 6);
        store->setInt("LEVEL", 7);
    }
    EXPECT_FALSE(fs::exists(earlier()));
    EXPECT_FALSE(fs::exists(dir_ / "settings.db.moving"));
    EXPECT_EQ(open()->getInt("LEVEL", 1), 7);
}

// A move that cannot be made (here its copy cannot be written) uses the earlier store where
// it is, at this start and the next: no fresh store ever hides its progress.
TEST_F(EarlierStoreTest, ThatCannotMoveIsUsedWhereItIs) {
    makeEarlier();
    fs::create_directories(dir_ / "settings.db.moving" / "in the way");
    for (int start = 0; start < 2; ++start) {
        auto store = openWithEarlier();
        EXPECT_TRUE(store->isPersistent());
        EXPECT_EQ(store->path(), (earlier() / "settings.db").string());
        EXPECT_EQ(store->getInt("LEVEL", 1), 6 + start);
        store->setInt("LEVEL", 7);
        EXPECT_TRUE(anyErrorHas("cannot move", "used where they are"));
        EXPECT_FALSE(fs::exists(file()));
    }
}

// A run that uses the earlier store where it is keeps a second run from moving it away under
// its writes; the move waits for a start with the folder free.
TEST_F(EarlierStoreTest, InUseWhereItIsIsNotMovedByASecondRun) {
    makeEarlier();
    fs::create_directories(dir_ / "settings.db.moving" / "in the way");
    auto first = openWithEarlier();
    ASSERT_TRUE(first->isPersistent());
    fs::remove_all(dir_ / "settings.db.moving");
    auto second = openWithEarlier();
    EXPECT_FALSE(second->isPersistent());
    EXPECT_EQ(second->getInt("LEVEL", 1), 6);
    EXPECT_FALSE(fs::exists(file()));
    first->setInt("LEVEL", 8);
    second.reset();
    first.reset();
    auto third = openWithEarlier();
    EXPECT_EQ(third->path(), file().string());
    EXPECT_EQ(third->getInt("LEVEL", 1), 8);
}

TEST_F(StoreTest, ValueOfAnotherTypeIsLoggedOnceAKey) {
    auto store = open();
    store->setString("LEVEL", "forty-three");
    EXPECT_EQ(store->getInt("LEVEL", 1), 1);
    EXPECT_EQ(store->getInt("LEVEL", 1), 1);
    ASSERT_EQ(eng::Log::errors().size(), 1u);
    EXPECT_TRUE(anyErrorHas("\"LEVEL\" holds a text, not an integer", "default"));
}

TEST_F(StoreTest, RowsThisGameCannotReadAreReportedAndSkipped) {
    {
        auto store = open();
        store->setInt("LEVEL", 43);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO kv VALUES('big', 1, 4294967296, NULL, NULL);"
                           "INSERT INTO kv VALUES('word', 1, 'abc', NULL, NULL);"
                           "INSERT INTO kv VALUES('odd', 9, 1, NULL, NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    auto store = open();
    EXPECT_TRUE(store->isPersistent());
    EXPECT_EQ(store->getInt("LEVEL", 1), 43);
    for (const char* key : {"big", "word", "odd"}) {
        EXPECT_FALSE(store->hasKey(key)) << key;
        EXPECT_TRUE(anyErrorHas(std::string("\"") + key + "\"", "no value this game can read"));
    }
}

TEST_F(StoreTest, ReadOnlyFolderAndFileAreReadAndNothingIsSaved) {
    {
        auto store = open();
        store->setInt("LEVEL", 43);
    }
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(file(), readOnly);
    fs::permissions(dir_, readOnly | exec);
    const std::string before = readBytes(file());

    // Checked in a child, as another user when this runs as root (root writes anywhere).
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(20);
        auto store = open();
        store->setInt("BEST_SCORE", 7);
        const int code = store->isPersistent()                          ? 10
                         : store->getInt("LEVEL", 1) != 43              ? 11
                         : !anyErrorHas(file().string(), "cannot save") ? 12
                         : store->getInt("BEST_SCORE", 0) != 7          ? 13
                                                                        : 0;
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    fs::permissions(dir_, fs::perms::owner_all);
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: writable, 11: LEVEL lost, 12: no message";
    EXPECT_TRUE(readBytes(file()) == before);
}

// A write in play works in blocks the earlier writes gave back: once warm, writes take
// nothing new from the heap.
TEST_F(StoreTest, WarmWritesTakeNoNewMemory) {
    if (!eng::sqlite_memory::install())
        GTEST_SKIP() << "SQLite was started before the store";
    auto store = open();
    ASSERT_TRUE(store->isPersistent());
    for (int i = 0; i < 5; ++i) {
        store->setInt("BEST_SCORE", i);
        store->setString("UnlockedRoadIDs", "_0__" + std::to_string(i) + "_");
    }
    const long long before = eng::sqlite_memory::blocksTaken();
    for (int i = 0; i < 200; ++i) {
        store->setInt("BEST_SCORE", 100 + i);
        store->setFloat("volume", 0.5f);
        store->setString("UnlockedRoadIDs", "_0__2_");
    }
    EXPECT_EQ(eng::sqlite_memory::blocksTaken(), before);
    EXPECT_EQ(open()->getInt("BEST_SCORE", 0), 299);
}

TEST_F(StoreTest, GarbageFileIsReportedAndLeftUntouched) {
    fs::create_directories(dir_);
    const std::string garbage(4096, '\x5a');
    std::ofstream(file(), std::ios::binary) << garbage;

    auto store = open();
    EXPECT_FALSE(store->isPersistent());
    EXPECT_TRUE(anyErrorHas(file().string(), "file is not a database"));
    store->setInt("LEVEL", 3);
    EXPECT_EQ(store->getInt("LEVEL", 1), 3);
    store.reset();
    EXPECT_EQ(readBytes(file()), garbage);
}

TEST_F(StoreTest, ForeignDatabaseIsReportedAndLeftUntouched) {
    fs::create_directories(dir_);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE kv(k TEXT, v TEXT); INSERT INTO kv VALUES('a','b');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string before = readBytes(file());

    auto store = open();
    EXPECT_FALSE(store->isPersistent());
    EXPECT_TRUE(anyErrorHas(file().string(), "not a settings file"));
    store->setString("a", "c");
    store.reset();
    EXPECT_EQ(readBytes(file()), before);
}

TEST_F(StoreTest, UncreatableDirectoryGivesMemoryStore) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "plain") << "x";
    const std::string bad = (dir_ / "plain" / "store").string();

    auto store = eng::Store::openDirectory(bad);
    EXPECT_FALSE(store->isPersistent());
    EXPECT_TRUE(anyErrorHas(bad, "store"));
    store->setInt("LEVEL", 2);
    EXPECT_EQ(store->getInt("LEVEL", 1), 2);
}

TEST_F(StoreTest, FailedWriteKeepsValuesInMemory) {
    auto store = open();
    store->setInt("LEVEL", 5);

    // Another connection holds the write lock, so our write cannot go to the file.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->setInt("BEST_SCORE", 40);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_FALSE(store->isPersistent());
    EXPECT_TRUE(anyErrorHas(file().string(), "cannot write"));
    EXPECT_EQ(store->getInt("BEST_SCORE", 0), 40);
    EXPECT_EQ(store->getInt("LEVEL", 1), 5);

    store.reset();
    auto reopened = open();
    EXPECT_EQ(reopened->getInt("LEVEL", 1), 5);
    EXPECT_EQ(reopened->getInt("BEST_SCORE", 0), 0);
}

// The browser copies the store's file to IndexedDB from this hook, so it must run only once
// the file holds the write, for writes and deletes, and never for a store in memory.
TEST_F(StoreTest, CommitHookRunsOnceTheFileHoldsTheWrite) {
    auto store = open();
    std::vector<std::string> fileSaw;
    eng::Store::setAfterCommit([&] {
        auto reader = open();
        fileSaw.push_back(reader->hasKey("LEVEL") ? std::to_string(reader->getInt("LEVEL", 0))
                                                  : "none");
    });
    store->setInt("LEVEL", 4);
    store->deleteKey("LEVEL");
    eng::Store memory;
    memory.setInt("LEVEL", 5);
    eng::Store::setAfterCommit(nullptr);
    store->setInt("LEVEL", 6);
    EXPECT_EQ(fileSaw, (std::vector<std::string>{"4", "none"}));
}

TEST_F(StoreTest, SharedStoreCanBeReplaced) {
    eng::Store::setShared(nullptr);
    EXPECT_FALSE(eng::Store::shared().isPersistent());
    eng::Store::shared().setInt("LEVEL", 9);

    eng::Store::setShared(open());
    EXPECT_TRUE(eng::Store::shared().isPersistent());
    EXPECT_EQ(eng::Store::shared().getInt("LEVEL", 1), 1);

    eng::Store::setShared(nullptr);
    EXPECT_FALSE(eng::Store::shared().isPersistent());
    EXPECT_EQ(eng::Store::shared().getInt("LEVEL", 1), 1);
}

}  // namespace
