/*
 * Holds the playback clock of one animation and the handler list its events use. The raw track
 * time is kept unbounded, and AnimationTime maps it into the animation on demand.
 */
#include "engine/anim/TrackEntry.h"

#include <algorithm>
#include <cmath>

namespace engine {

TrackEntryEvent::HandlerId TrackEntryEvent::Add(Handler handler) {
    HandlerId id = _nextId++;
    _handlers.emplace_back(id, std::move(handler));
    return id;
}

void TrackEntryEvent::Remove(HandlerId id) {
    std::erase_if(_handlers, [id](const auto& each) { return each.first == id; });
}

void TrackEntryEvent::Invoke(TrackEntry& entry) const {
    // A copy, so a handler may add or remove handlers of this event.
    auto handlers = _handlers;
    for (auto& [id, handler] : handlers) {
        if (handler) {
            handler(entry);
        }
    }
}

TrackEntry::TrackEntry(const Animation& animation, int trackIndex, bool loop)
    : _animation(&animation), _trackIndex(trackIndex), _loop(loop) {}

// Compares addresses: another animation without keys does not count as the empty one.
bool TrackEntry::IsEmptyAnimation() const {
    return _animation == &Animation::Empty();
}

float TrackEntry::AnimationTime() const {
    float duration = _animation->Duration();
    if (duration <= 0.0f) {
        return 0.0f;
    }
    if (_loop) {
        // fmod keeps the sign of the track time, so negative results are shifted up. With duration
        // 2, time 5 gives 1 and time -0.5 gives 1.5.
        float wrapped = std::fmod(_trackTime, duration);
        return wrapped < 0.0f ? wrapped + duration : wrapped;
    }
    return std::clamp(_trackTime, 0.0f, duration);
}

}  // namespace engine
