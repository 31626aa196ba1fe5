#include "engine/Store.h"

#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <set>
#include <system_error>
#include <utility>

#include "engine/Log.h"
#include "engine/SqliteMemory.h"

namespace eng {

namespace {

constexpr const char* kFileName = "settings.db";
constexpr const char* kInMemory = "; settings are kept in memory for this run";
// Marks the file as ours ("RSHT") beside the table check.
constexpr int kApplicationId = 0x52534854;

constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeString = 3;

constexpr const char* kCreateSql =
    "BEGIN;"
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER,"
    " fvalue REAL, svalue TEXT) WITHOUT ROWID;"
    "PRAGMA application_id = 1381189716;"
    "COMMIT;";
static_assert(kApplicationId == 1381189716);

const std::set<std::string> kColumns = {"key", "type", "ivalue", "fvalue", "svalue"};

std::string columnText(sqlite3_stmt* st, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    if (text == nullptr)
        return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, column)));
}

// The value of a row whose type column is at `first`; none when the row is not one of ours.
std::optional<Store::Value> valueFromRow(sqlite3_stmt* st, int first) {
    switch (sqlite3_column_int(st, first)) {
        case kTypeInt: {
            const sqlite3_int64 v = sqlite3_column_int64(st, first + 1);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                return std::nullopt;
            }
            return Store::Value(static_cast<int>(v));
        }
        case kTypeFloat:
            // SQLite stores NaN as NULL.
            if (sqlite3_column_type(st, first + 2) == SQLITE_NULL) {
                return Store::Value(std::numeric_limits<float>::quiet_NaN());
            }
            return Store::Value(static_cast<float>(sqlite3_column_double(st, first + 2)));
        case kTypeString:
            return Store::Value(columnText(st, first + 3));
        default:
            return std::nullopt;
    }
}

void bindKey(sqlite3_stmt* st, std::string_view key) {
    // Static binding: every statement is reset before the key goes out of scope.
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

template <class T>
T valueOr(const Store::Value* value, const T& defaultValue) {
    if (!value)
        return defaultValue;
    if (const T* v = std::get_if<T>(value))
        return *v;
    return defaultValue;
}

std::unique_ptr<Store>& sharedSlot() {
    static std::unique_ptr<Store> slot = std::make_unique<Store>();
    return slot;
}

}  // namespace

Store::Store() = default;

Store::~Store() {
    closeDatabase();
}

std::unique_ptr<Store> Store::openDirectory(const std::string& dir) {
    auto store = std::make_unique<Store>();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        Log::error("store: cannot create directory " + dir + ": " + ec.message() + kInMemory);
        return store;
    }
    store->openFile((std::filesystem::path(dir) / kFileName).string());
    return store;
}

bool Store::openFile(const std::string& path) {
    path_ = path;
    sqlite_memory::install();
    // No connection mutex: the store is used from the main thread only.
    const int rc =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        return failOpen(db_ != nullptr ? lastError() : sqlite3_errstr(rc));
    }
    bool fresh = false;
    if (std::string reason = checkSchema(fresh); !reason.empty())
        return failOpen(reason);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        // Keep what the file holds for this run; nothing can be saved.
        std::map<std::string, Value> values;
        if (!fresh && prepareStatements().empty())
            values = readAll();
        failOpen("the file is read-only");
        setAll(values);
        return false;
    }
    if (std::string reason = configure(); !reason.empty())
        return failOpen(reason);
    if (fresh) {
        if (std::string reason = createSchema(); !reason.empty())
            return failOpen(reason);
    }
    if (std::string reason = prepareStatements(); !reason.empty())
        return failOpen(reason);
    setAll(readAll());
    return true;
}

std::string Store::checkSchema(bool& fresh) {
    // Reads only: a file that is not ours must stay exactly as it is.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st,
                           nullptr) != SQLITE_OK) {
        return lastError();
    }
    std::set<std::string> tables;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        tables.insert(columnText(st, 0));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return lastError();

    int applicationId = 0;
    if (sqlite3_prepare_v2(db_, "PRAGMA application_id", -1, &st, nullptr) != SQLITE_OK) {
        return lastError();
    }
    if (sqlite3_step(st) == SQLITE_ROW)
        applicationId = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    if (applicationId != 0 && applicationId != kApplicationId) {
        return "not a settings file of this game (application id " + std::to_string(applicationId) +
               ")";
    }

    fresh = tables.empty();
    if (fresh)
        return {};
    if (tables.count("kv") == 0)
        return "not a settings file of this game (no table kv)";

    std::set<std::string> columns;
    bool keyIsPrimary = false;
    if (sqlite3_prepare_v2(db_, "PRAGMA table_info(kv)", -1, &st, nullptr) != SQLITE_OK) {
        return lastError();
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string name = columnText(st, 1);
        columns.insert(name);
        if (name == "key" && sqlite3_column_int(st, 5) == 1)
            keyIsPrimary = true;
    }
    sqlite3_finalize(st);
    if (columns != kColumns || !keyIsPrimary) {
        return "not a settings file of this game (table kv has other columns)";
    }
    return {};
}

std::string Store::configure() {
    sqlite3_busy_timeout(db_, 250);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode = WAL", -1, &st, nullptr) != SQLITE_OK) {
        return lastError();
    }
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW)
        return lastError();
    if (sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return lastError();
    }
    return {};
}

std::string Store::createSchema() {
    if (sqlite3_exec(db_, kCreateSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::string reason = lastError();
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return reason;
    }
    return {};
}

std::string Store::prepareStatements() {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&upsert_,
         "INSERT OR REPLACE INTO kv(key, type, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5)"},
        {&delete_, "DELETE FROM kv WHERE key = ?1"},
        {&selectAll_, "SELECT key, type, ivalue, fvalue, svalue FROM kv"},
    };
    for (const auto& [stmt, sql] : statements) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) !=
            SQLITE_OK) {
            return lastError();
        }
    }
    return {};
}

bool Store::failOpen(const std::string& reason) {
    Log::error("store: cannot open " + path_ + ": " + reason + kInMemory);
    closeDatabase();
    path_.clear();
    values_.clear();
    return false;
}

const Store::Value* Store::read(std::string_view key) const {
    return values_.find(key);
}

void Store::setAll(const std::map<std::string, Value>& values) {
    values_.clear();
    for (const auto& [key, value] : values)
        values_.set(key, value);
}

void Store::bindValue(const Value& value) {
    for (int i = 3; i <= 5; ++i)
        sqlite3_bind_null(upsert_, i);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(upsert_, 2, kTypeInt);
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(upsert_, 2, kTypeFloat);
        sqlite3_bind_double(upsert_, 4, *f);
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_int(upsert_, 2, kTypeString);
        sqlite3_bind_text(upsert_, 5, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
}

void Store::write(std::string_view key, const Value& value) {
    if (db_ != nullptr) {
        bindKey(upsert_, key);
        bindValue(value);
        const int rc = sqlite3_step(upsert_);
        const std::string reason = rc == SQLITE_DONE ? std::string() : lastError();
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        if (rc == SQLITE_DONE)
            afterCommit();
        else
            fallBackToMemory(reason);
    }
    values_.set(key, value);
}

std::map<std::string, Store::Value> Store::readAll() const {
    std::map<std::string, Value> values;
    while (sqlite3_step(selectAll_) == SQLITE_ROW) {
        if (auto value = valueFromRow(selectAll_, 1)) {
            values.emplace(columnText(selectAll_, 0), std::move(*value));
        }
    }
    sqlite3_reset(selectAll_);
    return values;
}

void Store::fallBackToMemory(const std::string& reason) {
    Log::error("store: cannot write " + path_ + ": " + reason + kInMemory);
    // The memory copy already holds every value.
    closeDatabase();
    path_.clear();
}

void Store::closeDatabase() {
    for (sqlite3_stmt** st : {&upsert_, &delete_, &selectAll_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (db_ != nullptr)
        sqlite3_close(db_);
    db_ = nullptr;
}

std::string Store::lastError() const {
    return sqlite3_errmsg(db_);
}

int Store::getInt(std::string_view key, int defaultValue) const {
    return valueOr(read(key), defaultValue);
}

float Store::getFloat(std::string_view key, float defaultValue) const {
    return valueOr(read(key), defaultValue);
}

std::string Store::getString(std::string_view key, const std::string& defaultValue) const {
    return valueOr(read(key), defaultValue);
}

bool Store::hasKey(std::string_view key) const {
    return read(key) != nullptr;
}

void Store::setInt(std::string_view key, int value) {
    write(key, Value(value));
}

void Store::setFloat(std::string_view key, float value) {
    write(key, Value(value));
}

void Store::setString(std::string_view key, const std::string& value) {
    write(key, Value(value));
}

void Store::deleteKey(std::string_view key) {
    if (db_ != nullptr) {
        bindKey(delete_, key);
        const int rc = sqlite3_step(delete_);
        const std::string reason = rc == SQLITE_DONE ? std::string() : lastError();
        sqlite3_reset(delete_);
        if (rc == SQLITE_DONE)
            afterCommit();
        else
            fallBackToMemory(reason);
    }
    values_.erase(key);
}

std::map<std::string, Store::Value> Store::all() const {
    return values_.all();
}

namespace {
std::function<void()>& afterCommitSlot() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void Store::setAfterCommit(std::function<void()> hook) {
    afterCommitSlot() = std::move(hook);
}

void Store::afterCommit() {
    if (afterCommitSlot())
        afterCommitSlot()();
}

Store& Store::shared() {
    return *sharedSlot();
}

void Store::setShared(std::unique_ptr<Store> store) {
    sharedSlot() = store ? std::move(store) : std::make_unique<Store>();
}

}  // namespace eng
