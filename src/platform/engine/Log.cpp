/*
 * Sends each line, under one lock, to the sink in the services table, or to standard error when
 * none is installed. The sink is looked up anew for every line, so a replacement takes effect at
 * the next write. Installed sinks are held as bare pointers, so they must outlive their time in
 * the table.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <mutex>

#include "platform/engine/Services.h"

namespace Engine {

namespace {

class StderrSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view line) override {
        // The view need not end in a null character, so its length goes along as the precision,
        // which printf expects as an int.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(line.size()), line.data());
    }
};

StderrSink& DefaultSink() {
    static StderrSink sink;
    return sink;
}

// Simulated SDKs may log from their worker threads; lines must not interleave or race the sink.
std::recursive_mutex g_mutex;

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void MemoryLogSink::Write(LogLevel level, std::string_view line) { lines_.push_back({level, std::string(line)}); }

bool MemoryLogSink::Contains(std::string_view fragment) const {
    for (const auto& line : lines_)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

void Debug::Log(std::string_view line) { Write(LogLevel::Info, line); }
void Debug::LogWarning(std::string_view line) { Write(LogLevel::Warning, line); }
void Debug::LogError(std::string_view line) { Write(LogLevel::Error, line); }
void Debug::Write(LogLevel level, std::string_view line) {
    // The mutex is recursive, so a sink that logs from inside its own Write re-enters here instead
    // of deadlocking.
    std::lock_guard lock(g_mutex);
    Sink()->Write(level, line);
}
void Debug::SetSink(LogSink* sink) {
    std::lock_guard lock(g_mutex);
    Services::Replace(&Services::log, sink);
}
LogSink* Debug::Sink() {
    LogSink* installed = Services::Current().log;
    return installed ? installed : &DefaultSink();
}

}  // namespace Engine
