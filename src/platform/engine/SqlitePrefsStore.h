#pragma once
// The preferences of a running app, kept in one SQLite file in the data folder. All values are
// loaded when the file is opened and served from memory; every Set goes to the file before it
// returns, so a value the game was told is saved survives the process being killed right after.
//
// For crash testing, a process started with TESSLIN_PREFS_ACK_FD=N (an open descriptor, N > 2) has
// every store write two lines to N: "set FILE KEY VALUE" before a value goes to the file and
// "ack FILE KEY VALUE" once it is there (after Set has seen it land, just before it returns true).
// FILE, KEY and the value are percent-encoded (bytes up to the blank, '%' and from 0x7f); the value
// is "i:" and the number or "s:" and the text. A harness that kills the process then knows which
// values the file must hold.
//
// Opening never fails: when the file cannot be used the problem is logged once and the store keeps
// its values in memory for the run, so the game plays on with nothing lost from the file.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// Used from one thread at a time, like the rest of the engine's game-facing state.
class SqlitePrefsStore final : public PrefsStore {
public:
    // Opens `file`, creating it and its folder when missing. A file that is not a readable
    // preferences database is renamed aside (`<file>.corrupt-<UTC time>`, kept for inspection)
    // and a fresh one is started in its place.
    static std::unique_ptr<SqlitePrefsStore> Open(const std::filesystem::path& file);

    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    std::optional<PrefValue> Get(std::string_view key) const override;
    // False, and the failure logged, when the value did not reach the file; it still reads back.
    // A store that is not persistent returns false without logging again.
    bool Set(std::string_view key, const PrefValue& value) override;
    std::map<std::string, PrefValue> All() const override;

    // False when the file could not be opened: values then last only for this run.
    bool IsPersistent() const { return db_ != nullptr; }
    const std::filesystem::path& File() const { return file_; }

private:
    using Values = std::map<std::string, PrefValue, std::less<>>;

    explicit SqlitePrefsStore(std::filesystem::path file) : file_(std::move(file)) {}

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    Values values_;
    int reportFd_ = -1;  // TESSLIN_PREFS_ACK_FD, or -1

    void Report(std::string_view what, std::string_view key, const PrefValue& value) const;
};

}  // namespace Engine
