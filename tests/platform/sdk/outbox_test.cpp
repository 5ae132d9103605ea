#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/sdk/Outbox.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

class OutboxTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "outbox-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Bytes(const fs::path& file) const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Write(const fs::path& file, const std::string& bytes) const {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    fs::path dir_;
    MemoryLogSink log_;
    ScopedLogSink logScope_{log_};
};

// An earlier launch killed in the middle of an append: its cut line must not take the next
// launch's events with it.
TEST_F(OutboxTest, LineCutByAnEarlierLaunchDoesNotSwallowTheNextEvents) {
    const std::string whole = "{\"service\":\"product\",\"name\":\"a\"}\n";
    struct Case {
        const char* name;
        std::string before;
        std::string after;  // the file after two appends of this launch
    };
    const std::string b = "{\"service\":\"product\",\"name\":\"b\"}\n";
    const std::string c = "{\"service\":\"product\",\"name\":\"c\"}\n";
    const Case cases[] = {
        {"no file yet", "", b + c},
        {"whole lines", whole, whole + b + c},
        {"a cut last line", whole + "{\"service\":\"product\",\"na", whole + "{\"service\":\"product\",\"na\n" + b + c},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Outbox outbox(dir_);
        const fs::path file = outbox.FileOf("product");
        fs::remove(file);
        if (!test.before.empty()) Write(file, test.before);
        outbox.Append("product", "b");
        outbox.Append("product", "c");
        EXPECT_EQ(Bytes(file), test.after);
        const auto events = outbox.Read("product");
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[events.size() - 2]["name"], "b");
        EXPECT_EQ(events.back()["name"], "c");
    }
}

// A reader following the outbox gets each event once, in order, on file and in memory alike; on
// file it also gets the events of an earlier launch, and a line not yet ended waits for its newline.
TEST_F(OutboxTest, ReadNewGivesEachEventOnceAsTheOutboxGrows) {
    auto names = [](const std::vector<nlohmann::ordered_json>& events) {
        std::string out;
        for (const auto& e : events)
            out += e["name"].get<std::string>();
        return out;
    };
    for (bool onFile : {true, false}) {
        SCOPED_TRACE(onFile ? "on file" : "in memory");
        Outbox outbox(onFile ? fs::path(dir_) : fs::path());
        if (onFile) Write(outbox.FileOf("product"), "{\"service\":\"product\",\"name\":\"a\"}\n");
        std::uint64_t cursor = 0;
        EXPECT_EQ(names(outbox.ReadNew("product", cursor)), onFile ? "a" : "");
        outbox.Append("product", "b");
        outbox.Append("other", "x");
        outbox.Append("product", "c");
        EXPECT_EQ(names(outbox.ReadNew("product", cursor)), "bc");
        EXPECT_EQ(names(outbox.ReadNew("product", cursor)), "");
        outbox.Append("product", "d");
        EXPECT_EQ(names(outbox.ReadNew("product", cursor)), "d");
        EXPECT_EQ(names(outbox.Read("product")), onFile ? "abcd" : "bcd");
    }
    // Half a line at the end of the file (a writer part way through it) is left for the next read.
    Outbox outbox(dir_);
    const fs::path file = dir_ / "outbox-half.jsonl";
    Write(file, "{\"service\":\"half\",\"name\":\"a\"}\n{\"service\":\"half\",");
    std::uint64_t cursor = 0;
    EXPECT_EQ(names(outbox.ReadNew("half", cursor)), "a");
    {
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out << "\"name\":\"b\"}\n";
    }
    EXPECT_EQ(names(outbox.ReadNew("half", cursor)), "b");
    EXPECT_TRUE(log_.Lines().empty());
}

}  // namespace
}  // namespace Engine
