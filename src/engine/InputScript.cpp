/*
 * Turns the text of an input script into time-ordered events and replays them. load() reads the
 * file and hands it to parse(), which cuts it into lines, has parseLine() check each event and
 * stops at the first bad line with a message naming file and line. An InputScriptPlayer holds such
 * a sorted list, and its dueUntil() passes on the events whose time has come, in order and once
 * each. Pointer, key and focus events go to Input, while clicks and tune operations go to
 * callbacks.
 */
#include "engine/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/InputFile.h"
#include "engine/Log.h"

namespace eng {

namespace {

// Scripts are judged frame by frame on accumulated time; this keeps an event written at
// exactly 1.0 from slipping a frame when sixty steps of 1/60 add up to 0.9999999.
constexpr double kTimeSlack = 1e-6;
// The longest run the command line allows; a later event could never be reached.
constexpr double kMaxEventTime = 86400.0;

// Carriage return counts as space, so trimming also removes what is left of the line ends in a
// file written with CRLF.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// The words are views into `s`, not copies; parseLine() uses their positions to find where the
// rest of a line begins.
std::vector<std::string_view> splitWords(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isSpace(s[i]))
            ++i;
        const std::size_t start = i;
        while (i < s.size() && !isSpace(s[i]))
            ++i;
        if (i > start)
            words.push_back(s.substr(start, i - start));
    }
    return words;
}

template <class T>
std::optional<T> parseFinite(std::string_view s) {
    T value{};
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, value);
    // The whole word must be a number, so `1.5x` fails at the `x`. from_chars also reads `inf` and
    // `nan`, which the finite check turns away.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string quoted(std::string_view s) {
    return Log::quoted(s);
}

// Parses one non-blank, non-comment line; returns what is wrong, empty when it is good.
std::string parseLine(std::string_view line, InputEvent& event) {
    const std::vector<std::string_view> words = splitWords(line);
    const std::string got = ", got " + quoted(line);
    if (words.size() < 2) {
        return "expected \"T down X Y\", \"T move X Y\", \"T up\", \"T key backspace\" or "
               "\"T click NAME\"" +
               got;
    }
    const std::optional<double> time = parseFinite<double>(words[0]);
    if (!time || *time < 0.0) {
        return "bad time " + quoted(words[0]) + " (expected a non-negative number of seconds)" +
               " in " + quoted(line);
    }
    if (*time > kMaxEventTime)
        return "bad time " + quoted(words[0]) + " (at most 86400 seconds) in " + quoted(line);
    event.time = *time;
    const std::string_view kind = words[1];
    if (kind == "down" || kind == "move") {
        if (words.size() != 4)
            return "expected \"T " + std::string(kind) + " X Y\"" + got;
        const std::optional<float> x = parseFinite<float>(words[2]);
        const std::optional<float> y = parseFinite<float>(words[3]);
        if (!x || !y) {
            return "bad coordinate " + quoted(!x ? words[2] : words[3]) + " in " + quoted(line);
        }
        event.kind = kind == "down" ? InputEvent::Kind::down : InputEvent::Kind::move;
        event.x = *x;
        event.y = *y;
    } else if (kind == "up") {
        if (words.size() != 2)
            return "expected \"T up\"" + got;
        event.kind = InputEvent::Kind::up;
    } else if (kind == "key") {
        if (words.size() != 3)
            return "expected \"T key backspace\", \"T key escape\" or \"T key p\"" + got;
        if (words[2] == "backspace") {
            event.kind = InputEvent::Kind::keyBackspace;
        } else if (words[2] == "escape") {
            event.kind = InputEvent::Kind::keyEscape;
        } else if (words[2] == "p") {
            event.kind = InputEvent::Kind::keyP;
        } else {
            return "unknown key " + quoted(words[2]) + " (expected backspace, escape or p) in " +
                   quoted(line);
        }
    } else if (kind == "focus") {
        if (words.size() != 3 || (words[2] != "lost" && words[2] != "gained"))
            return "expected \"T focus lost\" or \"T focus gained\"" + got;
        event.kind =
            words[2] == "lost" ? InputEvent::Kind::focusLost : InputEvent::Kind::focusGained;
    } else if (kind == "click") {
        if (words.size() < 3)
            return "expected \"T click NAME\"" + got;
        // The name is the rest of the line, so names with spaces work.
        const char* lineEnd = line.data() + line.size();
        event.kind = InputEvent::Kind::click;
        // Taken from the start of the third word to the line's end: `2 click Play Again` gives
        // `Play Again`, with inner spaces kept as written.
        event.name = std::string(trim(std::string_view(
            words[2].data(), static_cast<std::size_t>(lineEnd - words[2].data()))));
    } else if (kind == "tune") {
        if (words.size() < 3)
            return "expected \"T tune OPERATION [ARGS]\"" + got;
        const char* lineEnd = line.data() + line.size();
        // Arguments start right after the operation word: `3 tune speed 1 2` gives the name
        // `speed` and the args `1 2`, and without arguments the view is empty.
        const char* argsStart = words[2].data() + words[2].size();
        event.kind = InputEvent::Kind::tune;
        event.name = std::string(words[2]);
        event.args = std::string(
            trim(std::string_view(argsStart, static_cast<std::size_t>(lineEnd - argsStart))));
    } else {
        return "unknown event " + quoted(kind) +
               " (expected down, move, up, key, click, focus or tune) in " + quoted(line);
    }
    return {};
}

}  // namespace

InputScript::Result InputScript::parse(std::string_view text, const std::string& fileName) {
    Result result;
    // Some editors put a UTF-8 byte order mark at the start; left in, it would become part of the
    // first word and spoil its time.
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.substr(0, bom.size()) == bom)
        text.remove_prefix(bom.size());
    int lineNumber = 0;
    while (!text.empty()) {
        // Without a final newline find() returns npos, and the clamp ends the last line with the
        // text. The removal below is clamped too: for a last line `ab`, 2 characters are removed,
        // not 3.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = trim(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        // Counted before blank and comment lines are skipped, so the number matches the one an
        // editor shows.
        ++lineNumber;
        // Since the line is trimmed, an indented # also starts a comment. After an event it does
        // not, so `1 up # x` is an error.
        if (line.empty() || line.front() == '#')
            continue;
        InputEvent event;
        event.line = lineNumber;
        std::string what;
        if (result.events.size() >= kMaxEvents)
            what = "more than " + std::to_string(kMaxEvents) +
                   " events; a script holds at most that many";
        else
            what = parseLine(line, event);
        if (!what.empty()) {
            // All or nothing: the events read before the bad line are dropped too.
            result.events.clear();
            result.error = fileName + ":" + std::to_string(lineNumber) + ": " + what;
            return result;
        }
        result.events.push_back(std::move(event));
    }
    // Lines may be written in any time order. The stable sort keeps a down ahead of an up of the
    // same time when they were written that way.
    std::stable_sort(result.events.begin(), result.events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
    return result;
}

InputScript::Result InputScript::load(const std::string& path) {
    Result result;
    std::string text;
    std::string why;
    if (!InputFile::read(path, kMaxFileBytes, text, why)) {
        result.error = path + ": cannot read the input script: " + why;
        return result;
    }
    return parse(text, path);
}

InputScriptPlayer::InputScriptPlayer(std::vector<InputEvent> events) : events_(std::move(events)) {}

std::size_t InputScriptPlayer::dueUntil(double now, Input& input, const ClickFn& clickFn) {
    std::size_t delivered = 0;
    // Relies on events_ being sorted by time: the first event still in the future ends the loop.
    // One long frame may deliver several events; from a free pointer, a down and an up in the same
    // call leave both the pressed and the released flag set in Input, with the pointer no longer
    // held.
    while (next_ < events_.size() && events_[next_].time <= now + kTimeSlack) {
        deliver(events_[next_], input, clickFn);
        ++next_;
        ++delivered;
    }
    return delivered;
}

void InputScriptPlayer::deliver(const InputEvent& event, Input& input,
                                const ClickFn& clickFn) const {
    switch (event.kind) {
        case InputEvent::Kind::down:
            input.pointerDown(event.x, event.y);
            break;
        case InputEvent::Kind::move:
            input.pointerMove(event.x, event.y);
            break;
        case InputEvent::Kind::up:
            input.pointerUp();
            break;
        case InputEvent::Kind::keyBackspace:
            input.keyBackspace();
            break;
        case InputEvent::Kind::click:
            // A click goes to the callback by object name and does not move or press the pointer
            // here. Calling an empty std::function would throw, so without a callback the click is
            // dropped, though dueUntil() still counts it as delivered.
            if (clickFn)
                clickFn(event.name);
            break;
        case InputEvent::Kind::tune:
            if (tuneFn_)
                tuneFn_(event.name, event.args);
            break;
        case InputEvent::Kind::keyEscape:
            input.keyPress(Input::Key::escape);
            break;
        case InputEvent::Kind::keyP:
            input.keyPress(Input::Key::p);
            break;
        case InputEvent::Kind::focusLost:
            input.focusChanged(false);
            break;
        case InputEvent::Kind::focusGained:
            input.focusChanged(true);
            break;
    }
}

}  // namespace eng
