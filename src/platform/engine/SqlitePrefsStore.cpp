#include "platform/engine/SqlitePrefsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/engine/KillPoint.h"
#include "platform/engine/Log.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

// Another instance of the app (or a backup tool) may hold the file briefly; wait rather than fail.
constexpr int kBusyTimeoutMs = 2000;

// `value` has no declared type on purpose: such a column has no affinity, so an integer is stored
// as an INTEGER and a text as TEXT and each comes back as what it was. A column declared TEXT would
// turn 12 into "12"; one declared INTEGER (or ANY, outside STRICT tables) would turn "12" into 12.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";

constexpr const char* kMemoryOnly = "; preferences are kept in memory and will not be saved this run";

// The files SQLite keeps next to a database; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    return fs::path(path.string() + std::string(suffix));
}

// SQLite's account of the last failure, with the operating system's reason when it came from there.
std::string Cause(sqlite3* db, int rc) {
    if (!db) return sqlite3_errstr(rc);
    std::string cause = sqlite3_errmsg(db);
    const int primary = rc & 0xff;
    if (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN) {
        if (const int err = sqlite3_system_errno(db); err != 0)
            cause += " (" + std::error_code(err, std::generic_category()).message() + ")";
    }
    return cause;
}

// Runs one statement to completion, handing each result row to `row`.
int Each(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row = {}) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        if (row) row(statement);
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

enum class Verdict {
    Damaged,   // the file itself is bad: it is set aside and replaced
    Unusable,  // the file may be fine but cannot be used now (locked, unwritable folder...): left alone
    ReadOnly,  // readable, values loaded, but nothing can be written back
};

struct Problem {
    Verdict verdict;
    std::string cause;
};

Problem Failure(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return {damaged ? Verdict::Damaged : Verdict::Unusable, Cause(db, rc)};
}

struct Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Close(); }

    // Only for connections given up on: skipping the checkpoint on close leaves a file that is set
    // aside exactly as it was found, its write-ahead log included.
    void Close() {
        sqlite3_finalize(upsert);
        upsert = nullptr;
        if (db) {
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_close_v2(db);
        }
        db = nullptr;
    }
};

struct Loaded {
    std::map<std::string, PrefValue, std::less<>> values;
    std::vector<std::string> foreignKeys;  // rows holding something other than an int32 or a text
};

std::optional<Problem> LoadValues(sqlite3* db, Loaded& loaded) {
    const int rc = Each(db, "SELECT key, value FROM prefs", [&](sqlite3_stmt* row) {
        std::string key = ColumnText(row, 0);
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
            loaded.foreignKeys.push_back(std::move(key));
            return;
        }
        switch (sqlite3_column_type(row, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 number = sqlite3_column_int64(row, 1);
                if (number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max())
                    loaded.values.emplace(std::move(key), static_cast<int32_t>(number));
                else
                    loaded.foreignKeys.push_back(std::move(key));
                break;
            }
            case SQLITE_TEXT:
                loaded.values.emplace(std::move(key), ColumnText(row, 1));
                break;
            default:
                loaded.foreignKeys.push_back(std::move(key));
                break;
        }
    });
    if (rc != SQLITE_OK) return Failure(db, rc);
    return std::nullopt;
}

// The table must be exactly the one this store creates; anything else is some other program's data
// or a damaged file, and writing into it could destroy what it holds.
std::optional<Problem> CheckShape(sqlite3* db, bool& hasTable) {
    std::vector<std::string> tables;
    int rc = Each(db, "SELECT name FROM sqlite_master WHERE type = 'table'",
                  [&](sqlite3_stmt* row) { tables.push_back(ColumnText(row, 0)); });
    if (rc != SQLITE_OK) return Failure(db, rc);
    hasTable = std::find(tables.begin(), tables.end(), "prefs") != tables.end();
    if (!hasTable) {
        if (tables.empty()) return std::nullopt;
        return Problem{Verdict::Damaged, "it is a database without a prefs table"};
    }

    struct Column {
        std::string name, type;
        int primaryKey;
        bool operator==(const Column&) const = default;
    };
    std::vector<Column> columns;
    rc = Each(db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* row) {
        columns.push_back({ColumnText(row, 1), Lower(ColumnText(row, 2)), sqlite3_column_int(row, 5)});
    });
    if (rc != SQLITE_OK) return Failure(db, rc);
    const std::vector<Column> expected = {{"key", "text", 1}, {"value", "", 0}};
    if (columns != expected) return Problem{Verdict::Damaged, "its prefs table has the wrong shape"};
    return std::nullopt;
}

// Opens, checks and prepares the database at `file`, creating it when missing.
std::optional<Problem> OpenDatabase(const fs::path& file, Connection& connection, Loaded& loaded) {
    std::error_code ec;
    const auto status = fs::status(file, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return Problem{Verdict::Unusable, "it exists but is not a regular file"};

    const std::string name = file.string();
    int rc = sqlite3_open_v2(name.c_str(), &connection.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // An existing file we are not allowed to read is lost to us as surely as a damaged one. Any
        // other reason (a missing file that cannot be created, no file handles left) says nothing
        // about the file, which is then left alone.
        Problem problem = Failure(connection.db, rc);
        const int err = connection.db ? sqlite3_system_errno(connection.db) : 0;
        if (fs::exists(status) && (err == EACCES || err == EPERM)) problem.verdict = Verdict::Damaged;
        return problem;
    }
    sqlite3_extended_result_codes(connection.db, 1);
    sqlite3_busy_timeout(connection.db, kBusyTimeoutMs);

    // Reads every page of the (small) file, so damage shows up now rather than at some later write.
    // It runs before anything below writes to the file, so a bad file is set aside untouched.
    std::vector<std::string> report;
    rc = Each(connection.db, "PRAGMA quick_check", [&](sqlite3_stmt* row) { report.push_back(ColumnText(row, 0)); });
    if (rc != SQLITE_OK) return Failure(connection.db, rc);
    if (report.size() != 1 || report[0] != "ok")
        return Problem{Verdict::Damaged, "it fails the integrity check: " + (report.empty() ? "no result" : report[0])};

    bool hasTable = false;
    if (auto problem = CheckShape(connection.db, hasTable)) return problem;
    if (hasTable)
        if (auto problem = LoadValues(connection.db, loaded)) return problem;

    if (sqlite3_db_readonly(connection.db, "main") == 1) return Problem{Verdict::ReadOnly, "the file is read-only"};

    // Write-ahead logging: a Set appends one small frame to the log instead of rewriting pages and
    // a journal, and a commit is all-or-nothing whenever the process dies.
    std::vector<std::string> mode;
    rc = Each(connection.db, "PRAGMA journal_mode = WAL",
              [&](sqlite3_stmt* row) { mode.push_back(ColumnText(row, 0)); });
    if (rc != SQLITE_OK) return Failure(connection.db, rc);
    if (mode.size() != 1 || Lower(mode[0]) != "wal")
        Debug::LogWarning("Prefs: " + Quoted(file) + " could not use write-ahead logging (journal mode " +
                          (mode.empty() ? std::string("unknown") : mode[0]) + "); saving still works, more slowly");

    // NORMAL, not FULL: each commit is handed to the kernel with write(2) before Set returns, so it
    // survives the process being killed at any instant, which is how mobile apps usually end. Only
    // an OS crash or power cut can lose the last few commits (never the file's consistency); FULL
    // would buy that with an fsync per Set, milliseconds each on phone flash.
    if ((rc = Each(connection.db, "PRAGMA synchronous = NORMAL")) != SQLITE_OK) return Failure(connection.db, rc);
    if ((rc = Each(connection.db, kCreateTable)) != SQLITE_OK) return Failure(connection.db, rc);
    rc = sqlite3_prepare_v3(connection.db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &connection.upsert, nullptr);
    if (rc != SQLITE_OK) return Failure(connection.db, rc);
    return std::nullopt;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return stamp;
}

// Renames `file` and its companion files to `<file>.corrupt-<stamp>[-n]`, choosing a name none of
// them has yet so that an earlier aside file is never replaced. Returns the new name of `file`.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
    fs::path aside;
    for (int n = 1;; ++n) {
        aside = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        bool taken = Exists(aside);
        for (const char* suffix : kCompanionSuffixes)
            taken = taken || Exists(WithSuffix(aside, suffix));
        if (!taken) break;
    }

    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    // A log left behind would be replayed into the fresh database, so a companion that will not move
    // stops the fresh start.
    for (const char* suffix : kCompanionSuffixes) {
        const fs::path from = WithSuffix(file, suffix);
        if (!Exists(from)) continue;
        fs::rename(from, WithSuffix(aside, suffix), ec);
        if (ec) {
            error = "moved the file to " + Quoted(aside) + " but not " + Quoted(from) + ": " + ec.message();
            return std::nullopt;
        }
    }
    return aside;
}

std::string ForeignKeysMessage(const fs::path& file, const std::vector<std::string>& keys) {
    constexpr size_t kListed = 8;
    std::string message = "Prefs: " + Quoted(file) + " holds " + std::to_string(keys.size()) +
                          " value(s) that are neither a 32-bit integer nor a text (keys:";
    for (size_t i = 0; i < keys.size() && i < kListed; ++i)
        message += " '" + keys[i] + "'";
    if (keys.size() > kListed) message += " ...";
    return message + "); they read as missing and stay in the file until overwritten";
}

void Encode(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == '%' || byte >= 0x7f) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
}

}  // namespace

void SqlitePrefsStore::Report(std::string_view what, std::string_view key, const PrefValue& value) const {
    if (reportFd_ < 0) return;
    std::string line(what);
    line += ' ';
    Encode(line, file_.string());
    line += ' ';
    Encode(line, key);
    line += ' ';
    if (const auto* number = std::get_if<int32_t>(&value)) {
        line += "i:" + std::to_string(*number);
    } else {
        line += "s:";
        Encode(line, std::get<std::string>(value));
    }
    line += '\n';
    // One write(2) per line, straight to the descriptor: nothing waits in a buffer when the process dies.
    KillPoint::WriteWhole(reportFd_, line);
}

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::Open(const fs::path& file) {
    std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(file));

    if (file.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            Debug::LogError("Prefs: cannot create the folder " + Quoted(file.parent_path()) + " for " + Quoted(file) +
                            ": " + ec.message() + kMemoryOnly);
            return store;
        }
    }

    Connection connection;
    Loaded loaded;
    std::optional<Problem> problem = OpenDatabase(file, connection, loaded);
    std::string setAside;
    if (problem && problem->verdict == Verdict::Damaged) {
        connection.Close();
        const std::string found = "Prefs: " + Quoted(file) + " cannot be read as preferences (" + problem->cause + ")";
        std::string error;
        const auto aside = MoveAside(file, error);
        if (!aside) {
            Debug::LogError(found + " and could not be moved aside (" + error + "); it is left as it is" + kMemoryOnly);
            return store;
        }
        loaded = Loaded{};
        if (auto fresh = OpenDatabase(file, connection, loaded)) {
            Debug::LogError(found + "; kept it as " + Quoted(*aside) + " but could not start a fresh one (" +
                            fresh->cause + ")" + kMemoryOnly);
            return store;
        }
        Debug::LogError(found + "; kept it as " + Quoted(*aside) + " and started a fresh one");
    } else if (problem) {
        // A read-only file still gives this run its values; an unusable one is left alone for a
        // later launch to find intact.
        if (problem->verdict == Verdict::ReadOnly) store->values_ = std::move(loaded.values);
        Debug::LogError("Prefs: cannot save to " + Quoted(file) + ": " + problem->cause + kMemoryOnly);
        return store;
    }

    if (!loaded.foreignKeys.empty()) Debug::LogError(ForeignKeysMessage(file, loaded.foreignKeys));
    store->values_ = std::move(loaded.values);
    store->db_ = std::exchange(connection.db, nullptr);
    store->upsert_ = std::exchange(connection.upsert, nullptr);
    store->reportFd_ = KillPoint::ReportDescriptor();
    return store;
}

SqlitePrefsStore::~SqlitePrefsStore() {
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
}

std::optional<PrefValue> SqlitePrefsStore::Get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::map<std::string, PrefValue> SqlitePrefsStore::All() const { return {values_.begin(), values_.end()}; }

bool SqlitePrefsStore::Set(std::string_view key, const PrefValue& value) {
    // Memory first: the value reads back for the rest of the run whatever the disk says.
    auto it = values_.find(key);
    if (it == values_.end())
        it = values_.emplace(std::string(key), value).first;
    else
        it->second = value;
    if (!db_) return false;

    // Bound from the map's own copy, which outlives the statement's use of it.
    const std::string& storedKey = it->first;
    Report("set", storedKey, it->second);
    sqlite3_bind_text64(upsert_, 1, storedKey.data(), storedKey.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (const auto* number = std::get_if<int32_t>(&it->second))
        sqlite3_bind_int(upsert_, 2, *number);
    else {
        const std::string& text = std::get<std::string>(it->second);
        sqlite3_bind_text64(upsert_, 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    // An autocommit statement: its own transaction, committed to the write-ahead log when step returns.
    const int rc = sqlite3_step(upsert_);
    const std::string cause = rc == SQLITE_DONE ? std::string() : Cause(db_, rc);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) {
        Debug::LogError("Prefs: could not save '" + storedKey + "' to " + Quoted(file_) + ": " + cause);
        return false;
    }

    // SQLite keeps writing to a file deleted or replaced under it, into an inode nobody will read
    // again; one stat per Set tells the game its value did not really land.
    int moved = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
        Debug::LogError("Prefs: could not save '" + storedKey + "' to " + Quoted(file_) +
                        ": the file was removed or replaced while the app was running");
        return false;
    }
    Report("ack", storedKey, it->second);
    KillPoint::WriteConfirmed();
    return true;
}

}  // namespace Engine
