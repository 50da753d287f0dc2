#pragma once

#include <type_traits>
#include <utility>

namespace Kivo::Runtime {

// Small value helpers of the game (ad-lock tables, storing switches as ints). Any thread.
class DataTypeExtensions {
  public:
    // True when any option equals `item`. Integers compare by value whatever their types
    // (an unsigned 16 equals an int 16; -1 never equals a large unsigned).
    template <typename T, typename... Options>
    [[nodiscard]] static constexpr bool IsOneOf(const T& item, const Options&... options) {
        return (Equal(item, options) || ...);
    }

    // 1 for true, 0 for false: how the preference store keeps a flag.
    [[nodiscard]] static int ToInt(bool val);

  private:
    template <typename T>
    static constexpr bool IsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

    template <typename A, typename B>
    static constexpr bool Equal(const A& a, const B& b) {
        if constexpr (IsInteger<A> && IsInteger<B>) {
            return std::cmp_equal(a, b);
        } else {
            return a == b;
        }
    }
};

}  // namespace Kivo::Runtime
