/*
 * Checks that a preference reads back only as the kind it was stored as, otherwise yielding the
 * caller's default; the store is a local, so it is detached last.
 */
#include <gtest/gtest.h>

#include "platform/engine/Prefs.h"

namespace {

using namespace Engine;

TEST(PlayerPrefsFacade, DefaultsAndKinds) {
    MemoryPrefsStore store;
    PlayerPrefs::SetStore(&store);
    EXPECT_EQ(PlayerPrefs::GetInt("Gold", 100), 100);
    EXPECT_FALSE(PlayerPrefs::HasKey("Gold"));
    PlayerPrefs::SetInt("Gold", 5);
    PlayerPrefs::SetString("Name", "x");
    EXPECT_EQ(PlayerPrefs::GetInt("Gold", 100), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("Name", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("Gold", "none"), "none");
    PlayerPrefs::SetStore(nullptr);
}

}  // namespace
