#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Input.h"

namespace eng {

// One line of an input script: game time in seconds, then what happens.
struct InputEvent {
    enum class Kind {
        down,
        move,
        up,
        keyBackspace,
        click,
        keyEscape,
        keyP,
        focusLost,
        focusGained,
        tune
    };

    double time = 0.0;
    Kind kind = Kind::down;
    float x = 0.0f;  // pixels, y from the bottom edge (down and move)
    float y = 0.0f;
    std::string name;  // the button's object name (click), the operation's name (tune)
    std::string args;  // the rest of a tune line, trimmed; empty when there is none
    int line = 0;      // line number in the script, from 1
};

// Reads an input script: one event a line (`T down X Y`, `T move X Y`, `T up`,
// `T key backspace`, `T click NAME`, `T key escape`, `T key p`, `T focus lost`,
// `T focus gained`, `T tune OPERATION [ARGS]`); blank lines and lines starting with # are
// skipped. What a tune line means is the app's business.
class InputScript {
  public:
    // A longer file is refused unread, as is anything but a regular file.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;
    // Events a script may hold (about 100 bytes each in memory); one more is a bad line.
    static constexpr std::size_t kMaxEvents = 1'000'000;

    struct Result {
        std::vector<InputEvent> events;  // sorted by time; equal times keep their line order
        std::string error;  // "file:line: what is wrong"; empty when the script is good
        bool ok() const { return error.empty(); }
    };

    // `fileName` only names the script in error messages.
    static Result parse(std::string_view text, const std::string& fileName);
    static Result load(const std::string& path);
};

// Hands the due events of a script to the input, frame by frame. Call dueUntil() once per
// frame after Input::beginFrame().
class InputScriptPlayer {
  public:
    using ClickFn = std::function<void(const std::string&)>;
    using TuneFn = std::function<void(const std::string& operation, const std::string& args)>;

    InputScriptPlayer() = default;
    explicit InputScriptPlayer(std::vector<InputEvent> events);

    // Delivers every event not yet delivered whose time is <= now; returns how many.
    std::size_t dueUntil(double now, Input& input, const ClickFn& clickFn);
    // Where tune lines go; without a handler they are dropped.
    void setTuneHandler(TuneFn tuneFn) { tuneFn_ = std::move(tuneFn); }
    bool finished() const { return next_ >= events_.size(); }
    const std::vector<InputEvent>& events() const { return events_; }

  private:
    void deliver(const InputEvent& event, Input& input, const ClickFn& clickFn) const;

    std::vector<InputEvent> events_;
    std::size_t next_ = 0;
    TuneFn tuneFn_;
};

}  // namespace eng
