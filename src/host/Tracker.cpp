/*
 * Sends both public calls through track(), which appends the token to one list shared by the whole
 * program and logs it. trackedEvents() returns that list by reference, so forget() also empties
 * what a caller holds.
 */
#include "host/Tracker.h"

#include "engine/Log.h"

namespace {

std::vector<std::string>& tracked() {
    static std::vector<std::string> tokens;
    return tokens;
}

}  // namespace

void Tracker::TrackRewardedVideoShown() {
    track(AttributionEvent{kRewardedVideoShownToken});
}

void Tracker::TrackRewardedVideoClicked() {
    track(AttributionEvent{kRewardedVideoClickedToken});
}

void Tracker::track(const AttributionEvent& event) {
    tracked().push_back(event.eventToken);
    eng::Log::info("tracking: event " + event.eventToken);
}

const std::vector<std::string>& Tracker::trackedEvents() {
    return tracked();
}

void Tracker::forget() {
    tracked().clear();
}
