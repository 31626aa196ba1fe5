#include "engine/Log.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

namespace eng {

namespace {

// Lines kept in memory. A cleared line's string goes to the spares with its storage, and the
// next line is written into it.
class KeptLines {
  public:
    // Room for `count` lines of up to `width` bytes before anything has to grow.
    void warm(std::size_t count, std::size_t width) {
        items_.reserve(count);
        spares_.reserve(count);
        while (spares_.size() < count) {
            spares_.emplace_back();
            spares_.back().reserve(width);
        }
    }
    // Lines beyond `limit` are counted, not kept; true when this line was the first so.
    bool add(std::string_view line, std::size_t limit) {
        if (items_.size() >= limit) {
            return leftOut_++ == 0;
        }
        add(line);
        return false;
    }
    void add(std::string_view line) {
        if (spares_.empty()) {
            items_.emplace_back(line);
            return;
        }
        items_.push_back(std::move(spares_.back()));
        spares_.pop_back();
        items_.back().assign(line);
    }
    void clear() {
        for (std::string& s : items_)
            spares_.push_back(std::move(s));
        items_.clear();
        leftOut_ = 0;
    }
    const std::vector<std::string>& items() const { return items_; }
    std::uint64_t leftOut() const { return leftOut_; }

  private:
    std::vector<std::string> items_;
    std::vector<std::string> spares_;
    std::uint64_t leftOut_ = 0;
};

struct LogState {
    // The game is made on a thread of its own while the window opens (main.cpp).
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool echo = true;
    bool keepLines = true;
    KeptLines errors;
    KeptLines expectedErrors;
    KeptLines lines;

    LogState() {
        errors.warm(16, 128);
        expectedErrors.warm(16, 128);
    }
};

LogState& state() {
    // Never destroyed, so logging from other static destructors stays safe.
    static LogState* s = new LogState();
    return *s;
}

void writeLine(std::FILE* out, std::string_view prefix, std::string_view line) {
    std::fwrite(prefix.data(), 1, prefix.size(), out);
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    // Flushed per line so a crash keeps everything written before it.
    std::fflush(out);
}

void writeEverywhere(LogState& s, std::string_view prefix, std::string_view line) {
    if (s.echo)
        writeLine(stderr, prefix, line);
    if (s.file != nullptr)
        writeLine(s.file, prefix, line);
}

void emit(std::string_view prefix, std::string_view line, KeptLines* kept) {
    LogState& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    writeEverywhere(s, prefix, line);
    if (s.keepLines)
        s.lines.add(line);
    if (kept && kept->add(line, Log::kMaxKeptErrors)) {
        writeEverywhere(s, "[info] ",
                        "error lines after the first " + std::to_string(Log::kMaxKeptErrors) +
                            " are counted, not kept for the run report");
    }
}

}  // namespace

void Log::info(std::string_view line) {
    emit("[info] ", line, nullptr);
}

void Log::error(std::string_view line) {
    emit("[error] ", line, &state().errors);
}

void Log::expectedError(std::string_view line) {
    emit("[error] ", line, &state().expectedErrors);
}

bool Log::openFile(const std::string& path) {
    closeFile();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        const int code = errno;
        error("cannot open log file " + path + ": " + std::strerror(code));
        return false;
    }
    const std::lock_guard<std::mutex> lock(state().mutex);
    state().file = file;
    return true;
}

void Log::closeFile() {
    LogState& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file != nullptr)
        std::fclose(s.file);
    s.file = nullptr;
}

void Log::setEchoToStderr(bool echo) {
    const std::lock_guard<std::mutex> lock(state().mutex);
    state().echo = echo;
}

void Log::setKeepLines(bool keep) {
    const std::lock_guard<std::mutex> lock(state().mutex);
    state().keepLines = keep;
}

const std::vector<std::string>& Log::errors() {
    return state().errors.items();
}

const std::vector<std::string>& Log::expectedErrors() {
    return state().expectedErrors.items();
}

std::uint64_t Log::errorsLeftOut() {
    return state().errors.leftOut();
}

std::uint64_t Log::expectedErrorsLeftOut() {
    return state().expectedErrors.leftOut();
}

const std::vector<std::string>& Log::lines() {
    return state().lines.items();
}

void Log::clearMemory() {
    const std::lock_guard<std::mutex> lock(state().mutex);
    state().errors.clear();
    state().expectedErrors.clear();
    state().lines.clear();
}

namespace {

constexpr std::size_t kMaxShown = 80;

// Where a long text is cut: before a UTF-8 continuation byte, so no character is split.
std::size_t cutPoint(std::string_view text) {
    std::size_t end = kMaxShown;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

std::string lengthNote(std::string_view text) {
    return " (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

std::string Log::cut(std::string_view text) {
    if (text.size() <= kMaxShown)
        return std::string(text);
    return std::string(text.substr(0, cutPoint(text))) + "..." + lengthNote(text);
}

std::string Log::quoted(std::string_view text) {
    if (text.size() <= kMaxShown)
        return "\"" + std::string(text) + "\"";
    return "\"" + std::string(text.substr(0, cutPoint(text))) + "...\"" + lengthNote(text);
}

}  // namespace eng
