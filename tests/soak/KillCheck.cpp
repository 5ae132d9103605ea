/*
 * Checks what a killed process left in its folder against the record of writes it had announced.
 * ParseLine turns one text line of that record into a write or its acknowledgement, and
 * Model::Apply folds these, in the order they happened, into the last acknowledged value and the
 * one still in flight for each key of each file. CheckFolder then reads the stores with ReadStore,
 * compares them with the model, checks value ranges and scans the outbox files, gathering counts
 * and notes in Findings. It ends each store by resetting the model to what was read, so the next
 * round's lines must be applied after the check, not before.
 */
#include "soak/KillCheck.h"

#include <sqlite3.h>

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace KillSoak {

namespace fs = std::filesystem;

namespace {

// The key under which the model files a store. The path is tidied as text only, so "a/./b" and
// "a/b" meet in one entry, while a relative and an absolute path to the same file do not.
std::string Normal(const fs::path& file) { return file.lexically_normal().string(); }

// Gives −1 for a character that is no hex digit; Decode relies on the negative result to reject an
// escape.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool IsCell(std::string_view key) { return key.starts_with("BulletGridCell :("); }

// The saved integers whose range the game keeps: a cell holds −2 (video gift) … 40 (the top
// bullet), the coins are never negative, the level number starts at 1.
std::optional<std::string> RangeProblem(const std::string& key, const Value& value) {
    // Null when the value is a text, so each branch tests it before reading the number.
    const auto* number = std::get_if<int32_t>(&value);
    if (IsCell(key)) {
        if (!number) return "a cell holds a text";
        if (*number < -2 || *number > 40) return "a cell holds " + std::to_string(*number);
    } else if (key == "Gold") {
        if (!number) return "the coins are a text";
        if (*number < 0) return "the coins are " + std::to_string(*number);
    } else if (key == "LevelNumber") {
        if (!number) return "the level number is a text";
        if (*number < 1) return "the level number is " + std::to_string(*number);
    }
    // Keys with no known range pass whatever they hold.
    return std::nullopt;
}

// How an outbox event begins. CheckOutbox uses it to tell a cut event from foreign text, and looks
// for it again from position 1 to find a second event run into the first.
constexpr std::string_view kEventStart = "{\"service\":";

void CheckOutbox(const fs::path& file, Findings& findings) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        ++number;
        // Text after the last newline counts as a torn tail even if it would parse, because the
        // newline is what ends an append. A file that ends in a newline leaves start equal to the
        // size, so the loop stops without coming here.
        if (end == std::string::npos) {
            ++findings.tornOutboxTails;
            findings.notes.push_back(file.filename().string() + ": its last line has no newline");
            return;
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // With exceptions off, bad JSON comes back as a discarded value. The tests below must keep
        // their order: indexing a const object by a key it lacks is undefined, so contains comes
        // before each lookup.
        const auto parsed = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
        if (!parsed.is_discarded() && parsed.is_object() && parsed.contains("service") &&
            parsed["service"].is_string() && parsed.contains("name") && parsed["name"].is_string())
            continue;
        // A launch killed in the middle of an append leaves the start of an event; the next
        // launch closes that line off before its own first event. Such a line holds the start of
        // one event only: a second start in it is an event that ran into a cut line and is lost.
        if (line.starts_with(kEventStart) && line.find(kEventStart, 1) == std::string::npos) {
            ++findings.tornOutboxTails;
            findings.notes.push_back(file.filename().string() + ": line " + std::to_string(number) +
                                     " was cut short by a kill (and closed off by the next launch)");
            continue;
        }
        ++findings.unreadableOutboxLines;
        findings.notes.push_back(file.filename().string() + ": line " + std::to_string(number) +
                                 " is not an event: " + line.substr(0, 160));
    }
}

}  // namespace

// Texts are quoted so that a note tells the number 5 from the text "5".
std::string Describe(const Value& value) {
    if (const auto* number = std::get_if<int32_t>(&value)) return std::to_string(*number);
    return "\"" + std::get<std::string>(value) + "\"";
}

// Undoes percent escapes: "a%20b" gives 2 * 16 + 0 = 32, a blank. The output is not scanned again,
// so "%2541" becomes "%41" and not "A". A malformed escape rejects the whole text.
std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must exist: "%4" has size 2 and fails at i = 0, while "%41" has size 3 and
        // passes.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = Hex(text[i + 1]), low = Hex(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// A line is four fields parted by single blanks: set or ack, file, key, value. A blank inside a
// field has to arrive escaped, since two blanks in a row or a bare one make a fifth part and the
// line is refused.
std::optional<Line> ParseLine(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The test is <= so that a line ending in a blank still yields its empty last field; start
    // then becomes size + 1 and the loop ends.
    while (start <= text.size()) {
        const size_t blank = text.find(' ', start);
        const size_t end = blank == std::string_view::npos ? text.size() : blank;
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (parts.size() != 4 || (parts[0] != "set" && parts[0] != "ack")) return std::nullopt;
    Line line;
    line.ack = parts[0] == "ack";
    auto file = Decode(parts[1]), key = Decode(parts[2]);
    if (!file || !key) return std::nullopt;
    line.file = *file;
    line.key = *key;
    const std::string_view value = parts[3];
    if (value.starts_with("i:")) {
        int32_t number = 0;
        const char* first = value.data() + 2;
        const char* last = value.data() + value.size();
        const auto [end, ec] = std::from_chars(first, last, number);
        // The number must fill the rest of the field and fit 32 bits: "i:12x" stops before the
        // end, and "i:3000000000" reports a range error.
        if (ec != std::errc() || end != last || first == last) return std::nullopt;
        line.value = number;
    } else if (value.starts_with("s:")) {
        auto decoded = Decode(value.substr(2));
        if (!decoded) return std::nullopt;
        line.value = *decoded;
    } else {
        return std::nullopt;
    }
    return line;
}

// A set only becomes pending, as a kill may come before or after it reaches the disk; the ack
// makes its own value the one that must be found. After set 5, ack 5, set 6, both 5 and 6 are
// acceptable; after ack 6, only 6 is. A second set without an ack replaces the first pending
// value.
void Model::Apply(const Line& line) {
    Entry& entry = stores_[Normal(line.file)][line.key];
    if (line.ack) {
        entry.acked = line.value;
        entry.pending.reset();
    } else {
        entry.pending = line.value;
    }
}

// Makes the given values the acknowledged state, with nothing pending.
void Model::Reset(const fs::path& file, std::map<std::string, Value> values) {
    auto& store = stores_[Normal(file)];
    store.clear();
    for (auto& [key, value] : values)
        store[key].acked = std::move(value);
}

// Looks up without creating an entry. The pointer leads into the model itself, so a later Reset of
// that file empties what it shows.
const std::map<std::string, Model::Entry>* Model::Of(const fs::path& file) const {
    auto it = stores_.find(Normal(file));
    return it == stores_.end() ? nullptr : &it->second;
}

void Findings::Add(const Findings& other) {
    lostWrites += other.lostWrites;
    unexpectedValues += other.unexpectedValues;
    corruptStores += other.corruptStores;
    outOfRange += other.outOfRange;
    unreadableOutboxLines += other.unreadableOutboxLines;
    tornOutboxTails += other.tornOutboxTails;
    notes.insert(notes.end(), other.notes.begin(), other.notes.end());
}

// Returns nothing, with the reason in problem, when the store can't be read or is damaged. A
// missing file or a missing table is a valid empty store; whether values should have been there is
// for CheckFolder to judge.
std::optional<std::map<std::string, Value>> ReadStore(const fs::path& file, std::string& problem) {
    std::map<std::string, Value> values;
    std::error_code ec;
    if (!fs::exists(file, ec)) return values;
    sqlite3* db = nullptr;
    // Read-write, as the game opens it: a write-ahead log left by the killed process is replayed.
    int rc = sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The reason is taken as a string by value, so SQLite's message is copied before the
    // connection that owns it closes. A failed open can still leave a handle, which is closed here
    // too.
    auto fail = [&](std::string why) -> std::optional<std::map<std::string, Value>> {
        problem = file.filename().string() + ": " + why;
        sqlite3_close_v2(db);
        return std::nullopt;
    };
    if (rc != SQLITE_OK) return fail(std::string("cannot be opened: ") + sqlite3_errstr(rc));
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    if (rc != SQLITE_OK) return fail(sqlite3_errmsg(db));
    std::vector<std::string> report;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        report.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return fail(std::string("integrity check: ") + sqlite3_errmsg(db));
    // SQLite answers a sound database with the single row "ok", and otherwise with rows describing
    // the damage.
    if (report.size() != 1 || report[0] != "ok")
        return fail("integrity check: " + (report.empty() ? std::string("no result") : report[0]));

    rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1,
                            &statement, nullptr);
    if (rc != SQLITE_OK) return fail(sqlite3_errmsg(db));
    const bool hasTable = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    if (!hasTable) {
        sqlite3_close_v2(db);
        return values;
    }
    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &statement, nullptr);
    if (rc != SQLITE_OK) return fail(sqlite3_errmsg(db));
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const std::string key(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                              static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
        if (sqlite3_column_type(statement, 1) == SQLITE_INTEGER) {
            values[key] = static_cast<int32_t>(sqlite3_column_int64(statement, 1));
        } else {
            // Anything that isn't an integer is read as text; an SQL NULL gives a null pointer,
            // stored as an empty text.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            values[key] = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
        }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return fail(std::string("reading the values: ") + sqlite3_errmsg(db));
    sqlite3_close_v2(db);
    return values;
}

Findings CheckFolder(const fs::path& folder, Model& model) {
    Findings findings;
    std::error_code ec;
    for (const char* name : {"prefs.db", "shared_prefs.db"}) {
        const fs::path file = folder / name;
        // The store sets a damaged file aside when it opens it: any such file means a launch found
        // its preferences corrupt.
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const std::string other = entry.path().filename().string();
            if (other.starts_with(std::string(name) + ".corrupt-")) {
                ++findings.corruptStores;
                findings.notes.push_back(other + ": a launch found " + name + " damaged and set it aside");
                // Removed once counted, so the next check doesn't report the same damage again.
                fs::remove(entry.path(), ec);
            }
        }
        std::string problem;
        auto values = ReadStore(file, problem);
        if (!values) {
            ++findings.corruptStores;
            findings.notes.push_back(problem);
            // Drops the expectations too, so the keys of an unreadable store aren't also reported
            // as lost writes in a later check.
            model.Reset(file, {});
            continue;
        }
        const auto* expected = model.Of(file);
        if (expected) {
            for (const auto& [key, entry] : *expected) {
                auto it = values->find(key);
                // With 5 acknowledged and 6 pending, reading 5 or 6 is fine, while 4 or a missing
                // key is a lost write. A key may be missing only if no write to it was ever
                // acknowledged.
                const bool isAcked = it != values->end() && entry.acked && it->second == *entry.acked;
                const bool isPending = it != values->end() && entry.pending && it->second == *entry.pending;
                const bool absentAllowed = it == values->end() && !entry.acked;
                if (isAcked || isPending || absentAllowed) continue;
                if (entry.acked) {
                    ++findings.lostWrites;
                    findings.notes.push_back(std::string(name) + ": '" + key + "' was saved as " +
                                             Describe(*entry.acked) + " but reads " +
                                             (it == values->end() ? std::string("as missing") : Describe(it->second)));
                } else {
                    // Here the key is present, because a missing key without an acknowledged value
                    // was accepted above; that is why the iterator can be read.
                    ++findings.unexpectedValues;
                    findings.notes.push_back(std::string(name) + ": '" + key + "' reads " + Describe(it->second) +
                                             ", which no write produced");
                }
            }
        }
        for (const auto& [key, value] : *values) {
            // Catches only keys the model has no entry for; a known key with a wrong value was
            // counted in the loop above.
            if (!expected || !expected->contains(key)) {
                ++findings.unexpectedValues;
                findings.notes.push_back(std::string(name) + ": '" + key + "' = " + Describe(value) +
                                         " was never written");
            }
            // Independent of the comparison: a value that was written and acknowledged can still
            // lie outside its range.
            if (auto why = RangeProblem(key, value)) {
                ++findings.outOfRange;
                findings.notes.push_back(std::string(name) + ": '" + key + "': " + *why);
            }
        }
        // Has to come last, since it clears the entries expected points to and empties values. A
        // pending write found on disk becomes the acknowledged value for the next round.
        model.Reset(file, std::move(*values));
    }
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("outbox-") && name.ends_with(".jsonl")) CheckOutbox(entry.path(), findings);
    }
    return findings;
}

}  // namespace KillSoak
