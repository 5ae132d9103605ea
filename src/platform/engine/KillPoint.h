#pragma once
// Crash-testing hooks of the process, for the kill harness (tests/soak/kill_soak.cpp).
//
// With TESSLIN_PREFS_ACK_FD=N (an open descriptor, N > 2) the preferences stores report their
// writes on N (SqlitePrefsStore.h) and every frame of every runtime of the process writes
// "frame F" to N as it begins, F counting the frames of the whole process from 1. The harness
// reads from those lines how far a process it killed had got.
//
// With TESSLIN_KILL_AT=FRAME:WRITES the process kills itself with SIGKILL at the first of these
// moments at which at least FRAME frames have begun and at least WRITES writes were confirmed
// ("ack" lines): as the process starts, as a frame begins (after its line) and right after a
// confirmed write. The same program, seed, data folder and point therefore always die in the same
// place.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine::KillPoint {

struct Point {
    uint64_t frame = 0;
    uint64_t writes = 0;
};
// "FRAME:WRITES", two whole numbers; nullopt for anything else.
std::optional<Point> ParsePoint(std::string_view text);

// The descriptor of TESSLIN_PREFS_ACK_FD when it is a plain number above 2 that is open, else -1
// (read afresh on each call; the frame lines use what it was at the first frame).
int ReportDescriptor();

// Writes `line` whole to `fd` with write(2) (again after an interruption or a short write), so that
// nothing waits in a buffer when the process dies; gives up quietly when the descriptor refuses.
void WriteWhole(int fd, std::string_view line);

// Called by the runtime as each frame begins.
void FrameBegins();
// Called by a store right after it reported a confirmed write.
void WriteConfirmed();

}  // namespace Engine::KillPoint
