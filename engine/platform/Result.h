#pragma once

#include <cassert>
#include <utility>
#include <variant>

namespace engine {

// The error half of a Result, made with Fail(error) so a value and an error of the same type
// cannot be confused.
template <typename E>
struct Failure {
    E error;
};

template <typename E>
[[nodiscard]] Failure<E> Fail(E error) {
    return Failure<E>{std::move(error)};
}

// A value or an error, for operations whose failure the caller must look at (files, parsing).
// Reading Value() of a failed result, or Error() of a good one, is a programming error.
template <typename T, typename E>
class [[nodiscard]] Result {
  public:
    Result(T value) : _data(std::in_place_index<0>, std::move(value)) {}
    Result(Failure<E> failure) : _data(std::in_place_index<1>, std::move(failure.error)) {}

    [[nodiscard]] bool Ok() const { return _data.index() == 0; }
    explicit operator bool() const { return Ok(); }

    [[nodiscard]] T& Value() & {
        assert(Ok() && "check Ok() before reading Value()");
        return std::get<0>(_data);
    }
    [[nodiscard]] const T& Value() const& {
        assert(Ok() && "check Ok() before reading Value()");
        return std::get<0>(_data);
    }
    [[nodiscard]] T&& Value() && {
        assert(Ok() && "check Ok() before reading Value()");
        return std::get<0>(std::move(_data));
    }
    [[nodiscard]] const E& Error() const {
        assert(!Ok() && "Error() is only there when Ok() is false");
        return std::get<1>(_data);
    }

  private:
    std::variant<T, E> _data;
};

// Success without a value, or an error.
template <typename E>
class [[nodiscard]] Result<void, E> {
  public:
    Result() = default;
    Result(Failure<E> failure) : _error(std::move(failure.error)), _failed(true) {}

    [[nodiscard]] bool Ok() const { return !_failed; }
    explicit operator bool() const { return Ok(); }
    [[nodiscard]] const E& Error() const {
        assert(_failed && "Error() is only there when Ok() is false");
        return _error;
    }

  private:
    E _error{};
    bool _failed = false;
};

}  // namespace engine
