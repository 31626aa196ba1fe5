/*
 * Owns the process's one host platform, created on first use as the hostless one, and maps each
 * host mode to its implementation. The slot is never left null, so current() can always
 * dereference it.
 */
#include "host/HostPlatform.h"

#include "host/PipeHost.h"
#include "host/SendMsgAndroidUtil.h"
#include "host/SimulatedHost.h"

namespace {

std::unique_ptr<HostPlatform>& installed() {
    static std::unique_ptr<HostPlatform> platform = std::make_unique<NoHostPlatform>();
    return platform;
}

}  // namespace

std::shared_ptr<HostObject> NoHostPlatform::createObject(const std::string& className,
                                                         std::string& error) {
    // Into the caller's string, whose room it may have kept for this.
    error.assign("no host application for class ").append(className);
    return nullptr;
}

HostPlatform& HostPlatform::current() {
    return *installed();
}

void HostPlatform::install(std::unique_ptr<HostPlatform> platform) {
    SendMsgAndroidUtil::forgetHostObject();
    // Destroys the previous platform; a reference kept from current() must be fetched again.
    installed() = platform ? std::move(platform) : std::make_unique<NoHostPlatform>();
}

std::unique_ptr<HostPlatform> HostPlatform::make(eng::HostMode mode) {
    switch (mode) {
        case eng::HostMode::pipe:
            // Descriptors 0 and 1 are standard input and output, so other text printed to standard
            // output would mix with the messages.
            return std::make_unique<PipeHost>(0, 1);
        case eng::HostMode::simulated:
            return std::make_unique<SimulatedHost>();
        case eng::HostMode::none:
            break;
    }
    return std::make_unique<NoHostPlatform>();
}
