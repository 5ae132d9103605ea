#pragma once
// The layer's one way into the log: every line of the start-up, ad and service code goes through
// Print::Message, which writes it only while the remote-configuration component's verbose setting
// is on, the parts joined with " : ".

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace QuorvelMediation {

class Print {
public:
    static constexpr const char* SDKTag = "SDK Initialization";
    static constexpr const char* ADStatusTag = "Ads Status";
    static constexpr const char* ADCallTag = "Ads Call";
    static constexpr const char* ADCallBackTag = "Ads Server CallBack";
    static constexpr const char* FirebaseTag = "FirebaseTag";
    static constexpr const char* GATag = "GA Values";
    static constexpr const char* ErrorTag = "Error In";
    static constexpr const char* AnalyticsCall = "Analytics Call";
    static constexpr const char* NativeAdTag = "NativeAdTag";
    static constexpr const char* GDPRTag = "GDPRTAG";

    static void Message(std::initializer_list<std::string_view> messages);
    static void Message(const std::vector<std::string>& messages);

    // The line Message writes: each part after the first follows " : " (an empty part leaves two
    // separators side by side); nothing is quoted or escaped.
    static std::string Join(std::initializer_list<std::string_view> messages);
    static std::string Join(const std::vector<std::string>& messages);

    // Whether Message writes now.
    static bool Verbose();
};

}  // namespace QuorvelMediation
