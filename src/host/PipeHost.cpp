#include "host/PipeHost.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ostream>

#include "engine/Log.h"
#include "host/SendMsgAndroidUtil.h"

namespace {

class PipeHostObject : public HostObject {
  public:
    explicit PipeHostObject(std::ostream& out) : out_(out) {}

    void call(const std::string& method, const std::string& argument) override {
        if (method != SendMsgAndroidUtil::methodNameStr) {
            eng::Log::error("host pipe: the host class has no method " + method);
            return;
        }
        // One message a line: a line break inside a message would split it in two.
        std::string line = argument;
        for (char& c : line) {
            if (c == '\n' || c == '\r')
                c = ' ';
        }
        if (!out_)
            return;
        out_ << line << '\n';
        out_.flush();
        if (!out_)
            eng::Log::error("host pipe: the host has closed its end; messages are no longer sent");
    }

  private:
    std::ostream& out_;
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

PipeHost::PipeHost(int in, std::ostream& out) : in_(in), out_(out) {
    // A host that closes its end must not take the game down with it.
    std::signal(SIGPIPE, SIG_IGN);
}

std::shared_ptr<HostObject> PipeHost::createObject(const std::string& className,
                                                   std::string& error) {
    if (className != SendMsgAndroidUtil::JavaClassStr) {
        error = "host pipe: no host class " + className;
        return nullptr;
    }
    return std::make_shared<PipeHostObject>(out_);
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
    eng::Log::error("host pipe: bad line " + std::to_string(lineNumber_) + ": " + shown(line));
}

void PipeHost::poll(float, std::vector<HostAnswer>& out) {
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
                    eng::Log::error("host pipe: line " + std::to_string(lineNumber_) +
                                    " is longer than " + std::to_string(kMaxLineBytes) +
                                    " bytes; dropped");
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
