#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace services {

// A multicast event that an SDK raises on its own thread while the game adds and removes
// listeners on the main thread. Listeners run on the raising thread, in the order they were
// added, outside the lock (a listener may add or remove listeners; changes apply from the next
// Invoke). Any thread.
template <class... Args>
class SdkEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener; never 0.
    std::uint64_t AddListener(Listener listener) {
        std::lock_guard lock(_mutex);
        const std::uint64_t id = ++_lastId;
        _entries.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }
    bool RemoveListener(std::uint64_t id) {
        std::lock_guard lock(_mutex);
        return std::erase_if(_entries, [id](const Entry& entry) { return entry.id == id; }) > 0;
    }
    void RemoveAllListeners() {
        std::lock_guard lock(_mutex);
        _entries.clear();
    }
    [[nodiscard]] std::size_t ListenerCount() const {
        std::lock_guard lock(_mutex);
        return _entries.size();
    }

    void Invoke(Args... args) const {
        std::vector<std::shared_ptr<Listener>> listeners;
        {
            std::lock_guard lock(_mutex);
            for (const Entry& entry : _entries) {
                listeners.push_back(entry.listener);
            }
        }
        for (const auto& listener : listeners) {
            (*listener)(args...);
        }
    }

  private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Listener> listener;
    };

    mutable std::mutex _mutex;
    std::vector<Entry> _entries;
    std::uint64_t _lastId = 0;
};

}  // namespace services
