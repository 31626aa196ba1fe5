#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/HostPlatform.h"

class PipeOutbox;

// A host on the other end of a pipe: every message is one line on the file descriptor `out`;
// the host answers with lines "GetAndroidMsg TEXT" or "CustomReward TEXT" on the file
// descriptor `in`, read without blocking once a frame. Answers are outside input: a line that
// is not one of the two forms is logged (the first kMaxBadLinesLogged of them) and dropped.
// Writing never waits for the host: lines wait in a queue of at most kMaxQueuedBytes, written
// as the pipe takes them, and a line that does not fit is dropped and counted.
class PipeHost : public HostPlatform {
  public:
    static constexpr std::size_t kMaxLineBytes = 4096;
    // Bytes read at most per frame, so a flooding host cannot stall the frame loop.
    static constexpr std::size_t kMaxBytesPerPoll = 64 * 1024;
    // Bytes of messages that may wait for a host that does not read.
    static constexpr std::size_t kMaxQueuedBytes = 64 * 1024;
    // Bad answer lines logged one by one; later ones are only counted.
    static constexpr std::uint64_t kMaxBadLinesLogged = 20;

    PipeHost(int in, int out);
    ~PipeHost() override;

    std::shared_ptr<HostObject> createObject(const std::string& className,
                                             std::string& error) override;
    void poll(float realSeconds, std::vector<HostAnswer>& out) override;
    std::uint64_t droppedMessages() const override;
    std::uint64_t badAnswerLines() const override { return badLines_; }

    // One answer line (without its newline); nothing when the line is not well formed.
    static std::optional<HostAnswer> parseLine(std::string_view line);

  private:
    void takeLine(std::string_view line, std::vector<HostAnswer>& out);
    void badLine(const std::string& what);

    int in_;
    std::shared_ptr<PipeOutbox> outbox_;
    std::string pending_;    // bytes after the last newline
    bool overlong_ = false;  // dropping the rest of a line that is too long
    bool closed_ = false;
    std::uint64_t lineNumber_ = 0;
    std::uint64_t badLines_ = 0;
};
