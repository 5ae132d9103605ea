#include "platform/sdk/Outbox.h"

#include <fstream>

#include "platform/engine/Log.h"
#include "platform/engine/Services.h"
#include "platform/sdk/JsonNesting.h"

namespace Engine {

Outbox::Outbox(std::filesystem::path folder) : folder_(std::move(folder)) {}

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
    std::ofstream out(FileOf(service), std::ios::app);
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
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // A line too deep to be an event, or one that is no object, is not one the outbox wrote.
        nlohmann::ordered_json parsed;
        if (JsonNesting(line) <= kDeepestJson)
            parsed = nlohmann::ordered_json::parse(line, nullptr, /*allow_exceptions=*/false);
        if (!parsed.is_object()) {
            Debug::LogError("outbox: unreadable line in " + FileOf(service).string());
            continue;
        }
        events.push_back(std::move(parsed));
    }
    return events;
}

std::string Outbox::FieldText(const nlohmann::ordered_json& value) {
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

}  // namespace Engine
