/*
 * Holds the process's one advertising SDK and swaps or builds it; until an install the slot holds
 * the do-nothing back-end, so callers of current() need no null check.
 */
#include "host/AdSdk.h"

#include "host/AdManager.h"
#include "host/NoAdSdk.h"
#include "host/SimulatedAdSdk.h"
#include "host/Tracker.h"

namespace {

std::unique_ptr<AdSdk>& installed() {
    static std::unique_ptr<AdSdk> sdk = std::make_unique<NoAdSdk>();
    return sdk;
}

}  // namespace

const char* consentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::Denied:
            return "Denied";
        case ConsentStatus::DoNotTrack:
            return "DoNotTrack";
        case ConsentStatus::PotentialWhitelist:
            return "PotentialWhitelist";
        case ConsentStatus::Consented:
            return "Consented";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Unknown";
}

AdSdk& AdSdk::current() {
    return *installed();
}

void AdSdk::install(std::unique_ptr<AdSdk> sdk) {
    AdManager::forgetSdkState();
    Tracker::forget();
    // Null installs the do-nothing back-end. The assignment destroys the previous SDK, so
    // references from an earlier current() dangle.
    installed() = sdk ? std::move(sdk) : std::make_unique<NoAdSdk>();
}

std::unique_ptr<AdSdk> AdSdk::make(eng::AdsMode mode, eng::AdFault fault) {
    if (mode == eng::AdsMode::simulated)
        return std::make_unique<SimulatedAdSdk>(fault);
    return std::make_unique<NoAdSdk>();
}
