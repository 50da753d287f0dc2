#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = std::uint64_t;

// A multicast event: listeners run in the order they were added. Listeners may add or remove
// listeners (themselves too) while the event runs: a removed listener that has not run yet is
// skipped, an added one runs from the next Invoke. Main thread only.
template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener; never 0.
    ListenerId AddListener(Listener listener) {
        ListenerId id = ++_lastId;
        _entries.push_back({id, std::move(listener)});
        return id;
    }
    // Returns false when no listener has that id (already removed, or never added).
    bool RemoveListener(ListenerId id) {
        for (auto& entry : _entries) {
            if (entry.id == id && entry.listener) {
                entry.listener = nullptr;
                Compact();
                return true;
            }
        }
        return false;
    }
    void RemoveAllListeners() {
        for (auto& entry : _entries) {
            entry.listener = nullptr;
        }
        Compact();
    }
    [[nodiscard]] std::size_t ListenerCount() const {
        std::size_t count = 0;
        for (const auto& entry : _entries) {
            count += entry.listener ? 1 : 0;
        }
        return count;
    }

    // Runs every listener present when the call began. An exception from a listener leaves the
    // event usable and propagates to the caller.
    void Invoke(Args... args) {
        const std::size_t count = _entries.size();
        ++_depth;
        struct DepthGuard {
            Event* owner;
            ~DepthGuard() {
                --owner->_depth;
                owner->Compact();
            }
        } guard{this};
        for (std::size_t i = 0; i < count; ++i) {
            // Index access and a local copy: a listener may grow the vector or clear its slot.
            if (!_entries[i].listener) {
                continue;
            }
            Listener call = _entries[i].listener;
            call(args...);
        }
    }

  private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };

    void Compact() {
        if (_depth > 0) {
            return;
        }
        std::erase_if(_entries, [](const Entry& entry) { return !entry.listener; });
    }

    std::vector<Entry> _entries;
    ListenerId _lastId = 0;
    int _depth = 0;
};

}  // namespace engine
