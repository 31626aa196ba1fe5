#pragma once

#include <string>
#include <vector>

// The attribution events of rewarded videos. An event record carries its 6-character event
// token and no receipt; the records go to the log and the run report, to no outside service.
class Tracker {
  public:
    static constexpr const char* kRewardedVideoShownToken = "pe2zus";
    static constexpr const char* kRewardedVideoClickedToken = "dy5lgo";

    struct AttributionEvent {
        std::string eventToken;
    };

    static void TrackRewardedVideoShown();
    static void TrackRewardedVideoClicked();

    // The tokens of every event formed since the SDK was installed, in order.
    static const std::vector<std::string>& trackedEvents();
    static void forget();

  private:
    static void track(const AttributionEvent& event);
};
