#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/CommandLine.h"

// The phone's host application as the game sees it. On Android this is the Java bridge (an
// object of a named host class, and messages the host addresses to a receiver); on the
// desktop it is one of the stand-ins chosen with --host. Everything here runs on the main
// thread: an implementation that hears the host on another thread queues what it hears and
// hands it over in poll().
struct HostAnswer {
    std::string method;  // "GetAndroidMsg" or "CustomReward"
    std::string text;
};

// An object of a host class: takes calls of its methods with one text argument.
class HostObject {
  public:
    virtual ~HostObject() = default;
    virtual void call(const std::string& method, const std::string& argument) = 0;
};

class HostPlatform {
  public:
    virtual ~HostPlatform() = default;

    // A new object of the host class `className`, made with no arguments; null with `error`
    // set when the host or the class is not there.
    virtual std::shared_ptr<HostObject> createObject(const std::string& className,
                                                     std::string& error) = 0;
    // Once a frame: lets the host run for `realSeconds` and appends the answers that have
    // arrived since the last poll.
    virtual void poll(float realSeconds, std::vector<HostAnswer>& out) = 0;
    // False where no host application is expected at all (a desktop run with --host none).
    virtual bool hasHost() const { return true; }
    // Messages dropped because the host did not take them, and answer lines that were not
    // answers, over the run.
    virtual std::uint64_t droppedMessages() const { return 0; }
    virtual std::uint64_t badAnswerLines() const { return 0; }

    // The host of this process; without an install, none (no object can be made).
    static HostPlatform& current();
    // Replaces the host. The bridge forgets the object it made with the previous one.
    static void install(std::unique_ptr<HostPlatform> platform);
    // The stand-in for a --host mode.
    static std::unique_ptr<HostPlatform> make(eng::HostMode mode);
};

// No host: a desktop without the Android application.
class NoHostPlatform : public HostPlatform {
  public:
    std::shared_ptr<HostObject> createObject(const std::string& className,
                                             std::string& error) override;
    void poll(float, std::vector<HostAnswer>&) override {}
    bool hasHost() const override { return false; }
};
