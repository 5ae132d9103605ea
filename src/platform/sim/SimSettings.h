#pragma once
// How the simulated outside world behaves: the device (network, ping, memory) and the SDKs (how a
// plug-in's start ends, where the consent kit places the device and what its form answers, how a
// remote-configuration fetch ends). One set of settings lives for a whole script across launches:
// the scenario driver owns it, `sim` lines and a JSON profile change it, and the simulators read
// it each time they act, so a change takes effect from then on.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Sim {

enum class StartOutcome { Ok, Fail, Silent, Throw };
enum class FetchOutcome { Ok, Fail, Throttled, Pending };

struct SimSettings {
    bool network = true;
    std::optional<int> pingMs = 30;  // nullopt: the probe gets no answer
    int memoryMb = 4096;
    // By plug-in: "direct", "mediation", "remote", "consent", "analytics", "attribution".
    std::map<std::string, StartOutcome, std::less<>> start;
    StartOutcome StartOf(std::string_view plugin) const;  // missing: Ok

    std::string consentRegion = "other";  // "eea" | "other"
    std::string consentAnswer = "11111111111";
    float consentAnswerAfter = 3.f;  // seconds after the form shows
    bool consentFormFails = false;

    FetchOutcome fetch = FetchOutcome::Ok;
    // The ad networks' settings (load, viewer, revenue) come with the ad networks.
};

// The installed settings (services table entry `simSettings`), or the defaults when none is.
const SimSettings& Settings();

// The plug-in names `sim start` and the profile's "start" object accept.
bool IsPluginName(std::string_view plugin);
std::optional<StartOutcome> ParseStartOutcome(std::string_view word);
std::optional<FetchOutcome> ParseFetchOutcome(std::string_view word);
const char* NameOf(StartOutcome outcome);
const char* NameOf(FetchOutcome outcome);

// Checks a consent answer: a non-empty text of '0' and '1' (character n is purpose n + 1), at most
// 24 purposes (what the consent string's purpose field holds). Empty when it is one; else why not.
std::string CheckConsentAnswer(std::string_view answer);

// Reads a JSON profile into `settings`, on top of what is there: keys follow the words of the `sim`
// lines ({"network": "off", "ping": "none", "memory": 1024, "start": {"remote": "fail"},
// "consent": {"region": "eea", "answer": "1010", "after": 2, "form": "fail"}, "fetch": "throttled"}).
// Returns an empty text when it was read, else what is wrong, naming the key; on an error the
// settings are left as they were.
std::string ReadProfile(std::string_view text, SimSettings& settings);

}  // namespace Sim
