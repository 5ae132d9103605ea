// The preferences file as a damaged disk, another program or a half-copied backup leaves it: the
// store's own files truncated, spliced and mutated byte by byte, and random bytes. Whatever the
// file holds, opening it never crashes; a file it cannot read is kept aside byte for byte (or left
// where it is) and the error names the file; a file it keeps using takes new values, and on the
// next launch still holds everything it was opened with and the new values too.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzHarness.h"
#include "platform/engine/Log.h"
#include "platform/engine/SqlitePrefsStore.h"

namespace {

using namespace Engine;
namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class FuzzPrefsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // A memory-backed folder where there is one: the store syncs the file, and thousands of
        // files on a disk would make this slow for nothing.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        root_ = base / ("tesslin-fuzz-prefs-" + std::to_string(getpid()));
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // A fresh folder holding only `file` with `bytes`.
    fs::path Fresh(std::string_view bytes) {
        fs::remove_all(root_);
        fs::create_directories(root_);
        const fs::path file = root_ / "prefs.db";
        WriteBytes(file, bytes);
        return file;
    }

    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(root_)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("prefs.db.corrupt-") && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos && name.find("-journal") == std::string::npos)
                aside.push_back(entry.path());
        }
        return aside;
    }

    // The store's own file with a few values, as the game leaves it when it quits.
    std::string StoreFile() {
        const fs::path file = Fresh("");
        fs::remove(file);
        {
            MemoryLogSink quiet;
            ScopedLogSink scope(quiet);
            auto store = SqlitePrefsStore::Open(file);
            store->SetInt("Gold", 1250);
            store->SetInt("SpawnBulletLevel", 7);
            store->SetString("IABTCF_PurposeConsents", "11111111111");
            store->SetInt("Cell_3_4", -2);
        }
        return ReadBytes(file);
    }

    // The same table with values the store does not write (a real, a blob, a 64-bit number).
    std::string ForeignFile() {
        const fs::path file = Fresh("");
        fs::remove(file);
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
                     "INSERT INTO prefs VALUES ('a', 1.5), ('b', x'00ff'), ('c', 4294967296), ('d', 'text'), "
                     "('e', 12);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return ReadBytes(file);
    }

    fs::path root_;
};

TEST_F(FuzzPrefsFile, ADamagedFileIsKeptAsideAndAUsedOneLosesNothing) {
    const std::string good = StoreFile();
    const std::string foreign = ForeignFile();
    ASSERT_GE(good.size(), 1024u);
    Fuzz::Harness harness({good, foreign, good.substr(0, 100), std::string(512, '\0')},
                          {std::string("SQLite format 3\0", 16), std::string(4, '\0'), std::string(4, '\xff'),
                           "prefs", "CREATE TABLE", "\x0d", "\x05", "\x02\x02"},
                          /*maxLength=*/good.size());
    harness.Run(
        [&](std::string_view input) {
            const fs::path file = Fresh(input);
            MemoryLogSink log;
            ScopedLogSink scope(log);
            std::map<std::string, PrefValue> opened;
            {
                auto store = SqlitePrefsStore::Open(file);
                ASSERT_TRUE(store);
                opened = store->All();
                const std::vector<fs::path> aside = AsideFiles();
                ASSERT_LE(aside.size(), 1u);
                if (!aside.empty()) {
                    // Kept exactly as found, and the error says where.
                    EXPECT_EQ(ReadBytes(aside[0]), input);
                    EXPECT_TRUE(log.Contains("cannot be read as preferences")) << log.Lines().size();
                    EXPECT_TRUE(log.Contains(aside[0].string()));
                    EXPECT_TRUE(opened.empty());
                }
                if (input == good) {
                    EXPECT_TRUE(store->IsPersistent());
                    EXPECT_EQ(store->GetInt("Gold"), 1250);
                    EXPECT_EQ(store->GetString("IABTCF_PurposeConsents"), "11111111111");
                    EXPECT_EQ(store->GetInt("Cell_3_4"), -2);
                }
                if (!store->IsPersistent()) {
                    // Nothing is lost: the file is where it was, or aside, as it was.
                    EXPECT_TRUE(aside.empty() ? ReadBytes(file) == input : true);
                    bool named = false;
                    for (const auto& line : log.Lines())
                        named = named || (line.level == LogLevel::Error &&
                                          line.text.find("'" + file.string() + "'") != std::string::npos);
                    EXPECT_TRUE(named) << "a store kept in memory says so, naming the file";
                    return;
                }
                EXPECT_TRUE(store->SetInt("FuzzProbe", 424242));
                EXPECT_TRUE(store->SetString("FuzzText", "after"));
            }
            // The next launch.
            log.Clear();
            auto again = SqlitePrefsStore::Open(file);
            ASSERT_TRUE(again->IsPersistent());
            EXPECT_TRUE(AsideFiles().size() <= 1u);
            EXPECT_FALSE(log.Contains("cannot")) << log.Lines().front().text;
            EXPECT_EQ(again->GetInt("FuzzProbe"), 424242);
            EXPECT_EQ(again->GetString("FuzzText"), "after");
            for (const auto& [key, value] : opened) {
                if (key == "FuzzProbe" || key == "FuzzText") continue;
                EXPECT_EQ(again->Get(key), value) << key;
            }
        },
        Fuzz::Iterations(1000));
}

}  // namespace
