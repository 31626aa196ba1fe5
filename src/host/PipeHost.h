#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "host/HostPlatform.h"

// A host on the other end of a pipe: every message is one line on `out`; the host answers
// with lines "GetAndroidMsg TEXT" or "CustomReward TEXT" on the file descriptor `in`, read
// without blocking once a frame. Answers are outside input: a line that is not one of the two
// forms is logged and dropped.
class PipeHost : public HostPlatform {
  public:
    static constexpr std::size_t kMaxLineBytes = 4096;
    // Bytes read at most per frame, so a flooding host cannot stall the frame loop.
    static constexpr std::size_t kMaxBytesPerPoll = 64 * 1024;

    PipeHost(int in, std::ostream& out);

    std::shared_ptr<HostObject> createObject(const std::string& className,
                                             std::string& error) override;
    void poll(float realSeconds, std::vector<HostAnswer>& out) override;

    // One answer line (without its newline); nothing when the line is not well formed.
    static std::optional<HostAnswer> parseLine(std::string_view line);

  private:
    void takeLine(std::string_view line, std::vector<HostAnswer>& out);

    int in_;
    std::ostream& out_;
    std::string pending_;    // bytes after the last newline
    bool overlong_ = false;  // dropping the rest of a line that is too long
    bool closed_ = false;
    int lineNumber_ = 0;
};
