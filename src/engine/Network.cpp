/*
 * Answers reachability from one process-wide flag: local network while it is false, which it is at
 * start, otherwise not reachable.
 */
#include "engine/Network.h"

namespace eng {

namespace {

bool& offlineFlag() {
    static bool offline = false;
    return offline;
}

}  // namespace

Network::Reachability Network::internetReachability() {
    return offlineFlag() ? Reachability::NotReachable : Reachability::ReachableViaLocalAreaNetwork;
}

void Network::setOffline(bool offline) {
    offlineFlag() = offline;
}

}  // namespace eng
