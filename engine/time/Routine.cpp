/*
 * Passes control between nested routines and manages ownership of their frames. Awaiting a routine
 * links it to its parent and makes it the root's leaf; finishing makes the parent the leaf again.
 * Resuming the root's leaf therefore continues the innermost routine.
 */
#include "engine/time/Routine.h"

namespace engine {

namespace detail {

Routine RoutinePromise::get_return_object() {
    return Routine{RoutineCoroutine::from_promise(*this)};
}

std::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(
    RoutineCoroutine finished) noexcept {
    RoutinePromise& promise = finished.promise();
    if (promise.continuation) {
        // Hand control straight back to the routine that awaited this one.
        promise.root->leaf = RoutineCoroutine::from_address(promise.continuation.address());
        return promise.continuation;
    }
    // A root has no continuation, so control returns to whoever resumed it. Its frame stays
    // suspended, which lets the scheduler still read the exception.
    return std::noop_coroutine();
}

}  // namespace detail

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_coroutine) {
            _coroutine.destroy();
        }
        _coroutine = other.Release();
    }
    return *this;
}

Routine::~Routine() {
    if (_coroutine) {
        _coroutine.destroy();
    }
}

detail::RoutineCoroutine Routine::Release() {
    auto coroutine = _coroutine;
    _coroutine = nullptr;
    return coroutine;
}

std::coroutine_handle<> Routine::await_suspend(detail::RoutineCoroutine awaiting) {
    detail::RoutinePromise& child = _coroutine.promise();
    child.root = awaiting.promise().root;
    child.continuation = awaiting;
    child.root->leaf = _coroutine;
    return _coroutine;
}

void Routine::await_resume() {
    // A child's exception surfaces in the parent at its co_await, where it can be caught.
    if (_coroutine && _coroutine.promise().exception) {
        std::rethrow_exception(_coroutine.promise().exception);
    }
}

}  // namespace engine
