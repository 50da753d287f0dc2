/*
 * Builds a timeline through a handle: each call looks up the sequence behind it, places one item
 * and returns the same handle for chaining. When the lookup yields no sequence, the call changes
 * nothing. Append, Join and Insert share one remembered start time, so the order of calls matters:
 * appending tweens of 2 and 3 seconds and then joining one of 4 gives starts 0, 2 and 2 and a
 * length of 6.
 */
#include "engine/tween/Sequence.h"

#include <string>

#include "engine/platform/Debug.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

// The tween to add, when it can still join a sequence.
TweenCore* Addable(const TweenHandle& handle, const SequenceCore& sequence) {
    TweenManager* manager = TweenManager::Existing();
    TweenCore* tween =
        manager != nullptr ? manager->Find(handle.Id().slot, handle.Id().serial) : nullptr;
    if (tween == nullptr) {
        Debug::LogWarning("Sequence: the tween to add is not active; nothing added.");
        return nullptr;
    }
    // Adding a sequence to itself would make its walks over children endless, and a tween already
    // nested would have its playhead moved by two parents.
    if (tween == &sequence || tween->nested || tween->started) {
        Debug::LogWarning(
            "Sequence: only a new tween that is in no sequence can be added; make a fresh one.");
        return nullptr;
    }
    return tween;
}

}  // namespace

Sequence Sequence::Append(TweenHandle tween) const {
    auto* sequence = dynamic_cast<SequenceCore*>(Unstarted("Append"));
    if (sequence == nullptr) {
        return *this;
    }
    if (TweenCore* added = Addable(tween, *sequence)) {
        // Read before AddTween, which moves the end of the timeline.
        const double at = sequence->Length();
        sequence->AddTween(at, *added);
        sequence->SetLastAppendStart(at);
    }
    return *this;
}

Sequence Sequence::Join(TweenHandle tween) const {
    auto* sequence = dynamic_cast<SequenceCore*>(Unstarted("Join"));
    if (sequence == nullptr) {
        return *this;
    }
    if (TweenCore* added = Addable(tween, *sequence)) {
        // Leaves the remembered start alone, so several joins in a row all begin together.
        sequence->AddTween(sequence->LastAppendStart(), *added);
    }
    return *this;
}

Sequence Sequence::Insert(float atSeconds, TweenHandle tween) const {
    auto* sequence = dynamic_cast<SequenceCore*>(Unstarted("Insert"));
    if (sequence == nullptr) {
        return *this;
    }
    if (TweenCore* added = Addable(tween, *sequence)) {
        // Negative times and NaN both fail the test and become 0.
        const double at = atSeconds > 0.0f ? atSeconds : 0.0;
        sequence->AddTween(at, *added);
        sequence->SetLastAppendStart(at);
    }
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (auto* sequence = dynamic_cast<SequenceCore*>(Unstarted("AppendInterval"))) {
        // Set before the timeline grows, so a Join after the interval starts where the gap begins,
        // not where it ends.
        sequence->SetLastAppendStart(sequence->Length());
        sequence->AddInterval(seconds);
    }
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) const {
    if (auto* sequence = dynamic_cast<SequenceCore*>(Unstarted("AppendCallback"))) {
        const double at = sequence->Length();
        sequence->AddCallback(at, std::move(callback));
        sequence->SetLastAppendStart(at);
    }
    return *this;
}

Sequence Sequence::InsertCallback(float atSeconds, std::function<void()> callback) const {
    if (auto* sequence = dynamic_cast<SequenceCore*>(Unstarted("InsertCallback"))) {
        // Unlike Insert, this does not move the start that Join uses.
        sequence->AddCallback(atSeconds > 0.0f ? atSeconds : 0.0, std::move(callback));
    }
    return *this;
}

float Sequence::Length() const {
    const TweenCore* core = Core();
    return core != nullptr ? static_cast<float>(core->LoopDuration()) : 0.0f;
}

}  // namespace engine
