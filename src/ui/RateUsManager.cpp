/*
 * Keeps a stored launch count and a per-session request count, and opens the rate pop-up when both
 * fit. Each showRateUs call counts, even when nothing is shown, and rateUsClicked closes the
 * pop-up and stores a lasting answer.
 */
#include "ui/RateUsManager.h"

#include <limits>

#include "engine/Math.h"
#include "engine/Store.h"

namespace {
constexpr const char* kOpenCountKey = "GAME_OPEN_COUNT";
constexpr const char* kHasRatedKey = "HAS_RATED";
}  // namespace

void RateUsManager::awake() {
    instance = this;
}

void RateUsManager::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

void RateUsManager::start() {
    gameOverCount = 0;
    GAME_OPEN_COUNT = eng::addClamped(eng::Store::shared().getInt(kOpenCountKey, 0), 1, 1,
                                      std::numeric_limits<int>::max());
    eng::Store::shared().setInt(kOpenCountKey, GAME_OPEN_COUNT);
    if (androidPopUp)
        androidPopUp->setActive(false);
}

// The request count is tested for equality, so a third request that is turned down is not made up
// for by the fourth. The stored answer counts by its presence, so -1 blocks the pop-up just as 1
// does.
bool RateUsManager::shouldShowPopUp() const {
    return !shownThisSession_ && !eng::Store::shared().hasKey(kHasRatedKey) &&
           GAME_OPEN_COUNT >= kFirstLaunchWithPopUp && gameOverCount == kRequestsBeforePopUp;
}

void RateUsManager::showRateUs() {
    gameOverCount = gameOverCount + 1;
    if (!shouldShowPopUp() || !androidPopUp)
        return;
    shownThisSession_ = true;
    androidPopUp->setActive(true);
    isInShow = true;
}

void RateUsManager::rateUsClicked(int result) {
    if (androidPopUp)
        androidPopUp->setActive(false);
    isInShow = false;
    // Results other than 1 and -1 store nothing, which leaves the pop-up free to return in a later
    // session.
    if (result == 1) {
        eng::Store::shared().setInt(kHasRatedKey, 1);
        if (!androidUrl.empty() && openUrl)
            openUrl(androidUrl);
    } else if (result == -1) {
        eng::Store::shared().setInt(kHasRatedKey, -1);
    }
}
