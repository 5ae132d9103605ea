#include "platform/sdk/Outbox.h"

#include <fstream>

#include "platform/engine/Log.h"
#include "platform/engine/Services.h"
#include "platform/sdk/JsonNesting.h"

namespace Engine {

Outbox::Outbox(std::filesystem::path folder) : folder_(std::move(folder)) {}

bool Outbox::EndsMidLine(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0) return false;
    in.seekg(-1, std::ios::end);
    char last = '\n';
    in.get(last);
    return in && last != '\n';
}

Outbox* Outbox::Current() { return Services::Current().outbox; }

std::filesystem::path Outbox::FileOf(std::string_view service) const {
    if (folder_.empty()) return {};
    return folder_ / ("outbox-" + std::string(service) + ".jsonl");
}

void Outbox::Append(std::string_view service, std::string_view name, const OutboxFields& fields) {
    nlohmann::ordered_json event;
    event["service"] = service;
    event["name"] = name;
    for (const auto& [key, value] : fields)
        event[key] = value;
    std::lock_guard lock(mutex_);
    memory_.emplace_back(std::string(service), event);
    if (folder_.empty()) return;
    const std::filesystem::path file = FileOf(service);
    // A launch that died in the middle of an append (a write that crosses a page of the file can
    // stop part way when the process is killed) left a line without its newline. The first append
    // of this launch closes it off, so that the cut line reads as one unreadable line rather than
    // swallowing this event too.
    const bool closeCutLine = checked_.emplace(std::string(service)).second && EndsMidLine(file);
    std::ofstream out(file, std::ios::app);
    if (closeCutLine) out << '\n';
    out << event.dump() << '\n';
    out.flush();
    if (!out) Debug::LogError("outbox: cannot append to " + FileOf(service).string());
}

std::vector<nlohmann::ordered_json> Outbox::Read(std::string_view service) const {
    std::vector<nlohmann::ordered_json> events;
    std::lock_guard lock(mutex_);
    if (folder_.empty()) {
        for (const auto& [s, e] : memory_)
            if (s == service) events.push_back(e);
        return events;
    }
    // The file holds the events of earlier launches on the same data folder as well.
    std::ifstream in(FileOf(service));
    std::string line;
    while (std::getline(in, line))
        if (auto parsed = ParseLine(service, line)) events.push_back(std::move(*parsed));
    return events;
}

std::vector<nlohmann::ordered_json> Outbox::ReadNew(std::string_view service, std::uint64_t& cursor) const {
    std::vector<nlohmann::ordered_json> events;
    std::lock_guard lock(mutex_);
    if (folder_.empty()) {
        // In memory the cursor is a position in the list of every service's events.
        for (; cursor < memory_.size(); ++cursor)
            if (memory_[cursor].first == service) events.push_back(memory_[cursor].second);
        return events;
    }
    // On file it is a byte offset, always just past a newline.
    std::ifstream in(FileOf(service), std::ios::binary | std::ios::ate);
    if (!in) return events;
    const auto size = static_cast<std::uint64_t>(std::streamoff(in.tellg()));
    if (size < cursor) cursor = 0;  // a shorter file is another file: it is read from its start
    if (size == cursor) return events;
    std::string text(size - cursor, '\0');
    in.seekg(static_cast<std::streamoff>(cursor));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    std::size_t start = 0;
    std::string line;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        line.assign(text, start, end - start);
        if (auto parsed = ParseLine(service, line)) events.push_back(std::move(*parsed));
    }
    cursor += start;
    return events;
}

std::optional<nlohmann::ordered_json> Outbox::ParseLine(std::string_view service, const std::string& line) const {
    if (line.empty()) return std::nullopt;
    // A line too deep to be an event, or one that is no object, is not one the outbox wrote.
    nlohmann::ordered_json parsed;
    if (JsonNesting(line) <= kDeepestJson)
        parsed = nlohmann::ordered_json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object()) {
        Debug::LogError("outbox: unreadable line in " + FileOf(service).string());
        return std::nullopt;
    }
    return parsed;
}

std::string Outbox::FieldText(const nlohmann::ordered_json& value) {
    // dump() would put quotes around a text.
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

}  // namespace Engine
