/*
 * Checks when the rating pop-up may appear and what each answer leaves in the store. Every
 * launch() rebuilds the scene over the same store, so the launch count and the answer carry over
 * while the request count returns to 0. The pop-up needs a second launch, a third request and no
 * stored answer.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Store.h"
#include "engine/ui/Button.h"
#include "support/GameFixture.h"
#include "ui/RateUsManager.h"

namespace {

// Launches share one store, as runs of the game share the store file.
class RateUsTest : public GameFixture {
  protected:
    void launch() {
        scene.reset();
        build();
        step();
        // The manager belongs to the new scene, so the pointer is fetched again after each launch.
        rate = game.rateUsManager;
        ASSERT_NE(rate, nullptr);
    }
    eng::Store& store() { return eng::Store::shared(); }
    bool popUpShown() const { return rate->androidPopUp->activeSelf(); }
    void request(int times) {
        for (int i = 0; i < times; ++i)
            rate->showRateUs();
    }

    RateUsManager* rate = nullptr;
};

TEST_F(RateUsTest, EveryLaunchCountsAndStoresTheCount) {
    for (int n = 1; n <= 3; ++n) {
        launch();
        EXPECT_EQ(rate->gameOpenCount(), n);
        EXPECT_EQ(rate->requestCount(), 0) << "requests do not carry over";
        EXPECT_FALSE(popUpShown());
    }
    EXPECT_EQ(store().getInt("GAME_OPEN_COUNT", 0), 3);
}

TEST_F(RateUsTest, PopUpShowsOnTheThirdRequestFromTheSecondLaunchOnce) {
    launch();
    request(5);
    EXPECT_FALSE(popUpShown()) << "never on the first launch";

    launch();
    request(2);
    EXPECT_FALSE(popUpShown());
    request(1);
    EXPECT_TRUE(popUpShown());
    EXPECT_TRUE(rate->isInShow);

    // Answer 0 stores nothing, so it is the session and not a stored answer that keeps the pop-up
    // away from the ten requests below.
    rate->rateUsClicked(0);
    request(10);
    EXPECT_FALSE(popUpShown()) << "once a session";
}

TEST_F(RateUsTest, AnswersAreStoredAndLaterStoresNothing) {
    struct Case {
        int result;
        bool stored;
        int value;
    };
    for (const Case c :
         {Case{0, false, 0}, Case{7, false, 0}, Case{1, true, 1}, Case{-1, true, -1}}) {
        SCOPED_TRACE(c.result);
        // Removes the answer of the case before, which would otherwise make hasKey() true for the
        // answers that store nothing.
        store().deleteKey("HAS_RATED");
        launch();
        // A launch alone does not show the pop-up, so it is opened by hand for the answer to
        // close.
        rate->androidPopUp->setActive(true);
        rate->isInShow = true;
        rate->rateUsClicked(c.result);
        EXPECT_FALSE(popUpShown());
        EXPECT_FALSE(rate->isInShow);
        EXPECT_EQ(store().hasKey("HAS_RATED"), c.stored);
        if (c.stored) {
            EXPECT_EQ(store().getInt("HAS_RATED", 0), c.value);
        }
    }
}

TEST_F(RateUsTest, AgreeingOpensTheStoreAddressOnlyWhenSet) {
    launch();
    // This starting text is no address, so it shows whether openUrl was called at all.
    std::string opened = "none";
    rate->openUrl = [&](const std::string& url) { opened = url; };
    rate->rateUsClicked(1);
    EXPECT_EQ(opened, "none") << "no address is set";
    rate->setAndroidUrl("market://details?id=ringshot");
    rate->rateUsClicked(1);
    EXPECT_EQ(opened, "market://details?id=ringshot");
}

TEST_F(RateUsTest, NeverShowsOnceTheAnswerIsStored) {
    for (const int answer : {1, -1}) {
        store().setInt("HAS_RATED", answer);
        // Two launches and three requests are enough to show the pop-up, so just the stored answer
        // can hold it back.
        launch();
        launch();
        request(3);
        EXPECT_FALSE(popUpShown()) << answer;
    }
}

TEST_F(RateUsTest, PopUpButtonsGiveTheirAnswers) {
    launch();
    launch();
    request(3);
    ASSERT_TRUE(popUpShown());
    // The click goes through the real button, which ties the button to its answer of -1.
    eng::GameObject* never = scene->find("RateUsNeverButton");
    ASSERT_NE(never, nullptr);
    EXPECT_TRUE(never->getComponent<eng::Button>()->click());
    EXPECT_FALSE(popUpShown());
    EXPECT_EQ(store().getInt("HAS_RATED", 0), -1);
}

}  // namespace
