#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// Lock-free ring of bytes for one producer thread (e.g. the audio thread) and one consumer
// thread (e.g. a writer). Sized once on construction; the producer side never allocates, locks
// or makes system calls.
class ByteRing {
  public:
    explicit ByteRing(std::size_t capacity) : _bytes(capacity) {}

    [[nodiscard]] std::size_t Capacity() const { return _bytes.size(); }
    // Any thread: the bytes committed and not yet released, as of the moment of the call.
    [[nodiscard]] std::size_t Pending() const {
        const std::uint64_t tail = _tail.load(std::memory_order_acquire);
        return static_cast<std::size_t>(_head.load(std::memory_order_acquire) - tail);
    }

    // Producer: the free room as up to two spans (the second after the wrap); fill a prefix of
    // them, then Commit the number of bytes filled.
    struct Room {
        std::span<std::uint8_t> first;
        std::span<std::uint8_t> second;
        [[nodiscard]] std::size_t Size() const { return first.size() + second.size(); }
    };
    [[nodiscard]] Room Free() {
        const std::uint64_t head = _head.load(std::memory_order_relaxed);
        const std::uint64_t tail = _tail.load(std::memory_order_acquire);
        return Split(head, _bytes.size() - static_cast<std::size_t>(head - tail));
    }
    void Commit(std::size_t count) {
        _head.store(_head.load(std::memory_order_relaxed) + count, std::memory_order_release);
    }

    // Consumer: the filled bytes as up to two spans; Release the number of bytes consumed.
    [[nodiscard]] Room Filled() {
        const std::uint64_t tail = _tail.load(std::memory_order_relaxed);
        const std::uint64_t head = _head.load(std::memory_order_acquire);
        return Split(tail, static_cast<std::size_t>(head - tail));
    }
    void Release(std::size_t count) {
        _tail.store(_tail.load(std::memory_order_relaxed) + count, std::memory_order_release);
    }

  private:
    [[nodiscard]] Room Split(std::uint64_t from, std::size_t count) {
        const std::size_t start = static_cast<std::size_t>(from % _bytes.size());
        const std::size_t firstCount = std::min(count, _bytes.size() - start);
        return {std::span<std::uint8_t>(_bytes.data() + start, firstCount),
                std::span<std::uint8_t>(_bytes.data(), count - firstCount)};
    }

    std::vector<std::uint8_t> _bytes;
    alignas(64) std::atomic<std::uint64_t> _head{0};  // bytes ever committed
    alignas(64) std::atomic<std::uint64_t> _tail{0};  // bytes ever released
};

}  // namespace engine
