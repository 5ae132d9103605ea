#include "platform/engine/KillPoint.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace Engine::KillPoint {

namespace {

int ReadDescriptor() {
    const char* text = std::getenv("TESSLIN_PREFS_ACK_FD");
    if (!text || !*text) return -1;
    char* end = nullptr;
    const long fd = std::strtol(text, &end, 10);
    if (*end != '\0' || fd <= 2 || fd > std::numeric_limits<int>::max()) return -1;
    if (fcntl(static_cast<int>(fd), F_GETFD) == -1) return -1;
    return static_cast<int>(fd);
}

struct State {
    int fd = -1;
    std::optional<Point> target;
    std::atomic<uint64_t> frames{0}, writes{0};

    State() : fd(ReadDescriptor()) {
        const char* text = std::getenv("TESSLIN_KILL_AT");
        if (!text || !*text) return;
        target = ParsePoint(text);
        if (!target) {
            // A harness that asked for a kill point must not get a run that plays on past it.
            std::fprintf(stderr, "tesslin: TESSLIN_KILL_AT takes FRAME:WRITES, not %s\n", text);
            std::fflush(stderr);
            _exit(2);
        }
    }
};

void DieIfDue(const State& state);

State& Current() {
    static State state;
    return state;
}

// Read as the process starts, so that a point of 0:0 (killed before anything happened) dies
// before the first write as well.
[[maybe_unused]] const bool kReadAtStart = [] {
    DieIfDue(Current());
    return true;
}();

void DieIfDue(const State& state) {
    if (!state.target) return;
    if (state.frames.load() >= state.target->frame && state.writes.load() >= state.target->writes) {
        kill(getpid(), SIGKILL);
        _exit(137);  // not reached: SIGKILL cannot be caught
    }
}

bool ParseNumber(std::string_view text, uint64_t& out) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<Point> ParsePoint(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    Point point;
    if (!ParseNumber(text.substr(0, colon), point.frame) || !ParseNumber(text.substr(colon + 1), point.writes))
        return std::nullopt;
    return point;
}

int ReportDescriptor() { return ReadDescriptor(); }

void WriteWhole(int fd, std::string_view line) {
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void FrameBegins() {
    State& state = Current();
    if (state.fd < 0 && !state.target) return;
    const uint64_t frame = state.frames.fetch_add(1) + 1;
    // One write(2) per line: nothing waits in a buffer when the process dies.
    if (state.fd >= 0) WriteWhole(state.fd, "frame " + std::to_string(frame) + "\n");
    DieIfDue(state);
}

void WriteConfirmed() {
    State& state = Current();
    state.writes.fetch_add(1);
    DieIfDue(state);
}

}  // namespace Engine::KillPoint
