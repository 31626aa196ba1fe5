#include "engine/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace eng {

namespace {

struct LogState {
    // The game is made on a thread of its own while the window opens (main.cpp).
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool echo = true;
    std::vector<std::string> errors;
    std::vector<std::string> expectedErrors;
    std::vector<std::string> lines;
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

void emit(std::string_view prefix, std::string_view line, std::vector<std::string>* kept) {
    LogState& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (s.echo)
        writeLine(stderr, prefix, line);
    if (s.file != nullptr)
        writeLine(s.file, prefix, line);
    s.lines.emplace_back(line);
    if (kept)
        kept->emplace_back(line);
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

const std::vector<std::string>& Log::errors() {
    return state().errors;
}

const std::vector<std::string>& Log::expectedErrors() {
    return state().expectedErrors;
}

const std::vector<std::string>& Log::lines() {
    return state().lines;
}

void Log::clearMemory() {
    const std::lock_guard<std::mutex> lock(state().mutex);
    state().errors.clear();
    state().expectedErrors.clear();
    state().lines.clear();
}

}  // namespace eng
