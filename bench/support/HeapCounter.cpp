/*
 * Replaces the global operator new and delete to keep the live heap bytes and their peak in two
 * atomics.
 */
#include "bench/support/HeapCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_heapNow{0};
std::atomic<std::size_t> g_heapPeak{0};

void Track(void* p) {
    // Counts the usable size, which can exceed the request; delete subtracts the same measure, so
    // the total balances.
    const std::size_t now = g_heapNow += malloc_usable_size(p);
    std::size_t peak = g_heapPeak.load();
    // A failed exchange reloads peak, so the loop ends once another thread has stored a higher
    // one.
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
    }
}

}  // namespace

namespace kivo::bench {

std::size_t HeapNow() {
    return g_heapNow.load();
}

std::size_t HeapPeak() {
    return g_heapPeak.load();
}

std::size_t ResetHeapPeak() {
    const std::size_t now = g_heapNow.load();
    g_heapPeak = now;
    return now;
}

}  // namespace kivo::bench

// Counts every heap byte of the program, so that peaks can be read off.
void* operator new(std::size_t size) {
    // malloc(0) may return null, which would look like a failure.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    Track(p);
    return p;
}
void operator delete(void* p) noexcept {
    if (p != nullptr) {
        g_heapNow -= malloc_usable_size(p);
        std::free(p);
    }
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
