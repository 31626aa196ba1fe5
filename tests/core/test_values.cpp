/*
 * Checks the defaults that settings take in an empty store, the numbers that switches are saved
 * as, and how odd stored numbers are read back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/Values.h"
#include "engine/Store.h"

namespace {

class ValuesTest : public ::testing::Test {
  protected:
    // The store is shared by the whole process, so it is replaced before and after each test.
    void SetUp() override { eng::Store::setShared(std::make_unique<eng::Store>()); }
    void TearDown() override { eng::Store::setShared(std::make_unique<eng::Store>()); }
};

TEST_F(ValuesTest, FreshInstallationDefaults) {
    EXPECT_EQ(Values::LevelGroupID(), 11);
    EXPECT_FALSE(Values::SoundStatus());
    EXPECT_TRUE(Values::VibrationStatus());
    EXPECT_FALSE(Values::BOOSTER_ACTIVE_STATUS());
    EXPECT_FALSE(Values::AdaptiveActiveStatus());
    EXPECT_FALSE(Values::Bonus3ActiveStatus());
}

TEST_F(ValuesTest, SwitchesAreStoredAsOneAndZero) {
    Values::setSoundStatus(true);
    // The fallback -9 is neither switch value, so the check passes only if the key was written.
    EXPECT_EQ(eng::Store::shared().getInt("sound", -9), 1);
    Values::setVibrationStatus(false);
    EXPECT_EQ(eng::Store::shared().getInt("vibration", -9), 0);
    EXPECT_FALSE(Values::VibrationStatus());
}

TEST_F(ValuesTest, OnlyExactlyOneReadsAsOn) {
    // A plain nonzero test would take 2 and -1 for on.
    for (int stored : {2, -1, 0}) {
        eng::Store::shared().setInt("sound", stored);
        eng::Store::shared().setInt("vibration", stored);
        EXPECT_FALSE(Values::SoundStatus()) << stored;
        EXPECT_FALSE(Values::VibrationStatus()) << stored;
        EXPECT_EQ(eng::Store::shared().getInt("sound", 0), stored) << "not corrected";
    }
}

}  // namespace
