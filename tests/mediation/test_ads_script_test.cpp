// The ad test panel's buttons against the direct network's wrapper and its fake SDK: a show the
// SDK breaks is reported once and never gets past the button.

#include <gmock/gmock.h>

#include "adapters/AdmobFixture.h"
#include "mediation/TestAdsScript.h"
#include "platform/engine/GameObject.h"

namespace AdmobTest {
namespace {

class TestPanelButtons : public AdmobFixture {
protected:
    void SetUp() override {
        AdmobFixture::SetUp();
        panel = GameObject::Create("TestAds")->AddComponent<TestAdsScript>();
        Start();
        ads->RequestRewardBasedVideo();
        video = network.FillRewarded();
    }
    int ErrorEvents(const std::string& name) const {
        int n = 0;
        for (const auto& e : outbox.Read("product"))
            if (e["name"] == name) ++n;
        return n;
    }

    TestAdsScript* panel = nullptr;
    std::shared_ptr<FakeRewarded> video;
};

TEST_F(TestPanelButtons, ADirectVideoTheSdkBreaksIsReportedOnceAndGoesNoFurther) {
    video->throwOnShow = true;
    EXPECT_NO_THROW(panel->AdmobVideo());
    EXPECT_EQ(video->shows, 1);
    EXPECT_EQ(ErrorEvents("all_try_catch_erros" "Error On ShowRewardBasedVideo: the activity is gone"), 1);
    EXPECT_THAT(Lines(), ::testing::Contains(
                             "Analytics Call : All Try Catch Errors : Mediation_Plugin_Error"
                             "Error On ShowRewardBasedVideo: the activity is gone"));
    // Nothing stays marked as on screen, and no reward is owed for it.
    EXPECT_FALSE(SDKManager::IsAdShowing);
    EXPECT_EQ(ads->FullScreenAdUp(), AdMobAds::FullScreenKind::None);
    EXPECT_FALSE(listener->rewardOwed);
    RunFor(1);
    EXPECT_EQ(RewardsPaid(), 0);
}

TEST_F(TestPanelButtons, ADirectVideoThatShowsReportsNoError) {
    panel->AdmobVideo();
    EXPECT_EQ(video->shows, 1);
    EXPECT_TRUE(SDKManager::IsAdShowing);
    for (const auto& e : outbox.Read("product"))
        EXPECT_EQ(e["name"].get<std::string>().rfind("all_try_catch_erros", 0), std::string::npos) << e.dump();
}

}  // namespace
}  // namespace AdmobTest
