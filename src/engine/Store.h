#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/KeyValueTable.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

// The persistent key-value store: typed int / float / string values under string keys,
// read with a default at every use and written at once (one transaction per write).
// Backed by SQLite in a file, or held in memory when no file is used or the file is unusable.
// Reads are served from a copy in memory, loaded when the file opens and kept up to date by
// every write: the game reads several keys every frame.
class Store {
  public:
    using Value = KeyValueTable::Value;

    // In-memory store.
    Store();
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens (or creates) the store file in `dir` ("settings.db"), creating `dir` if missing.
    // On any failure the error is logged, the file is left untouched and the store works in
    // memory.
    static std::unique_ptr<Store> openDirectory(const std::string& dir);

    bool isPersistent() const { return db_ != nullptr; }
    // The file behind the store; empty while the store works in memory.
    const std::string& path() const { return path_; }

    // A key holding another type than the one asked for reads as the default.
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
    std::string checkSchema(bool& fresh);
    std::string configure();
    std::string createSchema();
    std::string prepareStatements();
    bool failOpen(const std::string& reason);
    const Value* read(std::string_view key) const;
    void write(std::string_view key, const Value& value);
    void bindValue(const Value& value);
    std::map<std::string, Value> readAll() const;
    void setAll(const std::map<std::string, Value>& values);
    void fallBackToMemory(const std::string& reason);
    void closeDatabase();
    static void afterCommit();
    std::string lastError() const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* selectAll_ = nullptr;
    std::string path_;
    // Every value, as the file holds it (or alone, while the store works in memory).
    KeyValueTable values_;
};

}  // namespace eng
