#pragma once
// Where the analytics services put the events they send: one JSON object per line and service,
// `{"service": …, "name": …, fields in the order sent}`, in the data folder (and in memory, so
// tests read them without a file). A line cut short by the app dying mid-append is closed off by
// the next launch's first append to that file; Read skips it as unreadable (and logs it).

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

using OutboxFields = std::vector<std::pair<std::string, nlohmann::ordered_json>>;

class Outbox {
public:
    // An empty folder keeps the events in memory only.
    explicit Outbox(std::filesystem::path folder = {});

    void Append(std::string_view service, std::string_view name, const OutboxFields& fields = {});
    // Every event of a service sent so far, oldest first (read back from the file when there is one).
    std::vector<nlohmann::ordered_json> Read(std::string_view service) const;
    // The events of a service sent since `cursor` was last moved (0: from the first), moving it past
    // them: for a reader that follows the outbox as it grows without reading it whole every time. A
    // line the file does not yet end with a newline waits for the next read.
    std::vector<nlohmann::ordered_json> ReadNew(std::string_view service, std::uint64_t& cursor) const;
    std::filesystem::path FileOf(std::string_view service) const;

    // The running app's outbox, from the services table the host installed; nullptr when none is.
    static Outbox* Current();

    // The text form a field check compares against: texts as they are, numbers in their shortest form.
    static std::string FieldText(const nlohmann::ordered_json& value);

private:
    std::filesystem::path folder_;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, nlohmann::ordered_json>> memory_;
    std::set<std::string, std::less<>> checked_;  // services whose file's end this launch has looked at

    static bool EndsMidLine(const std::filesystem::path& file);
    // One line of a file: the event, or nothing (logged) when the line is not one the outbox wrote.
    std::optional<nlohmann::ordered_json> ParseLine(std::string_view service, const std::string& line) const;
};

}  // namespace Engine
