#pragma once
// One sink for informational, warning and error lines. The host decides where the lines go
// (the data folder's log file, the console, memory for tests); game code only writes.

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

// Keeps every line in memory; the scenario driver's `expect log` and unit tests read it.
// Writes arrive under the log's lock; read it from the main thread between frames.
class MemoryLogSink : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    void Write(LogLevel level, std::string_view line) override;
    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
};

class Debug {
public:
    static void Log(std::string_view line);
    static void LogWarning(std::string_view line);
    static void LogError(std::string_view line);
    static void Write(LogLevel level, std::string_view line);

    // Replaces the services table's log sink, for a test of one piece (the host installs whole
    // tables); nullptr restores the default (standard error).
    static void SetSink(LogSink* sink);
    static LogSink* Sink();
};

// Installs a sink for the lifetime of a scope and restores the previous one afterwards.
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink& sink) : previous_(Debug::Sink()) { Debug::SetSink(&sink); }
    ~ScopedLogSink() { Debug::SetSink(previous_); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink* previous_;
};

}  // namespace Engine
