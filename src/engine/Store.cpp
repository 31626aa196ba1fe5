/*
 * Keeps the game's settings in memory and writes each change through to an SQLite file. Opening
 * locks the folder, checks a copy of the file in memory and loads its rows, and only then opens
 * the real file for writing. Reads are served from values_ alone, so a store without a database
 * still works for the run. Any failure to open or write closes the database, releases the lock and
 * leaves the store in that memory-only state, which the other methods recognise by a null db_.
 */
#include "engine/Store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <limits>
#include <set>
#include <system_error>
#include <utility>

#include "engine/Log.h"
#include "engine/SqliteMemory.h"
#include "engine/StoreImage.h"

namespace eng {

namespace {

constexpr const char* kFileName = "settings.db";
constexpr const char* kInMemory = "; settings are kept in memory for this run";
// Marks the file as ours ("RSHT") beside the table check.
constexpr int kApplicationId = 0x52534854;

// These numbers are stored in the type column, so changing one would make existing files read
// wrongly.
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

// checkSchema() wants exactly this set, so it has to change together with kCreateSql.
const std::set<std::string> kColumns = {"key", "type", "ivalue", "fvalue", "svalue"};

std::string columnText(sqlite3_stmt* st, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    if (text == nullptr)
        return {};
    // The length is asked for after the text, since fetching the text may convert the value. Using
    // it keeps any zero bytes inside a key or value.
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, column)));
}

// The value of a row whose type column is at `first`; none when the row is not one of ours
// (an unknown type, a value of the wrong column type, an integer beyond 32 bits).
std::optional<Store::Value> valueFromRow(sqlite3_stmt* st, int first) {
    const int ivalue = first + 1;
    const int fvalue = first + 2;
    const int svalue = first + 3;
    switch (sqlite3_column_int(st, first)) {
        case kTypeInt: {
            if (sqlite3_column_type(st, ivalue) != SQLITE_INTEGER)
                return std::nullopt;
            const sqlite3_int64 v = sqlite3_column_int64(st, ivalue);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                return std::nullopt;
            }
            return Store::Value(static_cast<int>(v));
        }
        case kTypeFloat:
            switch (sqlite3_column_type(st, fvalue)) {
                case SQLITE_NULL:  // SQLite stores NaN as NULL.
                    return Store::Value(std::numeric_limits<float>::quiet_NaN());
                case SQLITE_FLOAT:
                // A whole number in the real column is accepted too and converted.
                case SQLITE_INTEGER:
                    return Store::Value(static_cast<float>(sqlite3_column_double(st, fvalue)));
                default:
                    return std::nullopt;
            }
        case kTypeString:
            if (sqlite3_column_type(st, svalue) != SQLITE_TEXT)
                return std::nullopt;
            return Store::Value(columnText(st, svalue));
        default:
            return std::nullopt;
    }
}

// Depends on the order of the alternatives in Store::Value: integer, float, then string.
const char* typeName(const Store::Value& value) {
    switch (value.index()) {
        case 0:
            return "an integer";
        case 1:
            return "a number";
        default:
            return "a text";
    }
}

void bindKey(sqlite3_stmt* st, std::string_view key) {
    // Static binding: every statement is reset before the key goes out of scope.
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

bool folderIsWritable(const std::string& path) {
    return ::access(std::filesystem::path(path).parent_path().c_str(), W_OK) == 0;
}

bool isFolder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// Writes the whole of `bytes` to a new file at `path` and makes it durable.
std::string writeDurably(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::strerror(errno);
    std::size_t done = 0;
    // write() may take only part of the bytes, so the loop goes on from what is done. An
    // interrupted call is repeated, and one that writes nothing counts as an I/O error, or the
    // loop would not end.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int e = n < 0 ? errno : EIO;
            ::close(fd);
            return e == ENOSPC || e == EDQUOT ? "the disk is full" : std::strerror(e);
        }
        done += static_cast<std::size_t>(n);
    }
    const int synced = ::fsync(fd);
    // Saved at once, as close() may change errno.
    const int e = errno;
    if (::close(fd) != 0 || synced != 0)
        return std::strerror(synced != 0 ? e : errno);
    return {};
}

// Makes a rename inside the folder durable; syncing the file alone does not cover its directory
// entry. Failure is ignored.
void syncFolder(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The slot starts with a memory-only store, so shared() has something to return before setShared()
// is called.
std::unique_ptr<Store>& sharedSlot() {
    static std::unique_ptr<Store> slot = std::make_unique<Store>();
    return slot;
}

}  // namespace

Store::Store() = default;

Store::~Store() {
    // The database is closed before the lock goes, so another run cannot take the folder while the
    // log is still being folded into the file.
    closeDatabase(true);
    unlockFolder();
}

// Returns a store in every case: when the folder or file cannot be used, the caller gets one that
// works in memory only. The earlier folder is looked at only while `dir` has no settings file, so
// once a move has succeeded it plays no further part.
std::unique_ptr<Store> Store::openDirectory(const std::string& dir, const std::string& earlierDir) {
    namespace fs = std::filesystem;
    auto store = std::make_unique<Store>();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        Log::error("store: cannot create directory " + dir + ": " + ec.message() + kInMemory);
        return store;
    }
    std::string path = (fs::path(dir) / kFileName).string();
    // The lock on `dir` covers the earlier store too: a run that uses it where it is keeps
    // any other from moving it away meanwhile.
    const Lock lock = store->lockFolder(dir);
    const std::string earlier =
        earlierDir.empty() ? std::string() : (fs::path(earlierDir) / kFileName).string();
    if (!earlier.empty() && !fs::exists(path, ec) && fs::is_regular_file(earlier, ec)) {
        // Moved only by the run that holds the folder; any other reads the old file.
        if (lock == Lock::busy || !moveEarlierStore(earlierDir, dir))
            path = earlier;
    }
    store->openFile(path, lock);
    return store;
}

// Does not wait: a folder locked elsewhere gives busy at once. The lock belongs to the open
// descriptor, so a second store on the same folder is refused even within one process. Where the
// folder cannot be opened or locked for another reason the result is unavailable, and openFile()
// carries on without a lock.
Store::Lock Store::lockFolder(const std::string& dir) {
#ifdef __EMSCRIPTEN__
    (void)dir;
    return Lock::unavailable;
#else
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Lock::unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Kept open on purpose, as closing the descriptor would release the lock.
        folderLock_ = fd;
        return Lock::held;
    }
    const int e = errno;
    ::close(fd);
    return e == EWOULDBLOCK ? Lock::busy : Lock::unavailable;
#endif
}

void Store::unlockFolder() {
    if (folderLock_ >= 0)
        ::close(folderLock_);
    folderLock_ = -1;
}

// Copies the old store to a side file, reads that back, and renames it into place. Each step runs
// only while `reason` is empty, so the first failure skips the rest, removes the side file and
// returns false, with the old store untouched.
bool Store::moveEarlierStore(const std::string& from, const std::string& to) {
    // The old file is only read until its copy is in place and checked, so a kill at any
    // step leaves either the old store alone or the new one complete.
    namespace fs = std::filesystem;
    const std::string source = (fs::path(from) / kFileName).string();
    const std::string target = (fs::path(to) / kFileName).string();
    const std::string part = target + ".moving";
    std::error_code ec;
    // Clears a side file left by a run that was stopped halfway.
    fs::remove(part, ec);
    StoreImage image;
    StoreImage::read(source, image);
    std::string reason = image.error;
    if (reason.empty()) {
        // A separate store checks the image, so this one's values and connection are not touched.
        Store check;
        bool fresh = false;
        reason = check.openImage(image.bytes);
        if (reason.empty())
            reason = check.checkSchema(fresh);
        if (reason.empty() && !fresh)
            reason = check.checkIntegrity();
        check.closeDatabase(false);
    }
    if (reason.empty())
        reason = writeDurably(part, image.bytes);
    if (reason.empty()) {
        StoreImage copy;
        if (!StoreImage::read(part, copy) || copy.bytes != image.bytes)
            reason = "the copy does not read back the same";
    }
    if (reason.empty()) {
        // The rename puts the complete file under its final name in one step; a reader sees no
        // half-written settings file.
        fs::rename(part, target, ec);
        if (ec)
            reason = ec.message();
    }
    if (!reason.empty()) {
        fs::remove(part, ec);
        Log::error("store: cannot move the saved settings from " + source + ": " + reason +
                   "; they are used where they are");
        return false;
    }
    // The new directory entry is made durable before the old files are removed, or a power cut
    // could lose both.
    syncFolder(to);
    for (const char* name : {"settings.db-wal", "settings.db-shm", "settings.db"})
        fs::remove(fs::path(from) / name, ec);
    fs::remove(from, ec);  // only when nothing else is left in it
    Log::info("saved settings moved up from " + from);
    return true;
}

// Returns true only when changes will reach the file. The rows are read before the lock is looked
// at, so a second run of the game still starts with the saved settings, though its own changes
// stay in memory.
bool Store::openFile(const std::string& path, Lock lock) {
    path_ = path;
    sqlite_memory::install();
    bool fresh = true;
    if (!readImage(path, fresh))
        return false;
    if (lock == Lock::busy) {
        return failOpen("cannot save to " + path_ + ": another run of the game is using it", true);
    }
    if (std::string r = openConnection(path); !r.empty())
        return failOpen("cannot save to " + path_ + ": " + cannotWriteBecause(r), true);
    // SQLite may open a write-protected file read-only without reporting an error, so this is
    // asked for separately.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        return failOpen(
            "cannot save to " + path_ + ": " + cannotWriteBecause("the file is read-only"), true);
    }
    if (std::string r = configure(); !r.empty())
        return failOpen("cannot save to " + path_ + ": " + cannotWriteBecause(r), true);
    if (fresh) {
        if (std::string r = createSchema(); !r.empty())
            return failOpen("cannot save to " + path_ + ": " + cannotWriteBecause(r), true);
    }
    if (std::string r = prepareStatements(); !r.empty())
        return failOpen("cannot save to " + path_ + ": " + cannotWriteBecause(r), true);
    return true;
}

// On success the rows are in values_ and db_ is null again, ready for openConnection(). `fresh`
// keeps the caller's true when there is no image or it is empty, and otherwise says whether the
// file has no tables yet.
bool Store::readImage(const std::string& path, bool& fresh) {
    // Checked from a copy in memory: SQLite would replay the log into the file when it closes,
    // and a damaged file must stay exactly as it is.
    StoreImage image;
    if (!StoreImage::read(path, image))
        return true;
    if (!image.error.empty())
        return failOpen("cannot open " + path_ + ": " + image.error, false);
    if (image.bytes.empty())
        return true;
    std::string reason = openImage(image.bytes);
    if (reason.empty())
        reason = checkSchema(fresh);
    if (!reason.empty())
        return failOpen("cannot open " + path_ + ": " + reason, false);
    if (!fresh) {
        // Loaded before the integrity check, so that the readable rows of a damaged file still
        // serve this run. The file itself is then not opened for writing.
        loadRows();
        if (std::string damage = checkIntegrity(); !damage.empty()) {
            return failOpen("cannot open " + path_ + ": the file is damaged (" + damage +
                                "), it is left as it is",
                            true);
        }
    }
    closeDatabase(false);
    return true;
}

std::string Store::openImage(const std::string& bytes) {
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        return db_ != nullptr ? lastError() : "out of memory";
    }
    // Has to come from SQLite's allocator: the FREEONCLOSE flag hands the buffer to SQLite, which
    // frees it, also when the call fails.
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
    if (copy == nullptr)
        return "out of memory";
    std::memcpy(copy, bytes.data(), bytes.size());
    const int rc =
        sqlite3_deserialize(db_, "main", copy, static_cast<sqlite3_int64>(bytes.size()),
                            static_cast<sqlite3_int64>(bytes.size()),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    return rc == SQLITE_OK ? std::string() : lastError();
}

std::string Store::openConnection(const std::string& path) {
    // No connection mutex: the store is used from the main thread only.
    const int rc =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A failed open usually still leaves a handle, which holds the message; closeDatabase()
    // releases it later.
    if (rc != SQLITE_OK)
        return db_ != nullptr ? lastError() : sqlite3_errstr(rc);
    return {};
}

// Turns an SQLite error into the likeliest plain cause, trying the specific ones first and falling
// back to `reason`. Call it while db_ and path_ are still set, as it reads the error state of the
// connection and looks at the folder.
std::string Store::cannotWriteBecause(const std::string& reason) const {
    // Fetched first, before the checks below make system calls of their own.
    const int e = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
    for (const char* side : {"-wal", "-shm"}) {
        if (isFolder(path_ + side))
            return path_ + side + " is a folder, not a file";
    }
    if (e == ENOSPC || e == EDQUOT || (db_ != nullptr && sqlite3_errcode(db_) == SQLITE_FULL))
        return "the disk is full";
    struct statvfs fs {};
    if (e == EROFS || (::statvfs(std::filesystem::path(path_).parent_path().c_str(), &fs) == 0 &&
                       (fs.f_flag & ST_RDONLY) != 0)) {
        return "the file system is read-only";
    }
    if (!folderIsWritable(path_))
        return "the folder is read-only";
    if (e != 0)
        return reason + " (" + std::strerror(e) + ")";
    return reason;
}

// Returns an empty string when the file is a settings file or has no tables at all; the second
// case sets `fresh`, and openFile() then creates the table.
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
    // Zero is SQLite's default for a file that was never marked, so it is let through to the table
    // check.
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
        // Column 5 of table_info is the position within the primary key, counted from 1, and 0 for
        // other columns.
        if (name == "key" && sqlite3_column_int(st, 5) == 1)
            keyIsPrimary = true;
    }
    sqlite3_finalize(st);
    if (columns != kColumns || !keyIsPrimary) {
        return "not a settings file of this game (table kv has other columns)";
    }
    return {};
}

std::string Store::checkIntegrity() {
    // Rows out of key order or a broken page read as missing keys; such a file must not be
    // written, or the rows it still holds would be shadowed by new ones. The full check, as the
    // quick one does not see keys out of order; the file is a few pages.
    sqlite3_stmt* st = nullptr;
    // The argument stops the check at the first problem, as one is enough to refuse the file.
    if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &st, nullptr) != SQLITE_OK)
        return lastError();
    std::string result;
    const int rc = sqlite3_step(st);
    result = rc == SQLITE_ROW ? columnText(st, 0) : lastError();
    sqlite3_finalize(st);
    if (result == "ok")
        return {};
    // Keeps the log line short: a message of 200 characters is cut to 120 plus the dots.
    if (result.size() > 120)
        result = result.substr(0, 120) + "...";
    return result;
}

std::string Store::configure() {
    // Waits up to 250 ms for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 250);
    sqlite3_stmt* st = nullptr;
#ifdef __EMSCRIPTEN__
    // The browser copies changed files to IndexedDB after each commit: a rollback journal is
    // gone by then, so only the database itself is copied (a WAL and its index would be too).
    const char* journal = "PRAGMA journal_mode = DELETE";
#else
    const char* journal = "PRAGMA journal_mode = WAL";
#endif
    if (sqlite3_prepare_v2(db_, journal, -1, &st, nullptr) != SQLITE_OK) {
        return lastError();
    }
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW)
        return lastError();
    // With a write-ahead log this syncs at checkpoints rather than at each commit. A power cut may
    // lose the latest changes but does not damage the file.
    if (sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return lastError();
    }
    return {};
}

std::string Store::createSchema() {
    if (sqlite3_exec(db_, kCreateSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::string reason = lastError();
        // The script stops at its first error with the transaction still open, so it is undone
        // here. The reason is copied before that, as the rollback replaces the connection's
        // message.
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
    };
    // If the second statement fails, the first stays in its member and closeDatabase() finalizes
    // it.
    for (const auto& [stmt, sql] : statements) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) !=
            SQLITE_OK) {
            return lastError();
        }
    }
    return {};
}

// Shared end of every failed open. With `keepRows` the loaded values go on serving the run;
// without it the store starts empty, as for a file that is not ours. Always returns false so that
// callers can return its result.
bool Store::failOpen(const std::string& message, bool keepRows) {
    if (!keepRows)
        values_.clear();
    Log::error("store: " + message + kInMemory);
    closeDatabase(false);
    unlockFolder();
    path_.clear();
    return false;
}

void Store::loadRows() {
    // Reads the rows that can be read; the first of two rows with one key wins.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, ivalue, fvalue, svalue FROM kv", -1, &st,
                           nullptr) != SQLITE_OK) {
        Log::error("store: cannot read " + path_ + ": " + lastError());
        return;
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const std::string key = columnText(st, 0);
        // The type is column 1 of this query, so the three value columns are 2, 3 and 4.
        if (auto value = valueFromRow(st, 1)) {
            if (values_.find(key) == nullptr)
                values_.set(key, *value);
        } else {
            Log::error("store: " + path_ + ": " + Log::quoted(key) +
                       " holds no value this game can read; it is ignored");
        }
    }
    if (rc != SQLITE_DONE)
        Log::error("store: cannot read all of " + path_ + ": " + lastError());
    sqlite3_finalize(st);
}

const Store::Value* Store::read(std::string_view key) const {
    return values_.find(key);
}

// Gives the stored value only when its type matches exactly. Nothing is converted: an integer 3
// read as a float yields the default. A mismatch is logged once per key, so a read repeated each
// frame does not flood the log.
template <class T>
T Store::readAs(std::string_view key, const T& defaultValue, const char* wanted) const {
    const Value* value = read(key);
    if (value == nullptr)
        return defaultValue;
    if (const T* v = std::get_if<T>(value))
        return *v;
    if (typeMismatchLogged_.find(key) == typeMismatchLogged_.end()) {
        typeMismatchLogged_.emplace(key);
        Log::error("store: " + Log::quoted(key) + " holds " + typeName(*value) + ", not " + wanted +
                   "; the default is used");
    }
    return defaultValue;
}

void Store::bindValue(const Value& value) {
    // Clears all three value columns first, since a reset statement keeps its old bindings; the
    // branch below then fills the one that belongs to the type.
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

// Memory is updated first, so the new value is readable even when the file cannot take it. No
// transaction is open here, so each step commits on its own, and SQLITE_DONE means the row is
// committed.
void Store::write(std::string_view key, const Value& value) {
    values_.set(key, value);
    if (db_ == nullptr)
        return;
    bindKey(upsert_, key);
    bindValue(value);
    const int rc = sqlite3_step(upsert_);
    // Copied before the reset, and before fallBackToMemory() closes the connection that owns the
    // message.
    const std::string reason = rc == SQLITE_DONE ? std::string() : lastError();
    sqlite3_reset(upsert_);
    // The bindings point into the caller's key and value, which may be gone after this call.
    sqlite3_clear_bindings(upsert_);
    if (rc == SQLITE_DONE)
        afterCommit();
    else
        fallBackToMemory(reason);
}

// Happens at most once per opened database: db_ is null afterwards, so later writes stop at
// values_ and are not logged again.
void Store::fallBackToMemory(const std::string& reason) {
    Log::error("store: cannot write " + path_ + ": " + cannotWriteBecause(reason) + kInMemory);
    closeDatabase(false);
    unlockFolder();
    path_.clear();
}

// Works in any state, also with nothing open or after a half-finished open. Pass true to fold the
// write-ahead log into the file on closing, false to leave the files as they are.
void Store::closeDatabase(bool checkpoint) {
    for (sqlite3_stmt** st : {&upsert_, &delete_}) {
        // Statements go first, as sqlite3_close() refuses a connection that still has some.
        // Finalizing a null one does nothing.
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (db_ != nullptr) {
        if (!checkpoint)
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(db_);
    }
    db_ = nullptr;
}

std::string Store::lastError() const {
    return sqlite3_errmsg(db_);
}

int Store::getInt(std::string_view key, int defaultValue) const {
    return readAs(key, defaultValue, "an integer");
}

float Store::getFloat(std::string_view key, float defaultValue) const {
    return readAs(key, defaultValue, "a number");
}

std::string Store::getString(std::string_view key, const std::string& defaultValue) const {
    return readAs(key, defaultValue, "a text");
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
    values_.erase(key);
    if (db_ == nullptr)
        return;
    bindKey(delete_, key);
    // Deleting a key that has no row also ends with SQLITE_DONE, so the commit hook runs then too.
    const int rc = sqlite3_step(delete_);
    const std::string reason = rc == SQLITE_DONE ? std::string() : lastError();
    sqlite3_reset(delete_);
    if (rc == SQLITE_DONE)
        afterCommit();
    else
        fallBackToMemory(reason);
}

std::map<std::string, Store::Value> Store::all() const {
    return values_.all();
}

namespace {
// One hook serves every store in the program, whichever of them commits.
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

// A null argument puts in an empty memory-only store, so shared() stays valid. The old store is
// destroyed here, which closes its file and ends references obtained from shared().
void Store::setShared(std::unique_ptr<Store> store) {
    sharedSlot() = store ? std::move(store) : std::make_unique<Store>();
}

}  // namespace eng
