#pragma once
// What a data folder may hold after the game was killed: the model of the values each store was
// told (the "set"/"ack" lines of TESSLIN_PREFS_ACK_FD), and the check of a folder against it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace KillSoak {

using Value = std::variant<int32_t, std::string>;

std::string Describe(const Value& value);

// "%20" and the like back into bytes; nullopt for a broken escape.
std::optional<std::string> Decode(std::string_view text);

struct Line {
    bool ack = false;  // "ack" (the value reached the file) or "set" (it is about to be written)
    std::string file, key;
    Value value;
};
std::optional<Line> ParseLine(std::string_view line);

// Per store file and key: the last value the store confirmed, and a write begun after it that may
// or may not have reached the file when the process died.
class Model {
public:
    void Apply(const Line& line);
    // After a check: what the file holds is what the next launch starts from.
    void Reset(const std::filesystem::path& file, std::map<std::string, Value> values);
    void Clear() { stores_.clear(); }

    struct Entry {
        std::optional<Value> acked, pending;
    };
    const std::map<std::string, Entry>* Of(const std::filesystem::path& file) const;

private:
    std::map<std::string, std::map<std::string, Entry>> stores_;
};

struct Findings {
    int lostWrites = 0;       // a confirmed value the file no longer holds
    int unexpectedValues = 0;  // a value no write of the last launch (or an earlier one) produced
    int corruptStores = 0;    // the integrity check failed, the file was unreadable or set aside
    int outOfRange = 0;       // a saved cell, the coins or the level number the game cannot write
    int unreadableOutboxLines = 0;
    int tornOutboxTails = 0;  // an event cut short by a kill, alone on its line (the format allows it)
    std::vector<std::string> notes;

    bool Failed() const { return lostWrites + unexpectedValues + corruptStores + outOfRange + unreadableOutboxLines > 0; }
    void Add(const Findings& other);
};

// The values of the SQLite preferences file after `PRAGMA integrity_check`; nullopt (and a note)
// when the file is damaged. A missing file reads as empty.
std::optional<std::map<std::string, Value>> ReadStore(const std::filesystem::path& file, std::string& problem);

// Checks the store files of `folder` (prefs.db, shared_prefs.db) against `model` and the outboxes
// line by line, then resets the model to what the files hold.
Findings CheckFolder(const std::filesystem::path& folder, Model& model);

}  // namespace KillSoak
