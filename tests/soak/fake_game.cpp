// fake_game — stands in for the game under kill_soak, to show how the harness judges a launch that
// ends badly. It takes the game's arguments (only --data-dir matters) and behaves as
// KILL_SOAK_FAKE says:
//   play        begins a frame every millisecond (a "frame F" line) until it is killed
//   status3     prints a few lines and exits with status 3
//   asan        prints an AddressSanitizer report on stderr and exits with status 1, as ASan does
//   ubsan       prints an UndefinedBehaviorSanitizer report and plays on until it is killed
//   segv        dies of SIGSEGV
//   check-once  the first launch on a folder ends as the scenario driver does when a check failed
//               (status 1 after "N passed, M failed"); later launches play

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void Play() {
    for (unsigned long frame = 1; frame < 20000; ++frame) {
        const std::string line = "frame " + std::to_string(frame) + "\n";
        if (write(3, line.data(), line.size()) < 0) break;
        usleep(1000);
    }
    std::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path folder;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--data-dir") == 0) folder = argv[i + 1];
    const char* mode = std::getenv("KILL_SOAK_FAKE");
    const std::string how = mode ? mode : "play";
    std::printf("fake game: starting (%s)\n", how.c_str());
    std::printf("fake game: last words before the end\n");
    std::fflush(stdout);
    if (how == "play") Play();
    if (how == "status3") return 3;
    if (how == "asan") {
        std::fprintf(stderr, "=================================================================\n"
                             "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010\n"
                             "SUMMARY: AddressSanitizer: heap-use-after-free fake.cpp:1 in main\n");
        return 1;
    }
    if (how == "ubsan") {
        std::fprintf(stderr, "fake.cpp:12:7: runtime error: signed integer overflow\n");
        std::fflush(stderr);
        Play();
    }
    if (how == "segv") {
        signal(SIGSEGV, SIG_DFL);
        raise(SIGSEGV);
    }
    if (how == "check-once") {
        const auto marker = folder / "played-once";
        if (std::filesystem::exists(marker)) Play();
        std::ofstream(marker) << "1\n";
        std::printf("FAIL play.scn:7: wait-until scene 1 timeout 30 (scene 0, after 30 s)\n7 passed, 1 failed\n");
        return 1;
    }
    std::fprintf(stderr, "fake game: unknown KILL_SOAK_FAKE %s\n", how.c_str());
    return 2;
}
