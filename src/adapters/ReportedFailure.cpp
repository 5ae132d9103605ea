/*
 * Recovers the text of a caught exception by rethrowing it locally, so a catch-all handler can
 * pass on whatever it caught.
 */
#include "adapters/ReportedFailure.h"

#include "adapters/AnalyticsManager.h"

namespace QuorvelMediation {

std::string DescribeFailure(const std::exception_ptr& failure) {
    try {
        // `failure` must hold an exception: rethrowing a null pointer is undefined behaviour.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown failure";
    }
}

void ReportFailure(std::string_view operation, const std::exception_ptr& failure) {
    if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get())
        analytics->SendErrorsEvent("Error On " + std::string(operation) + ": " + DescribeFailure(failure));
}

}  // namespace QuorvelMediation
