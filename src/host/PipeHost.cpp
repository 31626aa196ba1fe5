#include "host/PipeHost.h"

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "engine/Log.h"
#include "host/SendMsgAndroidUtil.h"

// Lines on their way to the host. Nothing here waits: a write goes only as far as the pipe
// takes it at once, and the rest waits, within kMaxQueuedBytes, for the next frame.
class PipeOutbox {
  public:
    explicit PipeOutbox(int fd) : fd_(fd) { queue_.reserve(PipeHost::kMaxQueuedBytes); }

    void send(std::string_view line) {
        if (closed_)
            return;
        flush();
        if (queue_.size() + line.size() + 1 > PipeHost::kMaxQueuedBytes) {
            if (dropped_++ == 0)
                eng::Log::error(
                    "host pipe: the host does not read its messages; lines that "
                    "do not fit in the " +
                    std::to_string(PipeHost::kMaxQueuedBytes / 1024) +
                    " KiB waiting for it are dropped");
            return;
        }
        queue_.append(line);
        queue_.push_back('\n');
        flush();
    }

    // Writes what the host takes now.
    void flush() {
        while (!closed_ && !queue_.empty()) {
            pollfd p{fd_, POLLOUT, 0};
            const int ready = ::poll(&p, 1, 0);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return;
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
                close();
                return;
            }
            // At most PIPE_BUF bytes: a pipe that polls writable takes that many at once.
            const std::size_t n = std::min<std::size_t>(queue_.size(), PIPE_BUF);
            const ssize_t written = ::write(fd_, queue_.data(), n);
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            if (written <= 0) {
                close();
                return;
            }
            queue_.erase(0, static_cast<std::size_t>(written));
        }
    }

    // Lines dropped: those that found the queue full, and those still waiting.
    std::uint64_t dropped() const {
        return dropped_ +
               static_cast<std::uint64_t>(std::count(queue_.begin(), queue_.end(), '\n'));
    }

  private:
    void close() {
        closed_ = true;
        queue_.clear();
        eng::Log::error("host pipe: the host has closed its end; messages are no longer sent");
    }

    int fd_;
    std::string queue_;
    std::uint64_t dropped_ = 0;
    bool closed_ = false;
};

namespace {

class PipeHostObject : public HostObject {
  public:
    explicit PipeHostObject(std::shared_ptr<PipeOutbox> outbox) : outbox_(std::move(outbox)) {}

    void call(const std::string& method, const std::string& argument) override {
        if (method != SendMsgAndroidUtil::methodNameStr) {
            eng::Log::error("host pipe: the host class has no method " + method);
            return;
        }
        // One message a line: a line break inside a message would split it in two.
        line_.assign(argument);
        for (char& c : line_) {
            if (c == '\n' || c == '\r')
                c = ' ';
        }
        outbox_->send(line_);
    }

  private:
    std::shared_ptr<PipeOutbox> outbox_;
    std::string line_;
};

bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        unsigned int cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07u;
        } else {
            return false;
        }
        if (i + extra >= s.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        const unsigned int minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// The line as it may go into the log: short, printable.
std::string shown(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size() && out.size() < 80; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 || c == 0x7F || c >= 0x80) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (out.size() >= 80)
        out += "...";
    return out;
}

}  // namespace

PipeHost::PipeHost(int in, int out) : in_(in), outbox_(std::make_shared<PipeOutbox>(out)) {
    // A host that closes its end must not take the game down with it.
    std::signal(SIGPIPE, SIG_IGN);
}

PipeHost::~PipeHost() {
    // A last chance for lines still waiting; whatever the host does not take now is lost.
    outbox_->flush();
}

std::uint64_t PipeHost::droppedMessages() const {
    return outbox_->dropped();
}

std::shared_ptr<HostObject> PipeHost::createObject(const std::string& className,
                                                   std::string& error) {
    if (className != SendMsgAndroidUtil::JavaClassStr) {
        error = "host pipe: no host class " + className;
        return nullptr;
    }
    return std::make_shared<PipeHostObject>(outbox_);
}

std::optional<HostAnswer> PipeHost::parseLine(std::string_view line) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    const std::string_view method = line.substr(0, space);
    const std::string_view text = line.substr(space + 1);
    if (method != "GetAndroidMsg" && method != "CustomReward")
        return std::nullopt;
    if (text.empty() || !validUtf8(text))
        return std::nullopt;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F)
            return std::nullopt;
    }
    return HostAnswer{std::string(method), std::string(text)};
}

void PipeHost::takeLine(std::string_view line, std::vector<HostAnswer>& out) {
    ++lineNumber_;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.empty())
        return;
    if (std::optional<HostAnswer> answer = parseLine(line)) {
        out.push_back(std::move(*answer));
        return;
    }
    badLine("bad line " + std::to_string(lineNumber_) + ": " + shown(line));
}

void PipeHost::badLine(const std::string& what) {
    // A host sending junk without end must not fill the log and the report.
    ++badLines_;
    if (badLines_ <= kMaxBadLinesLogged)
        eng::Log::error("host pipe: " + what);
    if (badLines_ == kMaxBadLinesLogged)
        eng::Log::error("host pipe: later bad lines are counted, not logged");
}

void PipeHost::poll(float, std::vector<HostAnswer>& out) {
    outbox_->flush();
    std::size_t budget = kMaxBytesPerPoll;
    char chunk[4096];
    while (!closed_ && budget > 0) {
        pollfd p{in_, POLLIN, 0};
        const int ready = ::poll(&p, 1, 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0)
            return;
        if (p.revents & POLLNVAL) {
            closed_ = true;
            return;
        }
        const ssize_t n = ::read(in_, chunk, std::min(sizeof chunk, budget));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // End of input or a broken pipe: the host has gone quiet for good.
            closed_ = true;
            break;
        }
        budget -= static_cast<std::size_t>(n);
        for (ssize_t i = 0; i < n; ++i) {
            const char c = chunk[i];
            if (c == '\n') {
                if (overlong_) {
                    overlong_ = false;
                    pending_.clear();
                    continue;
                }
                takeLine(pending_, out);
                pending_.clear();
            } else if (!overlong_) {
                if (pending_.size() >= kMaxLineBytes) {
                    ++lineNumber_;
                    badLine("line " + std::to_string(lineNumber_) + " is longer than " +
                            std::to_string(kMaxLineBytes) + " bytes; dropped");
                    overlong_ = true;
                    pending_.clear();
                } else {
                    pending_.push_back(c);
                }
            }
        }
    }
    // A last line without its newline still counts once the host has closed its end.
    if (closed_ && !pending_.empty() && !overlong_) {
        takeLine(pending_, out);
        pending_.clear();
    }
}
