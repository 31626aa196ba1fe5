#include "engine/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace eng {

namespace {

struct LogState {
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

void emit(std::string_view prefix, std::string_view line) {
    LogState& s = state();
    if (s.echo)
        writeLine(stderr, prefix, line);
    if (s.file != nullptr)
        writeLine(s.file, prefix, line);
    s.lines.emplace_back(line);
}

}  // namespace

void Log::info(std::string_view line) {
    emit("[info] ", line);
}

void Log::error(std::string_view line) {
    emit("[error] ", line);
    state().errors.emplace_back(line);
}

void Log::expectedError(std::string_view line) {
    emit("[error] ", line);
    state().expectedErrors.emplace_back(line);
}

bool Log::openFile(const std::string& path) {
    closeFile();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        const int code = errno;
        error("cannot open log file " + path + ": " + std::strerror(code));
        return false;
    }
    state().file = file;
    return true;
}

void Log::closeFile() {
    LogState& s = state();
    if (s.file != nullptr)
        std::fclose(s.file);
    s.file = nullptr;
}

void Log::setEchoToStderr(bool echo) {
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
