#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"

// Counts launches and rate requests, shows the rate pop-up and keeps the player's answer.
// The pop-up shows once per session, on the third request, from the second launch on,
// and never again once the player has answered for good ("HAS_RATED").
class RateUsManager : public eng::Component {
  public:
    static inline RateUsManager* instance = nullptr;

    static constexpr int kRequestsBeforePopUp = 3;
    static constexpr int kFirstLaunchWithPopUp = 2;

    eng::GameObject* androidPopUp = nullptr;
    bool isInShow = false;
    // Opens an address with the system's handler; set by the platform layer.
    std::function<void(const std::string&)> openUrl;

    void setAndroidUrl(std::string url) { androidUrl = std::move(url); }
    int gameOpenCount() const { return GAME_OPEN_COUNT; }
    int requestCount() const { return gameOverCount; }

    void showRateUs();
    void rateUsClicked(int result);

  protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    bool shouldShowPopUp() const;

    std::string androidUrl;
    int GAME_OPEN_COUNT = 0;
    int gameOverCount = 0;
    bool shownThisSession_ = false;
};
