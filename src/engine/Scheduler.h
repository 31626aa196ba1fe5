#pragma once

#include <coroutine>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Clock;
class Scheduler;

// A timed sequence: a coroutine that waits in game seconds, for the next frame or for the
// end of the frame. Start it with Scheduler::startSequence under a name.
class Sequence {
  public:
    enum class Wait { None, Seconds, NextFrame, EndOfFrame };

    struct promise_type {
        // Frames are recycled by size, so starting a sequence in play does not allocate.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Wait wait = Wait::None;
        double resumeAt = 0.0;  // game time, for Wait::Seconds
        int waitFrame = 0;      // frame count when the wait began
        Scheduler* scheduler = nullptr;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

  private:
    Handle handle_ = nullptr;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitSeconds seconds(float s) {
    return WaitSeconds{s};
}
inline WaitNextFrame nextFrame() {
    return {};
}
inline WaitEndOfFrame endOfFrame() {
    return {};
}

// Delayed calls addressed by (owner, name) and timed sequences started and stopped by
// (owner, name). Both run on scaled game time.
class Scheduler {
  public:
    explicit Scheduler(Clock& clock);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `fn` once after `delay` seconds of game time.
    void invoke(const void* owner, std::string_view name, float delay, std::function<void()> fn);
    void cancelInvoke(const void* owner, std::string_view name);
    bool isInvoking(const void* owner, std::string_view name) const;

    // Runs the sequence at once up to its first wait. A second sequence may run under the
    // same name; stopSequence stops all of them.
    void startSequence(const void* owner, std::string_view name, Sequence sequence);
    void stopSequence(const void* owner, std::string_view name);
    bool isRunning(const void* owner, std::string_view name) const;

    // Cancels every call and sequence of an owner (used when it is destroyed).
    void forget(const void* owner);
    void clear();

    // Frame phases.
    void runDueCalls();
    void runSequences();
    void runEndOfFrame();

    const Clock& clock() const { return clock_; }
    int endOfFramePass() const { return endOfFramePass_; }

  private:
    // Names are interned: the same few recur, and a copy of a long one would allocate.
    static const std::string* intern(std::string_view name);

    struct Call {
        const void* owner;
        const std::string* name;
        double dueAt;
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct Running {
        const void* owner;
        const std::string* name;
        Sequence::Handle handle;
        bool stopped = false;
    };

    void resume(Running& r);
    void compact();

    Clock& clock_;
    std::vector<Call> calls_;
    std::vector<Call> pendingCalls_;  // added while calls run
    std::vector<Running> running_;
    std::vector<Running> pendingRunning_;
    bool inCalls_ = false;
    int iterating_ = 0;
    int executing_ = 0;
    int endOfFramePass_ = 0;
};

}  // namespace eng
