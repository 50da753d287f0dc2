#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

// A routine: a C++20 coroutine that a component runs over several frames with
// Component::StartCoroutine. Inside, `co_await` one of the waits below, or another Routine (which
// then runs to its end first). Main thread only.
//
//   engine::Routine Blink(Image& image) {
//       co_await engine::WaitForSeconds{0.5f};
//       image.SetEnabled(false);
//   }
//
// An exception escaping a routine is logged and ends it (and the routines awaiting it).
class Routine;

namespace detail {

enum class WaitKind : std::uint8_t {
    None,         // just started or resumed
    NextFrame,    // resume after the next frame's Update
    GameSeconds,  // resume after Update once game time passes `until`
    RealSeconds,  // resume after Update once real time passes `until`
    Condition,    // resume after Update in the first frame the condition holds
    EndOfFrame,   // resume after rendering in this frame
};

struct WaitState {
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;             // length of a timed wait
    double until = 0.0;               // filled in by the scheduler
    std::int64_t frame = 0;           // frame in which the wait began
    std::function<bool()> condition;  // for Condition

    static WaitState Of(WaitKind kind, double seconds = 0.0) {
        WaitState state;
        state.kind = kind;
        state.seconds = seconds;
        return state;
    }
};

struct RoutinePromise;
using RoutineCoroutine = std::coroutine_handle<RoutinePromise>;

struct RoutinePromise {
    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(RoutineCoroutine finished) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }

    RoutinePromise* root = this;           // the routine the scheduler runs
    RoutineCoroutine leaf;                 // on the root: innermost running routine
    std::coroutine_handle<> continuation;  // the routine awaiting this one
    WaitState wait;                        // on the root: what the leaf waits for
    std::exception_ptr exception;
};

}  // namespace detail

// Owning handle to a routine's frame until it is started or awaited. Move-only.
class Routine {
  public:
    using promise_type = detail::RoutinePromise;

    Routine() = default;
    explicit Routine(detail::RoutineCoroutine coroutine) : _coroutine(coroutine) {}
    Routine(Routine&& other) noexcept : _coroutine(other.Release()) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    [[nodiscard]] bool IsValid() const { return static_cast<bool>(_coroutine); }
    [[nodiscard]] bool IsDone() const { return !_coroutine || _coroutine.done(); }
    // Gives up ownership of the frame (the scheduler takes it).
    detail::RoutineCoroutine Release();

    // Awaiting a routine runs it as part of the awaiting one, up to its end.
    bool await_ready() const noexcept { return !_coroutine || _coroutine.done(); }
    std::coroutine_handle<> await_suspend(detail::RoutineCoroutine awaiting);
    void await_resume();

  private:
    detail::RoutineCoroutine _coroutine;
};

// Identifies a started routine; a default handle is none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    constexpr bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
// Shared by the waits: records what the innermost routine waits for on its root.
struct WaitAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
    static void Record(RoutineCoroutine coroutine, WaitState state) {
        coroutine.promise().root->wait = std::move(state);
    }
};
}  // namespace detail

// Waits `seconds` of game time (scaled; frozen while the time scale is 0).
struct WaitForSeconds : detail::WaitAwaiter {
    float seconds = 0.0f;
    explicit WaitForSeconds(float s) : seconds(s) {}
    void await_suspend(detail::RoutineCoroutine c) const {
        Record(c, detail::WaitState::Of(detail::WaitKind::GameSeconds, seconds));
    }
};

// Waits `seconds` of real time (ignores the time scale).
struct WaitForSecondsRealtime : detail::WaitAwaiter {
    float seconds = 0.0f;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    void await_suspend(detail::RoutineCoroutine c) const {
        Record(c, detail::WaitState::Of(detail::WaitKind::RealSeconds, seconds));
    }
};

// Waits until `condition()` is true. It is tested once per frame, after Update, starting with
// the next frame; if it already holds when awaited, the routine goes on at once.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return !condition || condition(); }
    void await_suspend(detail::RoutineCoroutine c) const {
        auto state = detail::WaitState::Of(detail::WaitKind::Condition);
        state.condition = condition;
        detail::WaitAwaiter::Record(c, std::move(state));
    }
    void await_resume() const noexcept {}
};

// Waits for the next frame: resumes after that frame's Update.
struct NextFrame : detail::WaitAwaiter {
    void await_suspend(detail::RoutineCoroutine c) const {
        Record(c, detail::WaitState::Of(detail::WaitKind::NextFrame));
    }
};

// Waits for the end of this frame, after rendering (next frame's end when awaited after it).
struct WaitForEndOfFrame : detail::WaitAwaiter {
    void await_suspend(detail::RoutineCoroutine c) const {
        Record(c, detail::WaitState::Of(detail::WaitKind::EndOfFrame));
    }
};

}  // namespace engine
