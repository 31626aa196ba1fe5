#pragma once

namespace eng {

// The device's network reachability as the platform reports it. SDL has no query for it, so
// on the desktop the network counts as reachable unless the run says it is offline.
class Network {
  public:
    enum class Reachability {
        NotReachable,
        ReachableViaCarrierDataNetwork,
        ReachableViaLocalAreaNetwork
    };

    static Reachability internetReachability();
    static bool reachable() { return internetReachability() != Reachability::NotReachable; }
    // --offline: the platform reports no network until this is set back.
    static void setOffline(bool offline);
};

}  // namespace eng
