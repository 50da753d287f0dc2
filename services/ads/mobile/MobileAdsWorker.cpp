/*
 * Runs posted functions one at a time on a single background thread. Post queues an event under
 * the mutex and wakes Loop, which takes the front event and runs it; WaitIdle sleeps until the
 * queue is empty and no event is running, or the worker is stopping.
 */
#include "services/ads/mobile/MobileAdsWorker.h"

namespace services {

MobileAdsWorker::~MobileAdsWorker() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
        _events.clear();
    }
    _wake.notify_all();
    if (_thread.joinable()) {
        _thread.join();
    }
}

void MobileAdsWorker::Post(std::function<void()> event) {
    {
        std::lock_guard lock(_mutex);
        _events.push_back(std::move(event));
        if (!_thread.joinable()) {
            _thread = std::thread([this] { Loop(); });
        }
    }
    _wake.notify_all();
}

void MobileAdsWorker::WaitIdle() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return (_events.empty() && !_running) || _stop; });
}

bool MobileAdsWorker::IsWorkerThread() const {
    std::lock_guard lock(_mutex);
    return _thread.joinable() && std::this_thread::get_id() == _thread.get_id();
}

void MobileAdsWorker::Loop() {
    std::unique_lock lock(_mutex);
    while (!_stop) {
        if (_events.empty()) {
            _idle.notify_all();
            _wake.wait(lock, [this] { return _stop || !_events.empty(); });
            continue;
        }
        std::function<void()> event = std::move(_events.front());
        _events.pop_front();
        _running = true;
        // Events run with the mutex released, so an event may itself call Post or IsWorkerThread,
        // which lock the same mutex.
        lock.unlock();
        event();
        lock.lock();
        _running = false;
    }
    _idle.notify_all();
}

}  // namespace services
