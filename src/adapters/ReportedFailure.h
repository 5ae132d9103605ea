#pragma once
// How the layer tells of a failure it caught: a call into an SDK or the Android bridge that threw
// must never reach the game, so it is turned into text and reported (an analytics error event
// "Error On <operation>: <failure>", or a log line, as the caller chooses).

#include <exception>
#include <string>
#include <string_view>

namespace QuorvelMediation {

// The failure's own text (`what()`), or "an unknown failure" for a throw of anything else.
std::string DescribeFailure(const std::exception_ptr& failure);

// One product-analytics error event "Error On " + operation + ": " + the failure's text; nothing
// while product analytics does not exist.
void ReportFailure(std::string_view operation, const std::exception_ptr& failure);

// Runs `fn`; whatever it throws is reported as above and goes no further.
template <typename Fn>
void Caught(std::string_view operation, Fn&& fn) {
    try {
        fn();
    } catch (...) {
        ReportFailure(operation, std::current_exception());
    }
}

}  // namespace QuorvelMediation
