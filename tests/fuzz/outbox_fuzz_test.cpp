// The outbox file as a killed process, a full disk or an editor leaves it: lines the outbox wrote,
// truncated, spliced and mutated, and random bytes. Reading it back never crashes; every event it
// gives is a JSON object, exactly the lines that are one, in order; and every other non-empty line
// is reported as unreadable.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzHarness.h"
#include "platform/engine/Log.h"
#include "platform/sdk/JsonNesting.h"
#include "platform/sdk/Outbox.h"

namespace {

using namespace Engine;
namespace fs = std::filesystem;

TEST(FuzzOutbox, ReadsBackTheObjectLinesAndReportsTheRest) {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path folder = base / ("tesslin-fuzz-outbox-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
        Outbox writer(folder);
        writer.Append("product", "ad", {{"action", "reward_received"}, {"sdk", "max"}, {"value", 0.02}});
        writer.Append("product", "level_start", {{"level", 12}});
    }
    std::ifstream written(folder / "outbox-product.jsonl");
    std::stringstream lines;
    lines << written.rdbuf();
    Fuzz::Harness harness({lines.str(), "{\"service\":\"product\",\"na", "[1,2]\n5\n\"name\"\nnull\n{}\n"},
                          {"\n", "{", "}", "[", "]", "\"", ":", ",", "\"name\"", "\"ad\"", "null", "1", "\\u0000",
                           std::string(120, '[')},
                          /*maxLength=*/300);
    harness.Run([&](std::string_view input) {
        {
            std::ofstream out(folder / "outbox-product.jsonl", std::ios::binary | std::ios::trunc);
            out.write(input.data(), static_cast<std::streamsize>(input.size()));
        }
        MemoryLogSink log;
        ScopedLogSink scope(log);
        const std::vector<nlohmann::ordered_json> events = Outbox(folder).Read("product");
        // What an independent reading of the lines expects.
        std::vector<nlohmann::ordered_json> objects;
        int unreadable = 0;
        std::istringstream split{std::string(input)};
        std::string line;
        while (std::getline(split, line)) {
            if (line.empty()) continue;
            nlohmann::ordered_json parsed;
            if (JsonNesting(line) <= kDeepestJson) parsed = nlohmann::ordered_json::parse(line, nullptr, false);
            if (parsed.is_object())
                objects.push_back(parsed);
            else
                ++unreadable;
        }
        ASSERT_EQ(events.size(), objects.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_TRUE(events[i].is_object());
            EXPECT_EQ(events[i], objects[i]);
        }
        int reported = 0;
        for (const auto& l : log.Lines())
            reported += l.level == LogLevel::Error && l.text.find("unreadable line") != std::string::npos;
        EXPECT_EQ(reported, unreadable);
    });
    fs::remove_all(folder);
}

}  // namespace
