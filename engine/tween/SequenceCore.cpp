/*
 * Plays a timeline by turning each update into a playhead position and passing it on to the items.
 * Apply picks the position and handles loop changes, MoveTo travels there and fires the callbacks
 * on the way, and Jump repositions started tweens without firing this sequence's callbacks. The
 * cursor they share records how far the timeline has been played, which keeps a callback from
 * firing twice in one pass. Any item may kill the sequence, so the walks check for that after each
 * one.
 */
#include "engine/tween/SequenceCore.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SequenceCore::AddTween(double at, TweenCore& tween) {
    tween.nested = true;
    _items.push_back(Item{at, &tween, {}});
    // The length only grows: at length 5, a 4-second tween placed at 2 makes it 6, while a
    // 2-second one at 1 changes nothing.
    _length = std::max(_length, at + tween.FullDuration());
}

void SequenceCore::AddCallback(double at, std::function<void()> callback) {
    _items.push_back(Item{at, nullptr, std::move(callback)});
    _length = std::max(_length, at);
}

void SequenceCore::AddInterval(double seconds) {
    // Stores no item, only a later end; a negative interval counts as 0.
    _length += std::max(0.0, seconds);
}

bool SequenceCore::TargetsAlive() const {
    if (!TweenCore::TargetsAlive()) {
        return false;
    }
    // One dead target anywhere, including inside nested sequences, makes the whole timeline report
    // false.
    return std::all_of(_items.begin(), _items.end(), [](const Item& item) {
        return item.tween == nullptr || item.tween->TargetsAlive();
    });
}

void SequenceCore::CollectChildren(std::vector<TweenCore*>& out) const {
    for (const Item& item : _items) {
        if (item.tween != nullptr) {
            out.push_back(item.tween);
            item.tween->CollectChildren(out);
        }
    }
}

void SequenceCore::Startup() {
    // Settings of a tween changed after it was added still count for the length.
    for (const Item& item : _items) {
        if (item.tween != nullptr) {
            _length = std::max(_length, item.at + item.tween->FullDuration());
        }
    }
}

void SequenceCore::Apply(std::int64_t loopIndex, double local, double t, bool backward) {
    // Linear stays in double: a timeline of endless-looking legs is two billion seconds long.
    double s = backward ? _length - local : local;
    // An infinite length is left out because multiplying it by an eased 0 would give NaN.
    if (ease != Ease::Linear && std::isfinite(_length)) {
        s = _length * EvaluateEase(ease, static_cast<float>(backward ? 1.0 - t : t));
    }
    if (loopIndex > _cursorLoop) {
        if (_cursorLoop >= 0) {
            // Finish the loop that was playing before starting the next one.
            MoveTo(_cursorBackward ? 0.0 : _length);
            if (killed) {
                return;
            }
            // A Yoyo loop begins at the end where the last one stopped, so its playhead is already
            // in place.
            if (loopType != LoopType::Yoyo) {
                Jump(0.0);
            }
        }
        _cursorLoop = loopIndex;
        _cursorBackward = backward;
    } else if (loopIndex < _cursorLoop) {
        // Only a parent sequence moving backward gets here.
        _cursorLoop = loopIndex;
        _cursorBackward = backward;
        Jump(s);
        _cursor = s;
        return;
    }
    MoveTo(s);
}

void SequenceCore::MoveTo(double s) {
    if (s == _cursor) {
        return;
    }
    const double from = _cursor;
    _cursor = s;
    // Items are visited by index: callbacks may create tweens, but nothing can be added to a
    // sequence that has started.
    if (s > from) {
        for (std::size_t i = 0; i < _items.size(); ++i) {
            const Item& item = _items[i];
            if (item.tween != nullptr) {
                // The child gets its own time, which is negative before its start: at s = 1 an
                // item placed at 3 receives -2.
                item.tween->Goto(s - item.at);
            } else if (from < item.at && item.at <= s && item.callback) {
                item.callback();
            }
            if (killed) {
                return;
            }
        }
        return;
    }
    // Going backward visits the items in reverse and mirrors the range: from 2 to 1 fires a
    // callback at 1, not one at 2.
    for (std::size_t i = _items.size(); i-- > 0;) {
        const Item& item = _items[i];
        if (item.tween != nullptr) {
            item.tween->Goto(s - item.at);
        } else if (s <= item.at && item.at < from && item.callback) {
            item.callback();
        }
        if (killed) {
            return;
        }
    }
}

void SequenceCore::Jump(double s) {
    for (std::size_t i = _items.size(); i-- > 0;) {
        const Item& item = _items[i];
        if (item.tween != nullptr && item.tween->started) {
            item.tween->Goto(s - item.at);
            if (killed) {
                return;
            }
        }
    }
    // At the start the cursor goes to -1 rather than 0, so callbacks placed at 0 fire again in the
    // next loop.
    _cursor = s > 0.0 ? s : -1.0;
}

// Nested tweens end with their sequence, and a silent end stays silent for them too.
void SequenceCore::Ended(bool silently) {
    for (const Item& item : _items) {
        if (item.tween == nullptr) {
            continue;
        }
        if (silently) {
            item.tween->KillSilently();
        } else {
            item.tween->Kill(false);
        }
    }
}

}  // namespace engine
