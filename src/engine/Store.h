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
    // The file is checked at open (schema and a quick integrity check). On any failure the
    // error is logged, the file is left untouched and the store works in memory, starting from
    // whatever rows could still be read. A read-only file is read and never written.
    static std::unique_ptr<Store> openDirectory(const std::string& dir);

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
    bool openFile(const std::string& path);
    std::string openConnection(const std::string& path, const char* readOnlyMode);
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
    void closeDatabase();
    static void afterCommit();
    std::string lastError() const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::string path_;
    // Every value, file-backed or not, as the file holds it; looked up without making a key
    // string, and written without the heap once a key is known.
    KeyValueTable values_;
    // Keys already reported for holding another type than asked for.
    mutable std::set<std::string, std::less<>> typeMismatchLogged_;
};

}  // namespace eng
