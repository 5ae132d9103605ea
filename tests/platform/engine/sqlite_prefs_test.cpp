/*
 * Runs the preferences store against real SQLite files in a temporary folder made for each test,
 * and checks what ends up on disk as well as what the store answers. The usual path is to prepare
 * or damage a file, open a store on it, write and read, then open the file again, because a second
 * store cannot answer from the first one's memory. A plain SQLite connection builds or inspects
 * the same file without the store, and a log sink installed for the whole test collects the errors
 * it reports. Two tests fork a child, since a file size limit or a SIGKILL would otherwise hit the
 * test run itself; what the child found comes back through a pipe.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/SqlitePrefsStore.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string and raises no failure, so it is the
// comparison with the expected bytes that catches a missing file.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The folder must exist already, as a stream creates none, and
// the bytes are flushed when `out` is destroyed on return.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Names the kind along with the value, so that 12 and "12" differ in a failure message: int 12
// against text "12".
std::string Describe(const std::optional<PrefValue>& value) {
    if (!value) return "(missing)";
    if (const auto* number = std::get_if<int32_t>(&*value)) return "int " + std::to_string(*number);
    return "text \"" + std::get<std::string>(*value) + "\"";
}

// Straight SQLite, to look at the file the way another program would.
class RawDatabase {
public:
    // The file is created when absent. A failed open is recorded but does not stop the test;
    // SQLite normally hands back a handle even then, which is what the message is read from and
    // what the destructor closes.
    explicit RawDatabase(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
        // Leaves the write-ahead log as it is for whoever opens the file next.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    ~RawDatabase() { sqlite3_close_v2(db_); }
    // The handle has one owner; a copy would close it a second time.
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void Exec(const std::string& sql) {
        // SQLite allocates the message, so it has to go back through sqlite3_free. It stays null
        // on success, and freeing null does nothing.
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << error;
        sqlite3_free(error);
    }

    // The rows of a query, columns joined with '|'.
    std::vector<std::string> Rows(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            // The statement is still null after a failed prepare, so returning here leaves nothing
            // to finalize.
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return rows;
        }
        // Kept after the loop to tell a finished query (SQLITE_DONE) from one that broke off with
        // an error; both end the loop.
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                // The pointer is good only until the next step, hence the copy into a string at
                // once. An SQL NULL gives a null pointer, which a std::string must not be built
                // from.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                row += (i ? "|" : "") + std::string(text ? text : "NULL");
            }
            rows.push_back(row);
        }
        if (rc != SQLITE_DONE) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
        // A statement left open would keep the connection alive even after sqlite3_close_v2.
        sqlite3_finalize(statement);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
};

class SqlitePrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel runs apart, the test name keeps the tests of one run
        // apart.
        dir_ = fs::temp_directory_path() / ("tesslin-prefs-" + std::to_string(getpid()) + "-" + test->name());
        // An earlier process with the same id may have died before its TearDown.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }

    void TearDown() override {
        // Folders a test made read-only must be writable again to be removed.
        std::error_code ec;
        // A folder gets its permissions back when it is visited, before the increment descends
        // into it, so what lies below can be reached as well. The error_code overloads keep a
        // failed cleanup from throwing.
        for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    fs::path File() const { return dir_ / "prefs.db"; }

    // Counts from the start of the test or the last log_.Clear(), so a test that opens several
    // stores sees their errors added up.
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const auto& line : log_.Lines())
            if (line.level == LogLevel::Error) errors.push_back(line.text);
        return errors;
    }

    // Files in `dir` whose name starts with `prefix`.
    static std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
        // Directory order is unspecified. Sorted, a database comes before its own "-shm" and
        // "-wal" files, because its name is a prefix of theirs; the callers take element 0 as the
        // database.
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path dir_;
    MemoryLogSink log_;
    // Declared after log_ because it is built from it. Members are destroyed in reverse order, so
    // the scope ends while the sink still exists.
    ScopedLogSink logScope_{log_};
};

// Values that are easily changed on the way to disk and back: both int32 limits, an empty key, an
// empty text, UTF-8, quotes, and a nul inside a text, which survives in the literal only because
// its length 3 is given.
const std::map<std::string, PrefValue>& SampleValues() {
    static const std::map<std::string, PrefValue> values = {
        {"coins", 12},
        {"debt", -5},
        {"max", INT32_MAX},
        {"min", INT32_MIN},
        {"name", std::string("Ada")},
        {"digits", std::string("12")},  // looks like a number, must stay a text
        {"zero text", std::string("0")},
        {"empty text", std::string()},
        {"", 7},
        {"unicode", std::string("h\xc3\xa9llo \xe2\x98\x83")},
        {"with nul", std::string("a\0b", 3)},
        {"it's", std::string("x'); DROP TABLE prefs; --")},
    };
    return values;
}

TEST_F(SqlitePrefsStoreTest, ValuesAndTheirKindsSurviveReopening) {
    // None of the three folders exists, so Open has to create the whole chain.
    const fs::path file = dir_ / "not" / "yet" / "there" / "prefs.db";
    {
        auto store = SqlitePrefsStore::Open(file);
        ASSERT_TRUE(store->IsPersistent());
        // The key holds a text first and int 12 after the loop: Set must replace the kind together
        // with the value.
        EXPECT_TRUE(store->SetString("coins", "overwritten by an int below"));
        for (const auto& [key, value] : SampleValues())
            EXPECT_TRUE(store->Set(key, value)) << key;
        EXPECT_EQ(store->All(), SampleValues());
    }
    // The first store is gone by now, so these values can come only from the file.
    auto store = SqlitePrefsStore::Open(file);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->All(), SampleValues());
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(SqlitePrefsStoreTest, MissingKeyOrOtherKindReadsAsDefault) {
    {
        auto store = SqlitePrefsStore::Open(File());
        for (const auto& [key, value] : SampleValues())
            store->Set(key, value);
    }
    auto store = SqlitePrefsStore::Open(File());
    struct Case {
        const char* key;
        int32_t intValue;
        std::string stringValue;
    };
    const Case cases[] = {
        {"absent", -1, "default"},  // missing: both defaults
        {"coins", 12, "default"},   // an int does not read as a text
        {"digits", -1, "12"},       // nor a text of digits as an int
        {"empty text", -1, ""},     // an empty text is still a value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Neither -1 nor "default" is stored under any of these keys, so getting one back proves
        // that the default was used.
        EXPECT_EQ(store->GetInt(c.key, -1), c.intValue);
        EXPECT_EQ(store->GetString(c.key, "default"), c.stringValue);
        // HasKey does not look at the kind: "coins" is present although GetString falls back to
        // its default for it.
        EXPECT_EQ(store->HasKey(c.key), std::string_view(c.key) != "absent");
    }
}

TEST_F(SqlitePrefsStoreTest, FileUsesWriteAheadLoggingAndNativeTypes) {
    auto store = SqlitePrefsStore::Open(File());
    store->SetInt("number", 12);
    store->SetString("text", "12");
    // A second connection while the store is still open sees committed data only, so both writes
    // must have been committed when the setters returned.
    RawDatabase raw(File());
    // Write-ahead logging is recorded in the file itself, which is why another connection reports
    // it too.
    EXPECT_EQ(raw.Rows("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    EXPECT_EQ(raw.Rows("SELECT key, typeof(value), value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"number|integer|12", "text|text|12"}));
}

// A file built by `make` in `dir` under the name prefs.db.
struct DamagedFile {
    const char* name;
    // Gets a path in an existing folder and must close whatever it opens before returning, because
    // the test reads the raw bytes next.
    std::function<void(const fs::path&)> make;
};

std::vector<DamagedFile> DamagedFiles() {
    return {
        {"garbage", [](const fs::path& file) { WriteBytes(file, "these are not the bytes you are looking for\n"); }},
        {"garbage with a log beside it",
         [](const fs::path& file) {
             // Longer than one 4096-byte page and without the SQLite header.
             WriteBytes(file, std::string(5000, '\x5a'));
             WriteBytes(file.string() + "-wal", "an old log");
         }},
        {"wrong table shape",
         [](const fs::path& file) {
             // A valid database, so opening it raises no error by itself; only the columns of the
             // table give it away.
             RawDatabase raw(file);
             raw.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY, value TEXT, extra INTEGER)");
             raw.Exec("INSERT INTO prefs VALUES ('coins', '3', 4)");
         }},
        {"someone else's database",
         [](const fs::path& file) {
             // A healthy database without a prefs table. It too must be moved aside, not have a
             // table added to it.
             RawDatabase raw(file);
             raw.Exec("CREATE TABLE scores (who TEXT, points INTEGER)");
             raw.Exec("INSERT INTO scores VALUES ('me', 10)");
         }},
        {"damaged page",
         [](const fs::path& file) {
             {
                 // The inner scope closes the connection, so that everything is in the file before
                 // its bytes are patched.
                 RawDatabase raw(file);
                 raw.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID");
                 // 300 rows of over 100 bytes each come to more than 30,000 bytes, so the table
                 // spans many pages and its root has other pages below it.
                 raw.Exec(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                     "INSERT INTO prefs SELECT 'key' || i, printf('%.100c', 'v') FROM n");
             }
             // Page 2 is the table's root; a broken page header there is what a torn sector looks like.
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             // Pages are numbered from 1, so page 2 starts at byte (2 − 1) · 4096. Opening the
             // stream for both in and out keeps the rest of the file.
             f.seekp(4096);
             f.write(std::string(64, '\xff').data(), 64);
         }},
    };
}

TEST_F(SqlitePrefsStoreTest, DamagedFileIsKeptAsideAndAFreshOneStarted) {
    const auto damagedFiles = DamagedFiles();
    for (size_t index = 0; index < damagedFiles.size(); ++index) {
        const auto& damaged = damagedFiles[index];
        SCOPED_TRACE(damaged.name);
        // Each case expects exactly one error of its own.
        log_.Clear();
        const fs::path dir = dir_ / std::to_string(index);
        const fs::path file = dir / "prefs.db";
        fs::create_directories(dir);
        damaged.make(file);
        // Taken before Open, because the file set aside must match byte for byte.
        const std::string original = ReadBytes(file);
        // True just for the case that writes a "-wal" file itself; the databases built here do not
        // use write-ahead logging.
        const bool hadLog = fs::exists(file.string() + "-wal");
        const std::string originalLog = hadLog ? ReadBytes(file.string() + "-wal") : std::string();

        {
            auto store = SqlitePrefsStore::Open(file);
            const auto errors = Errors();
            // An ASSERT, since errors[0] is read next. It ends the whole test, later cases
            // included.
            ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
            EXPECT_NE(errors[0].find("'" + file.string() + "'"), std::string::npos) << errors[0];

            // The database, and its log when it had one; SQLite's shared-memory index may go along.
            auto aside = FilesStartingWith(dir, "prefs.db.corrupt-");
            ASSERT_FALSE(aside.empty());
            const fs::path asideFile = aside[0];
            // The index file is optional, so it is dropped before counting. That leaves two files
            // when there was a log, one when there was none.
            std::erase(aside, fs::path(asideFile.string() + "-shm"));
            ASSERT_EQ(aside.size(), hadLog ? 2u : 1u) << testing::PrintToString(aside);
            EXPECT_EQ(ReadBytes(asideFile), original);
            EXPECT_NE(errors[0].find(asideFile.string()), std::string::npos) << errors[0];
            if (hadLog) {
                // SQLite finds a log by the database's name plus "-wal", so the pair has to move
                // under one common name.
                EXPECT_EQ(aside[1], fs::path(asideFile.string() + "-wal"));
                EXPECT_EQ(ReadBytes(aside[1]), originalLog);
            }

            EXPECT_TRUE(store->IsPersistent());
            EXPECT_EQ(store->All(), (std::map<std::string, PrefValue>{}));
            EXPECT_TRUE(store->SetInt("coins", 9));
        }
        auto reopened = SqlitePrefsStore::Open(file);
        EXPECT_EQ(reopened->GetInt("coins"), 9);
        // Still the one error from the first Open: the fresh file was accepted without complaint.
        EXPECT_EQ(Errors().size(), 1u);
    }
}

// Gives for example "19700101-000000" for 0. It has to produce the same form as the store's aside
// names, or the files made from it would not stand in the way.
std::string UtcStamp(std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return stamp;
}

TEST_F(SqlitePrefsStoreTest, SettingAsideNeverReplacesAnEarlierAsideFile) {
    // Earlier aside files under every name the store could pick in the next few seconds, its
    // numbered fallbacks included.
    std::vector<fs::path> earlier;
    const std::time_t now = std::time(nullptr);
    // Four seconds with three names each make twelve files. The test relies on the store picking
    // its stamp no later than three seconds after `now`.
    for (std::time_t when = now; when <= now + 3; ++when) {
        const std::string base = File().string() + ".corrupt-" + UtcStamp(when);
        // For "-3" only the log's name is taken. The store has to pass over that number too, or a
        // log moved along with the database would replace the earlier one.
        for (const std::string& name : {base, base + "-2", base + "-3-wal"}) {
            // Each file holds its own name, so an overwritten or swapped file shows up in the
            // comparison.
            WriteBytes(name, "earlier " + name);
            earlier.push_back(name);
        }
    }
    WriteBytes(File(), "garbage");

    auto store = SqlitePrefsStore::Open(File());
    EXPECT_TRUE(store->IsPersistent());
    for (const auto& file : earlier)
        EXPECT_EQ(ReadBytes(file), "earlier " + file.string());
    std::vector<fs::path> added;
    for (const auto& file : FilesStartingWith(dir_, "prefs.db.corrupt-"))
        if (std::find(earlier.begin(), earlier.end(), file) == earlier.end()) added.push_back(file);
    ASSERT_EQ(added.size(), 1u) << testing::PrintToString(added);
    EXPECT_EQ(ReadBytes(added[0]), "garbage");
    // The plain name and "-2" are taken and "-3" is blocked by its log, which leaves "-4" as the
    // first free number.
    EXPECT_TRUE(added[0].filename().string().ends_with("-4")) << added[0];
}

TEST_F(SqlitePrefsStoreTest, UnusableLocationKeepsValuesInMemoryForTheRun) {
    struct Case {
        const char* name;
        fs::path file;
        // Puts the obstacle in place; it runs just before Open and only for cases that are not
        // skipped.
        std::function<void()> prepare;
        bool needsPermissions;  // root ignores permission bits
    };
    const Case cases[] = {
        {"folder under a regular file", dir_ / "plain.txt" / "sub" / "prefs.db",
         [&] { WriteBytes(dir_ / "plain.txt", "plain"); }, false},
        {"a folder in place of the file", dir_ / "folder.db", [&] { fs::create_directories(dir_ / "folder.db"); },
         false},
        {"read-only folder", dir_ / "locked" / "sub" / "prefs.db",
         [&] {
             // Read and search permission without write: the folder can be looked into, but "sub"
             // cannot be created in it.
             fs::create_directories(dir_ / "locked");
             fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsPermissions && geteuid() == 0) continue;
        log_.Clear();
        c.prepare();

        auto store = SqlitePrefsStore::Open(c.file);
        ASSERT_NE(store, nullptr);
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(c.file.string()), std::string::npos) << errors[0];
        EXPECT_FALSE(store->IsPersistent());

        // False means that the value did not reach a file. It is still kept, as the reads below
        // show.
        EXPECT_FALSE(store->SetInt("coins", 3));
        EXPECT_FALSE(store->SetString("name", "Ada"));
        EXPECT_EQ(store->GetInt("coins"), 3);
        EXPECT_EQ(store->GetString("name"), "Ada");
        EXPECT_EQ(Errors().size(), 1u) << "the failure was already reported once";
        // Not fs::exists, because in the second case a folder stands at this very path.
        EXPECT_FALSE(fs::is_regular_file(c.file));
    }
    // The obstacles themselves must be untouched: neither replaced by a database nor filled with
    // one.
    EXPECT_EQ(ReadBytes(dir_ / "plain.txt"), "plain");
    EXPECT_TRUE(fs::is_empty(dir_ / "folder.db"));
}

TEST_F(SqlitePrefsStoreTest, ForeignValuesAreReportedAndLeftInTheFile) {
    {
        RawDatabase raw(File());
        // The same table shape as in the damaged-page case, so here only the values are out of the
        // ordinary.
        raw.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID");
        // A real, a blob, and 2^40, which is an integer to SQLite but does not fit an int32.
        raw.Exec(
            "INSERT INTO prefs VALUES ('coins', 3), ('name', 'Ada'), ('ratio', 1.5), ('blob', x'00ff'), "
            "('huge', 1099511627776)");
    }
    auto store = SqlitePrefsStore::Open(File());
    EXPECT_TRUE(store->IsPersistent());
    const auto errors = Errors();
    // One line names all three keys; there is no separate error for each.
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
    for (const char* fragment : {"prefs.db", "'ratio'", "'blob'", "'huge'"})
        EXPECT_NE(errors[0].find(fragment), std::string::npos) << fragment << " in " << errors[0];
    // The foreign rows are left out of All, so a caller cannot tell them from missing keys.
    EXPECT_EQ(store->All(), (std::map<std::string, PrefValue>{{"coins", 3}, {"name", std::string("Ada")}}));

    EXPECT_TRUE(store->SetInt("coins", 4));
    // Writing one key must not rewrite the others: the three foreign rows still have their
    // original types.
    EXPECT_EQ(RawDatabase(File()).Rows("SELECT key, typeof(value) FROM prefs ORDER BY key"),
              (std::vector<std::string>{"blob|blob", "coins|integer", "huge|integer", "name|text", "ratio|real"}));
    EXPECT_TRUE(FilesStartingWith(dir_, "prefs.db.corrupt-").empty());
}

TEST_F(SqlitePrefsStoreTest, WriteToAFileRemovedUnderTheStoreFailsAndKeepsTheValue) {
    auto store = SqlitePrefsStore::Open(File());
    ASSERT_TRUE(store->SetInt("before", 1));
    // On POSIX an open file lives on without a name, so a write through the open connection could
    // succeed and yet be lost for the next run. The store has to notice this by itself.
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(File().string() + suffix);

    // Twice, because every failed write is reported here, unlike a store that never had a file.
    // The second value must also replace the first in memory.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_FALSE(store->SetInt("after", attempt));
        EXPECT_EQ(store->GetInt("after"), attempt);
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), static_cast<size_t>(attempt)) << testing::PrintToString(errors);
        for (const std::string& fragment : {File().string(), std::string("'after'"), std::string("removed")})
            EXPECT_NE(errors.back().find(fragment), std::string::npos) << fragment << " in " << errors.back();
    }
    EXPECT_EQ(store->GetInt("before"), 1);
}

// Runs `child` in a forked process and returns what it wrote to the pipe it was given.
std::string RunInChild(const std::function<void(int fd)>& child) {
    // The child works on a copy of this process's memory, so a failed expectation or a changed
    // variable there is lost. Only the bytes in the pipe come back.
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        close(fds[0]);
        child(fds[1]);
        // Skips the exit handlers and static destructors that were copied from the test process.
        _exit(0);
    }
    // As long as this process holds a write end, the read loop below would never see the end of
    // the pipe.
    close(fds[1]);
    std::string output;
    char buffer[4096];
    ssize_t n;
    // Read to the end before waiting: a child blocked on a full pipe never exits, and waiting for
    // it first would hang both.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Goes into the returned text, so a crash fails the caller's comparison and shows the reason.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) output += "\nchild did not exit cleanly";
    return output;
}

TEST_F(SqlitePrefsStoreTest, FailedDiskWriteIsReportedAndTheStoreCarriesOn) {
    // A file size limit makes the kernel refuse the write the way a full disk does; it is set in a
    // child process so that nothing else in the test run is affected.
    const std::string big(1 << 20, 'x');
    const std::string report = RunInChild([&](int fd) {
        // The fixture's log would fill only in the child's memory, so the lines are gathered here
        // and sent through the pipe.
        MemoryLogSink childLog;
        ScopedLogSink scope(childLog);
        auto store = SqlitePrefsStore::Open(File());
        const bool before = store->SetInt("before", 1);

        // The limit applies to each file by its size, so it is measured from the largest of the
        // three.
        uintmax_t largest = 0;
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::error_code ec;
            const uintmax_t size = fs::file_size(File().string() + suffix, ec);
            if (!ec) largest = std::max(largest, size);
        }
        // By default this signal ends the process. Ignored, the write fails with an error that
        // SQLite can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t unlimited = limit.rlim_cur;
        // Room for two more 4096-byte pages, far less than the 1,048,576 bytes of `big`. Only the
        // soft limit is lowered, so it can be raised again.
        limit.rlim_cur = static_cast<rlim_t>(largest + 8192);
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool refused = !store->SetString("big", big);
        limit.rlim_cur = unlimited;
        setrlimit(RLIMIT_FSIZE, &limit);
        // With the limit lifted the next write must succeed, so the refused one may not leave the
        // connection stuck in a failed transaction.
        const bool after = store->SetInt("after", 2);

        std::ostringstream out;
        // Each bool prints as 0 or 1, so a run where all four hold gives "1111".
        out << before << refused << (store->GetString("big") == big) << after << "\n";
        for (const auto& line : childLog.Lines())
            out << LogLevelName(line.level) << ": " << line.text << "\n";
        const std::string text = out.str();
        if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(1);
    });

    std::istringstream lines(report);
    std::string flags, error, extra;
    std::getline(lines, flags);
    std::getline(lines, error);
    EXPECT_EQ(flags, "1111") << "set before, refused, reads back, set after:\n" << report;
    EXPECT_FALSE(std::getline(lines, extra)) << "one line only:\n" << report;
    for (const std::string& fragment : {std::string("error: "), File().string(), std::string("'big'")})
        EXPECT_NE(error.find(fragment), std::string::npos) << fragment << " in " << error;
    EXPECT_TRUE(error.find("I/O error") != std::string::npos || error.find("full") != std::string::npos)
        << "the cause in " << error;

    // The child read "big" back from memory, but its write was refused, so it must be absent from
    // the file.
    auto store = SqlitePrefsStore::Open(File());
    EXPECT_EQ(store->All(), (std::map<std::string, PrefValue>{{"after", 2}, {"before", 1}}));
}

// The value the burst writer gives key k<i> in round `round`; every fifth is a text of digits.
PrefValue BurstValue(int round, int32_t i) {
    // Rounds are a million apart and i stays below 100,000, so no number occurs twice. The kind
    // moves with the round: k2 is the text "2" in round 0 and the int 1000002 in round 1.
    const int32_t number = round * 1'000'000 + i;
    if ((i + round) % 5 == 2) return std::to_string(number);
    return number;
}

std::string BurstKey(int32_t i) { return "k" + std::to_string(i); }

// Reads acknowledged indices from `fd` until there are `wanted` of them or the writer is gone.
void ReadAcks(int fd, std::vector<int32_t>& acks, size_t wanted, std::string& pending) {
    char buffer[4096];
    while (acks.size() < wanted) {
        // The time limit turns a stuck writer into a failure instead of a hanging test.
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, 30'000) <= 0) {
            ADD_FAILURE() << "no acknowledgement for 30 s";
            return;
        }
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return;
        pending.append(buffer, static_cast<size_t>(n));
        size_t used = 0;
        // A read may end in the middle of a number: 6 pending bytes give one index and leave 2,
        // which the next read or the next call completes.
        for (; used + sizeof(int32_t) <= pending.size(); used += sizeof(int32_t)) {
            int32_t ack;
            // The bytes in the string need not be aligned for an int32, so they are copied out.
            std::memcpy(&ack, pending.data() + used, sizeof ack);
            acks.push_back(ack);
        }
        pending.erase(0, used);
    }
}

TEST_F(SqlitePrefsStoreTest, EveryAcknowledgedWriteSurvivesTheProcessBeingKilled) {
    // Far above the largest kill point, so the writer is still busy when the signal arrives.
    constexpr int32_t kBurst = 100'000;
    // Uneven points, the later ones past SQLite's automatic checkpoint (every 1000 pages); each
    // round starts from the file the previous kill left behind.
    const size_t killAfter[] = {337, 1291, 2503};
    // Carries over between rounds: a later round replaces the keys it reaches, the others keep
    // their earlier values.
    std::map<std::string, PrefValue> expected;

    for (int round = 0; round < static_cast<int>(std::size(killAfter)); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            auto store = SqlitePrefsStore::Open(File());
            for (int32_t i = 0; i < kBurst; ++i) {
                // The index goes out only after Set has returned true, and that is the promise
                // under test. A failed Set sends -1 and ends the child.
                const int32_t ack = store->Set(BurstKey(i), BurstValue(round, i)) ? i : -1;
                if (write(fds[1], &ack, sizeof ack) != sizeof ack || ack < 0) _exit(3);
            }
            _exit(0);
        }
        close(fds[1]);
        std::vector<int32_t> acks;
        std::string pending;
        ReadAcks(fds[0], acks, killAfter[round], pending);
        // Cannot be caught, so the store gets no chance to flush or close anything.
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The pipe keeps its bytes after the writer dies. SIZE_MAX is never reached, so this reads
        // to the end, and `pending` still holds the start of a split number.
        ReadAcks(fds[0], acks, SIZE_MAX, pending);  // what the child acknowledged before it died
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own: " << status;
        ASSERT_GE(acks.size(), killAfter[round]);
        // The indices must run 0, 1, 2 without a gap, so their count alone says which keys were
        // written.
        for (size_t j = 0; j < acks.size(); ++j)
            ASSERT_EQ(acks[j], static_cast<int32_t>(j)) << "a Set failed";

        EXPECT_EQ(RawDatabase(File()).Rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});

        auto store = SqlitePrefsStore::Open(File());
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_EQ(Errors(), std::vector<std::string>{});
        // Also the index of the first write that was not acknowledged.
        const auto n = static_cast<int32_t>(acks.size());
        for (int32_t i = 0; i < n; ++i)
            expected[BurstKey(i)] = BurstValue(round, i);
        // The kill may land between a Set returning and its acknowledgement: that one value may be
        // either the new or the old.
        if (store->Get(BurstKey(n)) == BurstValue(round, n)) expected[BurstKey(n)] = BurstValue(round, n);

        const auto actual = store->All();
        // All differences are counted, but only the first five are printed.
        size_t mismatches = 0;
        for (const auto& [key, value] : expected) {
            const auto it = actual.find(key);
            const auto found = it == actual.end() ? std::nullopt : std::optional<PrefValue>(it->second);
            if (found != value && ++mismatches <= 5)
                ADD_FAILURE() << key << ": expected " << Describe(value) << ", found " << Describe(found);
        }
        EXPECT_EQ(mismatches, 0u);
        // With every expected key matched above, equal sizes rule out extra ones.
        EXPECT_EQ(actual.size(), expected.size()) << "values nobody wrote";
    }
}

}  // namespace
}  // namespace Engine
