// Routines: C++20 coroutines owned by a component, resumed by the engine at fixed points of a frame.
//
//   kv::Routine Blink(Light& l) {
//       for (;;) { l.toggle(); co_await kv::WaitSeconds{0.5f}; }
//   }
//   startRoutine(Blink(light));
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/core/coroutine_support.h"

namespace kv {

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, ScaledSeconds, RealSeconds, Until };

using RoutineId = uint64_t;

class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0.0;
        std::function<bool()> until;

        // Routine frames come from recycled blocks, so starting routines at steady state
        // (one per laid tile, per lane change) does not touch the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    // Makes sure at least `count` recycled frames wait in the size class of `frameBytes`, so a later
    // burst of routines (coins flying to a magnet) takes them instead of the heap.
    static void reserveFrames(std::size_t frameBytes, int count);
    // Recycled frames waiting in the size class of `frameBytes`; 0 for frames too big to recycle.
    static int spareFrames(std::size_t frameBytes);

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }

  private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = kind;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes after the frame ticks of the next frame.
struct NextFrame {
    detail::WaitAwaiter operator co_await() const noexcept { return {WaitKind::NextFrame}; }
};
// Resumes at the end of the current frame, after the GUI passes.
struct EndOfFrame {
    detail::WaitAwaiter operator co_await() const noexcept { return {WaitKind::EndOfFrame}; }
};
// Resumes after the frame ticks of the frame in which this many seconds of scaled time have passed.
struct WaitSeconds {
    float seconds;
    detail::WaitAwaiter operator co_await() const noexcept { return {WaitKind::ScaledSeconds, seconds}; }
};
// The same in real time: keeps counting while the time scale is 0.
struct WaitRealSeconds {
    float seconds;
    detail::WaitAwaiter operator co_await() const noexcept { return {WaitKind::RealSeconds, seconds}; }
};
// Resumes after the frame ticks of the first frame in which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
    struct Awaiter {
        std::function<bool()> condition;
        bool await_ready() const { return condition(); }
        void await_suspend(Routine::Handle h) {
            h.promise().wait = WaitKind::Until;
            h.promise().until = std::move(condition);
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return {std::move(condition)}; }
};

}  // namespace kv
