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
// How an ad load ends: an ad, the network's no-fill error, or no answer at all.
enum class LoadOutcome { Fill, NoFill, Silent };
// What the user does with a full-screen ad: watches it to the end, closes it early, or it fails to show.
enum class ViewerOutcome { Watch, Close, Fail };

// How the loads of one format of one network end, and how long they take (real-time seconds).
struct LoadSetting {
    LoadOutcome outcome = LoadOutcome::Fill;
    double after = 1.0;
};

struct SimSettings {
    bool network = true;
    std::optional<int> pingMs = 30;  // nullopt: the probe gets no answer
    int memoryMb = 4096;
    // By plug-in: "direct", "mediation", "remote", "consent", "analytics", "attribution".
    std::map<std::string, StartOutcome, std::less<>> start;
    StartOutcome StartOf(std::string_view plugin) const;  // missing: Ok

    std::string consentRegion = "other";  // "eea" | "other"
    std::string consentAnswer = "11111111111";
    float consentAnswerAfter = 3.f;  // seconds after the form shows, at most kLongestConsentAnswerAfter
    bool consentFormFails = false;

    FetchOutcome fetch = FetchOutcome::Ok;

    // The ad networks. Loads by network ("direct", "mediation") and format ("banner", …); a format
    // not set loads with fill after the network's default time. A setting changed without a time
    // keeps the time it had.
    std::map<std::string, std::map<std::string, LoadSetting, std::less<>>, std::less<>> load;
    LoadSetting LoadOf(std::string_view network, std::string_view format) const;
    void SetLoad(const std::string& network, const std::string& format, LoadOutcome outcome,
                 std::optional<double> after);
    ViewerOutcome viewer = ViewerOutcome::Watch;
    double viewerSeconds = 5.0;  // how long a full-screen ad stays on the screen
    // US dollars one impression pays, by network and format; missing: kDefaultRevenue.
    std::map<std::string, std::map<std::string, double, std::less<>>, std::less<>> revenue;
    double RevenueOf(std::string_view network, std::string_view format) const;
    static constexpr double kDefaultRevenue = 0.01;
    // How often the networks refresh a banner or MREC view by themselves (real-time seconds).
    double bannerRefreshSeconds = 60.0;
};

// The networks' default load time: the direct network answers in a second, the mediation network,
// which asks its networks in turn, in five.
double DefaultLoadSeconds(std::string_view network);
// The ad networks and the formats each of them has (`sim load`, `sim revenue`, profile keys).
bool IsAdNetworkName(std::string_view network);
bool IsAdFormatOf(std::string_view network, std::string_view format);
const char* AdFormatsOf(std::string_view network);  // "banner, mrec, …" for messages
std::optional<LoadOutcome> ParseLoadOutcome(std::string_view word);
std::optional<ViewerOutcome> ParseViewerOutcome(std::string_view word);
const char* NameOf(LoadOutcome outcome);
const char* NameOf(ViewerOutcome outcome);

// The installed settings (services table entry `simSettings`), or the defaults when none is.
const SimSettings& Settings();

// The plug-in names `sim start` and the profile's "start" object accept.
bool IsPluginName(std::string_view plugin);
std::optional<StartOutcome> ParseStartOutcome(std::string_view word);
std::optional<FetchOutcome> ParseFetchOutcome(std::string_view word);
const char* NameOf(StartOutcome outcome);
const char* NameOf(FetchOutcome outcome);

// The longest time a consent answer may take (`sim consent answer … after S`, the profile's
// "consent.after"): far beyond any run, and within a float.
constexpr double kLongestConsentAnswerAfter = 1e38;

// Checks a consent answer: a non-empty text of '0' and '1' (character n is purpose n + 1), at most
// 24 purposes (what the consent string's purpose field holds). Empty when it is one; else why not.
std::string CheckConsentAnswer(std::string_view answer);

// Reads a JSON profile into `settings`, on top of what is there: keys follow the words of the `sim`
// lines ({"network": "off", "ping": "none", "memory": 1024, "start": {"remote": "fail"},
// "consent": {"region": "eea", "answer": "1010", "after": 2, "form": "fail"}, "fetch": "throttled",
// "load": {"mediation": {"banner": {"outcome": "nofill", "after": 2}}}, "viewer": {"outcome":
// "close", "for": 3}, "revenue": {"direct": {"rewarded": 0.02}}}).
// Returns an empty text when it was read, else what is wrong, naming the key; on an error the
// settings are left as they were.
std::string ReadProfile(std::string_view text, SimSettings& settings);

}  // namespace Sim
