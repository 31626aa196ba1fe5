/*
 * Runs delayed calls and coroutine sequences on game time, both addressed by owner and name. A
 * suspended sequence leaves its kind of wait and its wake value in its promise; the frame passes
 * compare these with the clock or a pass counter and resume what is due. Work added while a pass
 * walks its list goes to a pending list, so the vector being walked does not reallocate. Stopping
 * or cancelling only sets a flag, and compact() destroys flagged coroutines once no sequence code
 * is on the call stack.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <array>
#include <exception>
#include <new>
#include <unordered_set>

#include "engine/Clock.h"

namespace eng {

namespace {
// Game time is a sum of float frame times; this keeps 60 frames of 1/60 s equal to 1 s.
constexpr double kTimeEpsilon = 1e-6;

// Freed coroutine frames, kept for the next sequence of the same size class. A free frame
// holds the link to the next one. Frames larger than the classes go to the heap as usual.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 32;
struct FreeFrame {
    FreeFrame* next;
};
std::array<FreeFrame*, kFrameClasses>& freeFrames() {
    static std::array<FreeFrame*, kFrameClasses> lists{};
    return lists;
}
// Rounds up to whole grains: 1 to 64 bytes give class 1, 65 gives 2 and 1984 gives 31. 1985 gives
// 32, which is past the last list, so such a frame uses the heap.
std::size_t frameClass(std::size_t size) {
    return (size + kFrameGrain - 1) / kFrameGrain;
}
}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
    const std::size_t c = frameClass(size);
    if (c >= kFrameClasses)
        return ::operator new(size);
    FreeFrame*& head = freeFrames()[c];
    if (head) {
        FreeFrame* f = head;
        head = f->next;
        return f;
    }
    // Takes the full class size, so the block fits any later frame of its class: a frame of 100
    // bytes is class 2 and gets 128.
    return ::operator new(c* kFrameGrain);
}

// Works out the class from the same size as operator new did; the two must agree, or a block would
// be reused for a frame it cannot hold. Listed blocks stay with the program and are not returned
// to the heap.
void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = frameClass(size);
    if (c >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = freeFrames()[c];
    freeFrames()[c] = f;
}

void Sequence::promise_type::unhandled_exception() noexcept {
    std::terminate();
}

const std::string* Scheduler::intern(std::string_view name) {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    // Set nodes keep their address when the table grows and no name is removed, so the pointers
    // held by Call and Running stay valid.
    static std::unordered_set<std::string, Hash, std::equal_to<>> names;
    auto it = names.find(name);
    if (it == names.end())
        it = names.emplace(name).first;
    return &*it;
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_)
            handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_)
        handle_.destroy();
}

void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Sequence::Wait::Seconds;
    p.resumeAt = p.scheduler->clock().time() + static_cast<double>(seconds);
}

void WaitNextFrame::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Sequence::Wait::NextFrame;
    p.waitFrame = p.scheduler->clock().frameCount();
}

// Stores the number of the coming pass. With the counter at 7 a wait stores 7 and pass 7 resumes
// it; a wait begun during that pass stores 8, as the counter has already moved on, and so lasts
// until the next frame.
void WaitEndOfFrame::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Sequence::Wait::EndOfFrame;
    p.waitFrame = p.scheduler->endOfFramePass();
}

Scheduler::Scheduler(Clock& clock) : clock_(clock) {
    calls_.reserve(32);
    pendingCalls_.reserve(32);
    running_.reserve(32);
    pendingRunning_.reserve(32);
}

Scheduler::~Scheduler() {
    clear();
}

void Scheduler::invoke(const void* owner, std::string_view name, float delay,
                       std::function<void()> fn) {
    Call call{owner, intern(name), clock_.time() + static_cast<double>(delay), std::move(fn)};
    if (inCalls_) {
        pendingCalls_.push_back(std::move(call));
    } else {
        calls_.push_back(std::move(call));
    }
}

void Scheduler::cancelInvoke(const void* owner, std::string_view name) {
    for (auto* list : {&calls_, &pendingCalls_}) {
        for (Call& c : *list) {
            if (c.owner == owner && *c.name == name)
                c.cancelled = true;
        }
    }
}

bool Scheduler::isInvoking(const void* owner, std::string_view name) const {
    for (const auto* list : {&calls_, &pendingCalls_}) {
        for (const Call& c : *list) {
            if (!c.cancelled && c.owner == owner && *c.name == name)
                return true;
        }
    }
    return false;
}

// Due calls run in the order they were added, not by due time. A call made by one of them is
// pending until the pass ends, so even with no delay it runs in the next pass at the earliest.
void Scheduler::runDueCalls() {
    inCalls_ = true;
    const double now = clock_.time() + kTimeEpsilon;
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        if (calls_[i].cancelled || calls_[i].dueAt > now)
            continue;
        // Flagged before it runs, so isInvoking() is already false inside the callback. The
        // function is moved out first because the callback may call clear(), which empties calls_
        // under this loop.
        calls_[i].cancelled = true;
        std::function<void()> fn = std::move(calls_[i].fn);
        if (fn)
            fn();
    }
    inCalls_ = false;
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
    for (Call& c : pendingCalls_)
        calls_.push_back(std::move(c));
    pendingCalls_.clear();
}

// Takes over the coroutine and runs it to its first wait. One that finishes without waiting is
// destroyed here and is not listed.
void Scheduler::startSequence(const void* owner, std::string_view name, Sequence sequence) {
    Sequence::Handle h = sequence.release();
    if (!h)
        return;
    h.promise().scheduler = this;
    Running r{owner, intern(name), h};
    // While this count is above zero compact() does nothing, so a stop or forget made by the
    // sequence body cannot destroy a coroutine that is still executing.
    ++executing_;
    h.resume();
    --executing_;
    if (h.done()) {
        h.destroy();
        return;
    }
    if (iterating_ > 0) {
        pendingRunning_.push_back(std::move(r));
    } else {
        running_.push_back(std::move(r));
    }
}

void Scheduler::stopSequence(const void* owner, std::string_view name) {
    for (auto* list : {&running_, &pendingRunning_}) {
        for (Running& r : *list) {
            if (r.owner == owner && *r.name == name)
                r.stopped = true;
        }
    }
    compact();
}

bool Scheduler::isRunning(const void* owner, std::string_view name) const {
    for (const auto* list : {&running_, &pendingRunning_}) {
        for (const Running& r : *list) {
            if (!r.stopped && r.owner == owner && *r.name == name)
                return true;
        }
    }
    return false;
}

void Scheduler::forget(const void* owner) {
    for (auto* list : {&calls_, &pendingCalls_}) {
        for (Call& c : *list) {
            if (c.owner == owner)
                c.cancelled = true;
        }
    }
    for (auto* list : {&running_, &pendingRunning_}) {
        for (Running& r : *list) {
            if (r.owner == owner)
                r.stopped = true;
        }
    }
    compact();
}

void Scheduler::clear() {
    calls_.clear();
    pendingCalls_.clear();
    for (auto* list : {&running_, &pendingRunning_}) {
        for (Running& r : *list)
            r.stopped = true;
    }
    compact();
}

// The reference stays valid across the resume: the passes raise iterating_ first, so sequences
// started by the body go to pendingRunning_ and running_ does not grow.
void Scheduler::resume(Running& r) {
    Sequence::Handle h = r.handle;
    h.promise().wait = Sequence::Wait::None;
    ++executing_;
    h.resume();
    --executing_;
    if (h.done())
        r.stopped = true;
}

void Scheduler::runSequences() {
    ++iterating_;
    const double now = clock_.time() + kTimeEpsilon;
    const int frame = clock_.frameCount();
    for (std::size_t i = 0; i < running_.size(); ++i) {
        if (running_[i].stopped)
            continue;
        const auto& p = running_[i].handle.promise();
        // A wait for the next frame begun in frame 10 is due from frame 11. Each entry is visited
        // once per pass, so a sequence that waits zero seconds in a loop advances one step per
        // pass.
        const bool due = (p.wait == Sequence::Wait::Seconds && p.resumeAt <= now) ||
                         (p.wait == Sequence::Wait::NextFrame && frame > p.waitFrame);
        if (due)
            resume(running_[i]);
    }
    --iterating_;
    compact();
}

void Scheduler::runEndOfFrame() {
    ++iterating_;
    const int pass = endOfFramePass_++;
    for (std::size_t i = 0; i < running_.size(); ++i) {
        if (running_[i].stopped)
            continue;
        const auto& p = running_[i].handle.promise();
        if (p.wait == Sequence::Wait::EndOfFrame && p.waitFrame <= pass)
            resume(running_[i]);
    }
    --iterating_;
    compact();
}

void Scheduler::compact() {
    // A stopped coroutine may still be on the call stack; destroy it only from the top.
    if (iterating_ > 0 || executing_ > 0)
        return;
    for (Running& r : running_) {
        if (r.stopped && r.handle) {
            r.handle.destroy();
            r.handle = nullptr;
        }
    }
    std::erase_if(running_, [](const Running& r) { return !r.handle; });
    // Sequences started during a pass join the list here; one stopped before it could join is
    // destroyed instead.
    for (Running& r : pendingRunning_) {
        if (r.stopped) {
            r.handle.destroy();
        } else {
            running_.push_back(std::move(r));
        }
    }
    pendingRunning_.clear();
}

}  // namespace eng
