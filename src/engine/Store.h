#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "engine/KeyValueTable.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

// The persistent key-value store: typed int / float / string values under string keys,
// read with a default at every use and written at once (one transaction per write).
// Every value lives in memory, loaded at open; reads never touch the file, and each write is
// committed to the file before it returns, so a killed run loses nothing it wrote.
// Backed by SQLite in a file, or held in memory when no file is used or the file is unusable.
class Store {
  public:
    using Value = KeyValueTable::Value;

    // In-memory store.
    Store();
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens (or creates) the store file in `dir` ("settings.db"), creating `dir` if missing.
    // The file is read first as it stands (its write-ahead log included) and checked (schema and
    // integrity) without writing anything beside it. A file that fails the check is never
    // written: the store works in memory from the rows that could be read. A sound file that
    // cannot be written (read-only, a full disk, a log that cannot be made) is read all the same
    // and the store works in memory, the cause logged once.
    // The folder is locked for the store's life: a second store on it (another run of the game)
    // reads the values as they stand and works in memory, so neither run loses what the other
    // saved.
    // `earlierDir`, when given, is where earlier builds kept the store: with no store in `dir`,
    // its store is copied in, checked and only then removed. When that cannot be done the store
    // in `earlierDir` is used where it is, so its progress is never hidden by a fresh file. The
    // lock on `dir` covers it there too: only the run holding `dir` moves or writes it.
    static std::unique_ptr<Store> openDirectory(const std::string& dir,
                                                const std::string& earlierDir = {});

    bool isPersistent() const { return db_ != nullptr; }
    // The file behind the store; empty while the store works in memory.
    const std::string& path() const { return path_; }

    // A key holding another type than the one asked for reads as the default (logged once a
    // key).
    int getInt(std::string_view key, int defaultValue) const;
    float getFloat(std::string_view key, float defaultValue) const;
    std::string getString(std::string_view key, const std::string& defaultValue) const;
    bool hasKey(std::string_view key) const;
    // A write the file refuses (disk full, read-only, locked) is logged; the store then keeps
    // every value in memory for the rest of the run.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, const std::string& value);
    void deleteKey(std::string_view key);
    // Every stored key with its value (the run report lists them).
    std::map<std::string, Value> all() const;

    // The store the game reads and writes; an in-memory one until the app sets another.
    static Store& shared();
    // Replaces the shared store; null puts a fresh in-memory store in its place.
    static void setShared(std::unique_ptr<Store> store);
    // Called after every write or delete the file has committed, on every store; the browser
    // build copies its file system to IndexedDB there. Empty: nothing is called.
    static void setAfterCommit(std::function<void()> hook);

  private:
    // Each step returns the reason of its failure, empty on success.
    enum class Lock { held, busy, unavailable };
    Lock lockFolder(const std::string& dir);
    void unlockFolder();
    static bool moveEarlierStore(const std::string& from, const std::string& to);
    bool openFile(const std::string& path, Lock lock);
    bool readImage(const std::string& path, bool& fresh);
    std::string openImage(const std::string& bytes);
    std::string openConnection(const std::string& path);
    std::string cannotWriteBecause(const std::string& reason) const;
    std::string checkSchema(bool& fresh);
    std::string checkIntegrity();
    std::string configure();
    std::string createSchema();
    std::string prepareStatements();
    bool failOpen(const std::string& message, bool keepRows);
    const Value* read(std::string_view key) const;
    template <class T>
    T readAs(std::string_view key, const T& defaultValue, const char* wanted) const;
    void write(std::string_view key, const Value& value);
    void bindValue(const Value& value);
    void loadRows();
    void fallBackToMemory(const std::string& reason);
    // Closes with no checkpoint: a file the store gave up on is left exactly as it was.
    void closeDatabase(bool checkpoint);
    static void afterCommit();
    std::string lastError() const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::string path_;
    // The folder's lock (flock) while the store is open, else -1.
    int folderLock_ = -1;
    // Every value, file-backed or not, as the file holds it; looked up without making a key
    // string, and written without the heap once a key is known.
    KeyValueTable values_;
    // Keys already reported for holding another type than asked for.
    mutable std::set<std::string, std::less<>> typeMismatchLogged_;
};

}  // namespace eng
