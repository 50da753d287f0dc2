#include "game/runtime/EventDispatcher.h"

#include <algorithm>

namespace Kivo::Runtime {

EventDispatcher::ObserverList& EventDispatcher::CreateListObserverForTopic(EventID topicName) {
    return dictObserver[topicName];
}

void EventDispatcher::AddObserver(EventID topicName, CallBackObserver callback) {
    ObserverList& observers = CreateListObserverForTopic(topicName);
    if (std::find(observers.begin(), observers.end(), callback) == observers.end()) {
        observers.push_back(std::move(callback));
    }
}

void EventDispatcher::RemoveObserver(EventID topicName, const CallBackObserver& callback) {
    ObserverList& observers = CreateListObserverForTopic(topicName);
    std::erase(observers, callback);
}

void EventDispatcher::Notify(EventID topicName, const CallBackObserver::Data& data) {
    auto it = dictObserver.find(topicName);
    if (it == dictObserver.end()) {
        return;
    }
    // Observers of destroyed objects leave the set; the rest are called from a copy, so an
    // observer that changes the set cannot break the walk.
    std::erase_if(it->second, [](const CallBackObserver& o) { return !o.IsAlive(); });
    ObserverList snapshot = it->second;
    for (const CallBackObserver& observer : snapshot) {
        observer(data);
    }
}

void EventDispatcher::Notify(EventID topicName) {
    Notify(topicName, CallBackObserver::Data{});
}

}  // namespace Kivo::Runtime
