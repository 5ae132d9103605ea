#include <gtest/gtest.h>

#include "adapters/GDPRConsentHandler.h"

namespace {

using QuorvelMediation::GDPRConsentHandler;

struct DecisionCase {
    const char* consents;  // purpose n at index n-1
    char previous;
    char decision;
};

class PersonalisedDecision : public testing::TestWithParam<DecisionCase> {};

TEST_P(PersonalisedDecision, FollowsTheTwoRulesInOrder) {
    EXPECT_EQ(GDPRConsentHandler::PersonalisedDecision(GetParam().consents, GetParam().previous), GetParam().decision);
}

INSTANTIATE_TEST_SUITE_P(Purposes, PersonalisedDecision,
                         testing::Values(DecisionCase{"11111111111", '\0', '1'},
                                         // 1, 2, 3, 4, 7, 9, 10 and nothing else is enough for personalised ads.
                                         DecisionCase{"11110010110", '\0', '1'},
                                         // Without 3 and 4, but with 1, 2, 7, 9, 10: ads, not personalised.
                                         DecisionCase{"11000010110", '\0', '0'}, DecisionCase{"11100010110", '\0', '0'},
                                         // Neither rule: the earlier decision stands.
                                         DecisionCase{"00000000000", '\0', '\0'}, DecisionCase{"11111111101", '1', '1'},
                                         DecisionCase{"01111111111", '0', '0'},
                                         // Too short for purpose 10: not given.
                                         DecisionCase{"111111111", '\0', '\0'}, DecisionCase{"", '\0', '\0'},
                                         // Only '1' counts as given, and only the purposes the rules name.
                                         DecisionCase{"11x11111111", '\0', '0'}, DecisionCase{"11111111112", '\0', '1'},
                                         DecisionCase{"1111xx1x111", '\0', '1'}));

}  // namespace
