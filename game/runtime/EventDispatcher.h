#pragma once

#include <map>
#include <vector>

#include "game/runtime/CallBackObserver.h"
#include "game/runtime/EventID.h"
#include "game/runtime/Singleton.h"

namespace Kivo::Runtime {

// Topic-based notifications: observers subscribe to an EventID and are called with the data of
// every Notify of that topic. A topic's set holds each observer at most once; observers are
// called in the order they were added. Main thread only.
class EventDispatcher : public Singleton<EventDispatcher> {
  public:
    using ObserverList = std::vector<CallBackObserver>;

    void AddObserver(EventID topicName, CallBackObserver callback);
    void RemoveObserver(EventID topicName, const CallBackObserver& callback);
    // Calls every observer of the topic. Observers may add or remove observers while being
    // called: the call goes to the set as it was when Notify began.
    void Notify(EventID topicName, const CallBackObserver::Data& data);
    void Notify(EventID topicName);

    std::map<EventID, ObserverList> dictObserver;

  protected:
    ObserverList& CreateListObserverForTopic(EventID topicName);
};

}  // namespace Kivo::Runtime
