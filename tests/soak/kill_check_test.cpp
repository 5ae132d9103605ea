/*
 * Tests the reporting, parsing and checking that the kill harness relies on, with no game process.
 * One group runs the real preferences store with a pipe as its report descriptor and parses what
 * comes out. Another builds a data folder by hand, feeds the model a matching or conflicting list
 * of writes and compares the counts from CheckFolder. That call also resets the model to what the
 * files hold, so the order of checks within a test matters. The last test covers the parser of
 * kill points.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/KillPoint.h"
#include "platform/engine/Log.h"
#include "platform/engine/SqlitePrefsStore.h"
#include "soak/KillCheck.h"

namespace {

namespace fs = std::filesystem;
using KillSoak::Value;

// Gives each test a temporary folder of its own, removed afterwards, and a log sink held in
// memory.
class KillCheckTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable string,
        // and dir_ is taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "kill-check-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Writes `values` to the folder's prefs.db through the game's store.
    void Save(const std::map<std::string, Engine::PrefValue>& values) {
        auto store = Engine::SqlitePrefsStore::Open(dir_ / "prefs.db");
        // A failed ASSERT leaves only this helper; the calling test carries on.
        for (const auto& [key, value] : values)
            ASSERT_TRUE(store->Set(key, value));
    }

    // Replaces the whole file, so a test can write the same outbox again for its next stage. The
    // stream closes on return, before a check reads the file.
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    // Builds a line for this folder's prefs.db; with ack false it is a "set", a write begun but
    // not confirmed. The path matters because the model keeps its entries per store file.
    KillSoak::Line Ack(std::string key, Value value, bool ack = true) const {
        return {ack, (dir_ / "prefs.db").string(), std::move(key), std::move(value)};
    }

    fs::path dir_;
    // Must stay declared before logScope_, which is constructed from it and destroyed first.
    Engine::MemoryLogSink log_;
    Engine::ScopedLogSink logScope_{log_};
};

// Reads until end of file, which a pipe reports only once its write ends are closed, so the caller
// closes its own first.
std::string ReadAll(int fd) {
    std::string text;
    char chunk[4096];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<size_t>(n));
    return text;
}

TEST_F(KillCheckTest, StoreReportsEachWriteBeforeAndAfterItReachesTheFile) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    ASSERT_EQ(setenv("TESSLIN_PREFS_ACK_FD", std::to_string(fds[1]).c_str(), 1), 0);
    // The space in the path must be escaped in the report, where spaces separate the fields.
    const fs::path file = dir_ / "a folder" / "prefs.db";
    {
        auto store = Engine::SqlitePrefsStore::Open(file);
        EXPECT_TRUE(store->SetInt("BulletGridCell :(1, 0)", -2));
        EXPECT_TRUE(store->SetString("name", "50% off\nnow"));
        // With its files unlinked, the open store's next write must fail and leave a "set" line
        // with no "ack" after it.
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(file.string() + suffix);
        EXPECT_FALSE(store->SetInt("Gold", 7));  // never reaches a file anybody reads: no ack
    }
    // The environment belongs to the whole process; left set, a later test's store would be
    // pointed at a closed or reused descriptor number.
    unsetenv("TESSLIN_PREFS_ACK_FD");
    close(fds[1]);
    const std::string text = ReadAll(fds[0]);
    close(fds[0]);

    std::vector<KillSoak::Line> lines;
    size_t start = 0, end;
    // Only text ended by a newline is parsed, and start ends just past the last newline. A cut
    // tail would therefore leave start short of text.size().
    while ((end = text.find('\n', start)) != std::string::npos) {
        auto line = KillSoak::ParseLine(std::string_view(text).substr(start, end - start));
        ASSERT_TRUE(line) << text.substr(start, end - start);
        lines.push_back(*line);
        start = end + 1;
    }
    EXPECT_EQ(start, text.size()) << "every line ends with a newline";
    struct Expected {
        bool ack;
        std::string key;
        Value value;
    };
    const std::vector<Expected> expected = {
        {false, "BulletGridCell :(1, 0)", -2}, {true, "BulletGridCell :(1, 0)", -2},
        {false, "name", std::string("50% off\nnow")}, {true, "name", std::string("50% off\nnow")},
        {false, "Gold", 7},
    };
    ASSERT_EQ(lines.size(), expected.size()) << text;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].ack, expected[i].ack);
        EXPECT_EQ(lines[i].file, file.string());
        EXPECT_EQ(lines[i].key, expected[i].key);
        EXPECT_EQ(lines[i].value, expected[i].value);
    }
}

TEST_F(KillCheckTest, StoreWithoutTheVariableOrWithABadOneReportsNothing) {
    int fds[2];
    // Non-blocking, so that reading the empty pipe below returns -1 at once instead of hanging.
    ASSERT_EQ(pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    const std::string fd = std::to_string(fds[1]);
    // The bad settings contain the pipe's real descriptor number: for 6 they are "6x", "6.0" and
    // "x6". A lenient parse that took the leading digits would write into this pipe and be
    // noticed.
    for (const std::string& setting : {std::string(), fd + "x", fd + ".0", std::string("x") + fd}) {
        SCOPED_TRACE(setting);
        ASSERT_EQ(setenv("TESSLIN_PREFS_ACK_FD", setting.c_str(), 1), 0);
        auto store = Engine::SqlitePrefsStore::Open(dir_ / "prefs.db");
        EXPECT_TRUE(store->SetInt("k", 1));
    }
    unsetenv("TESSLIN_PREFS_ACK_FD");
    char byte;
    // The write end must still be open here; with it closed, an empty pipe would give 0 rather
    // than -1.
    EXPECT_EQ(read(fds[0], &byte, 1), -1) << "something was reported";
    close(fds[0]);
    close(fds[1]);
}

TEST_F(KillCheckTest, LinesThatAreNotAWriteAreRejected) {
    // Among these are a number too large for int32_t, a cut escape, an escape that is not
    // hexadecimal, a raw space inside a value, an unknown verb and an unknown value type.
    for (const char* text : {"", "ack", "ack f k", "ack f k 5", "ack f k i:", "ack f k i:12x", "ack f k i:99999999999",
                             "ack f k s:%4", "ack f k s:%zz", "ack f k s:a b", "put f k i:1", "ack f k x:1"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(KillSoak::ParseLine(text));
    }
    // Nothing after "s:" is a valid empty string, whereas "i:" with nothing after it is rejected
    // above.
    auto line = KillSoak::ParseLine("set %2Ftmp%20x k%25 s:");
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->ack);
    EXPECT_EQ(line->file, "/tmp x");
    EXPECT_EQ(line->key, "k%");
    EXPECT_EQ(line->value, Value(std::string()));
}

// What the file holds against what was confirmed and begun before the kill.
TEST_F(KillCheckTest, FolderAgainstTheConfirmedWrites) {
    struct Case {
        const char* name;
        std::vector<KillSoak::Line> lines;  // what the launch reported
        std::map<std::string, Engine::PrefValue> file;
        int lost, unexpected, outOfRange;
    };
    // A confirmed 10 followed by a begun 30 allows either value in the file. Confirmed 10 then 20
    // with 10 in the file is one lost write, not an unexpected value. The string "10" does not
    // satisfy a confirmed integer 10. In the range cases the file matches the confirmed value, so
    // only the range count rises.
    const std::vector<Case> cases = {
        {"the last confirmed value", {Ack("Gold", 10, false), Ack("Gold", 10), Ack("Gold", 20, false), Ack("Gold", 20)},
         {{"Gold", 20}}, 0, 0, 0},
        {"a begun write that landed", {Ack("Gold", 10), Ack("Gold", 30, false)}, {{"Gold", 30}}, 0, 0, 0},
        {"a begun write that did not land", {Ack("Gold", 10), Ack("Gold", 30, false)}, {{"Gold", 10}}, 0, 0, 0},
        {"a first write begun, not landed", {Ack("LevelNumber", 2, false)}, {}, 0, 0, 0},
        {"an older value back", {Ack("Gold", 10), Ack("Gold", 20)}, {{"Gold", 10}}, 1, 0, 0},
        {"a confirmed value gone", {Ack("Gold", 10)}, {}, 1, 0, 0},
        {"a value of the wrong kind", {Ack("CM_Level", 10)}, {{"CM_Level", std::string("10")}}, 1, 0, 0},
        {"a value nobody wrote", {Ack("Gold", 10, false)}, {{"Gold", 11}}, 0, 1, 0},
        {"a key nobody wrote", {}, {{"Extra", 1}}, 0, 1, 0},
        {"a cell out of range", {Ack("BulletGridCell :(0, 0)", 41)}, {{"BulletGridCell :(0, 0)", 41}}, 0, 0, 1},
        {"the lowest cell", {Ack("BulletGridCell :(0, 0)", -2)}, {{"BulletGridCell :(0, 0)", -2}}, 0, 0, 0},
        {"negative coins", {Ack("Gold", -1)}, {{"Gold", -1}}, 0, 0, 1},
        {"level zero", {Ack("LevelNumber", 0)}, {{"LevelNumber", 0}}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so it is emptied to keep the previous case's store out of
        // this one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Save(c.file);
        KillSoak::Model model;
        for (const auto& line : c.lines)
            model.Apply(line);
        // This resets the model to the file's values, so a lost or unexpected value is reported
        // once and the second check below passes. A value out of range is still in the file and
        // fails again.
        const KillSoak::Findings found = KillSoak::CheckFolder(dir_, model);
        EXPECT_EQ(found.lostWrites, c.lost) << testing::PrintToString(found.notes);
        EXPECT_EQ(found.unexpectedValues, c.unexpected) << testing::PrintToString(found.notes);
        EXPECT_EQ(found.outOfRange, c.outOfRange) << testing::PrintToString(found.notes);
        EXPECT_EQ(found.corruptStores, 0);
        EXPECT_EQ(found.Failed(), c.lost + c.unexpected + c.outOfRange > 0);
        // The next launch starts from what the file holds.
        EXPECT_EQ(KillSoak::CheckFolder(dir_, model).Failed(), c.outOfRange > 0);
    }
}

TEST_F(KillCheckTest, DamagedOrSetAsideStoreIsCorrupt) {
    Save({{"Gold", 5}});
    {
        // A page in the middle of the file overwritten.
        std::fstream file(dir_ / "prefs.db", std::ios::in | std::ios::out | std::ios::binary);
        // The file is opened without truncation, so only its first 100 bytes, the SQLite header,
        // are replaced.
        file.seekp(0);
        file << std::string(100, 'x');
    }
    // A leftover write-ahead log could supply an intact copy of the overwritten page.
    for (const char* suffix : {"-wal", "-shm"})
        fs::remove(dir_ / (std::string("prefs.db") + suffix));
    Write("shared_prefs.db.corrupt-20270103-120000", "old");
    KillSoak::Model model;
    const KillSoak::Findings found = KillSoak::CheckFolder(dir_, model);
    // One for the overwritten prefs.db and one for the file set aside; the missing shared_prefs.db
    // reads as empty and adds nothing.
    EXPECT_EQ(found.corruptStores, 2) << testing::PrintToString(found.notes);
    EXPECT_TRUE(found.Failed());
}

TEST_F(KillCheckTest, OutboxLinesAreReadOneByOne) {
    Write("outbox-product.jsonl",
          "{\"service\":\"product\",\"name\":\"a\"}\n{\"service\":\"product\",\"name\":\"b\",\"n\":1}\n");
    // The second event has neither its end nor a newline, as when a kill interrupts the append.
    Write("outbox-app.jsonl", "{\"service\":\"app\",\"name\":\"a\"}\n{\"service\":\"app\",\"na");
    KillSoak::Model model;
    KillSoak::Findings found = KillSoak::CheckFolder(dir_, model);
    EXPECT_EQ(found.unreadableOutboxLines, 0);
    EXPECT_EQ(found.tornOutboxTails, 1);
    EXPECT_FALSE(found.Failed()) << "a torn last line is reported, not a failure";

    // The next launch closes the cut line off: still one cut event, and the next one whole.
    Write("outbox-app.jsonl", "{\"service\":\"app\",\"na\n{\"service\":\"app\",\"name\":\"b\"}\n");
    found = KillSoak::CheckFolder(dir_, model);
    EXPECT_EQ(found.unreadableOutboxLines, 0) << testing::PrintToString(found.notes);
    // Still 1, not 2, because each check counts afresh from the files.
    EXPECT_EQ(found.tornOutboxTails, 1);
    EXPECT_FALSE(found.Failed());

    // An event appended straight after a cut line runs into it and is lost; other text is no event.
    Write("outbox-app.jsonl", "{\"service\":\"app\",\"na{\"service\":\"app\",\"name\":\"b\"}\n[1]\n");
    found = KillSoak::CheckFolder(dir_, model);
    // One is the merged line, the other "[1]", which is valid JSON but not an object.
    EXPECT_EQ(found.unreadableOutboxLines, 2) << testing::PrintToString(found.notes);
    EXPECT_TRUE(found.Failed());
}

TEST(KillPointTest, PointIsTwoWholeNumbers) {
    struct Case {
        const char* text;
        bool ok;
        uint64_t frame, writes;
    };
    // The largest uint64_t is accepted, and one more is rejected rather than wrapping to 0. A
    // minus sign is refused too, since "-1" could otherwise wrap to a huge frame number.
    const Case cases[] = {
        {"725:8", true, 725, 8},    {"0:0", true, 0, 0},     {"18446744073709551615:3", true, UINT64_MAX, 3},
        {"725", false, 0, 0},       {"725:", false, 0, 0},   {":8", false, 0, 0},
        {"-1:8", false, 0, 0},      {"7:8:9", false, 0, 0},  {"7 :8", false, 0, 0},
        {"18446744073709551616:0", false, 0, 0}, {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto point = Engine::KillPoint::ParsePoint(c.text);
        ASSERT_EQ(point.has_value(), c.ok);
        // A rejected text yields no point, so there is nothing to compare.
        if (!point) continue;
        EXPECT_EQ(point->frame, c.frame);
        EXPECT_EQ(point->writes, c.writes);
    }
}

}  // namespace
