/*
 * Keeps one current entry per track, with queued entries chained behind it through `_next` and the
 * entries it is fading from through `_mixingFrom`. Update moves the clocks: it counts down delays,
 * advances the entry and its fades, raises Complete, and promotes a queued entry when its time
 * comes. Apply then resets the skeleton and layers the tracks in index order, resolving each fade
 * recursively. It also marks entries as `_applied`, which SetCurrent reads to decide what a new
 * entry may fade from. Complete handlers run inside Update and may change the tracks.
 */
#include "engine/anim/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/anim/Skeleton.h"

namespace engine {

namespace {

float Lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

// Complete events owed for moving a track from `oldTime` to `newTime`.
int CompletionsBetween(const TrackEntry& entry, float oldTime, float newTime, bool completed) {
    float duration = entry.GetAnimation().Duration();
    // A run that does not loop completes once, in the first update that reaches the duration;
    // `completed` blocks repeats.
    if (!entry.Loop()) {
        return !completed && newTime >= duration ? 1 : 0;
    }
    if (duration <= 0.0f) {
        return 1;  // a looping zero-length animation completes every frame
    }
    if (newTime <= oldTime) {
        return 0;
    }
    // Counts the loop boundaries crossed: with a duration of 2, moving from 1.5 to 4.5 goes from
    // floor 0 to floor 2 and owes two events. The clamp bounds how many calls one huge step can
    // cause.
    auto before = static_cast<long long>(std::floor(oldTime / duration));
    auto after = static_cast<long long>(std::floor(newTime / duration));
    return static_cast<int>(std::clamp(after - before, 0LL, 1000LL));
}

}  // namespace

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    if (!_data) {
        throw std::invalid_argument("AnimationState needs skeleton data; build one first");
    }
}

// Grows the track list on demand, so a reference from an earlier call is no longer valid once a
// higher track is asked for.
std::shared_ptr<TrackEntry>& AnimationState::TrackAt(int track) {
    if (track < 0 || track >= MaxTracks) {
        throw std::out_of_range("animation track " + std::to_string(track) +
                                " does not exist; use 0 to " + std::to_string(MaxTracks - 1));
    }
    if (static_cast<std::size_t>(track) >= _tracks.size()) {
        _tracks.resize(static_cast<std::size_t>(track) + 1);
    }
    return _tracks[static_cast<std::size_t>(track)];
}

const Animation& AnimationState::FindAnimationOrThrow(std::string_view name) const {
    if (const Animation* animation = _data->FindAnimation(name)) {
        return *animation;
    }
    std::string known;
    for (const auto& each : _data->Animations()) {
        known += (known.empty() ? "" : ", ") + each->Name();
    }
    throw std::invalid_argument("skeleton '" + _data->Name() + "' has no animation '" +
                                std::string(name) + "'; its animations are: " + known);
}

std::shared_ptr<TrackEntry> AnimationState::NewEntry(int track, const Animation& animation,
                                                     bool loop) {
    auto entry = std::make_shared<TrackEntry>(animation, track, loop);
    entry->_mixDuration = _defaultMix;
    return entry;
}

void AnimationState::SetCurrent(int track, std::shared_ptr<TrackEntry> entry) {
    std::shared_ptr<TrackEntry>& slot = TrackAt(track);
    std::shared_ptr<TrackEntry> previous = std::move(slot);
    if (previous) {
        // The old entry may live on as a fade source, and nothing may stay queued behind it there.
        previous->_next.reset();
        // An entry never shown is dropped in favour of what it was fading from, so setting twice
        // in one frame does not fade from a pose nobody saw.
        if (!previous->_applied && previous->_mixingFrom) {
            previous = previous->_mixingFrom;
        }
        // Without a shown or still fading predecessor there is no mix, and ApplyEntry poses the
        // new entry at full strength.
        if (previous->_applied || previous->_mixingFrom) {
            entry->_mixingFrom = std::move(previous);
            entry->_mixTime = 0.0f;
        }
    }
    slot = std::move(entry);
}

TrackEntry& AnimationState::SetAnimation(int track, std::string_view animationName, bool loop) {
    return SetAnimation(track, FindAnimationOrThrow(animationName), loop);
}

TrackEntry& AnimationState::SetAnimation(int track, const Animation& animation, bool loop) {
    TrackAt(track);  // checks the index before anything changes
    auto entry = NewEntry(track, animation, loop);
    TrackEntry& result = *entry;
    SetCurrent(track, std::move(entry));
    return result;
}

TrackEntry& AnimationState::AddAnimation(int track, std::string_view animationName, bool loop,
                                         float delay) {
    return AddAnimation(track, FindAnimationOrThrow(animationName), loop, delay);
}

TrackEntry& AnimationState::AddAnimation(int track, const Animation& animation, bool loop,
                                         float delay) {
    std::shared_ptr<TrackEntry>& current = TrackAt(track);
    auto entry = NewEntry(track, animation, loop);
    TrackEntry& result = *entry;
    if (!current) {
        entry->_delay = std::max(0.0f, delay);
        SetCurrent(track, std::move(entry));
        return result;
    }
    TrackEntry* last = current.get();
    while (last->_next) {
        last = last->_next.get();
    }
    // Turned into an offset from the previous entry's start. With a duration of 2, a mix of 0.5
    // and a delay of 0, the new entry starts at track time 1.5, so at normal speed its fade ends
    // together with the previous run.
    if (delay <= 0.0f) {
        delay = std::max(0.0f, last->GetAnimation().Duration() + delay - entry->_mixDuration);
    }
    entry->_delay = delay;
    last->_next = std::move(entry);
    return result;
}

TrackEntry& AnimationState::SetEmptyAnimation(int track, float mixDuration) {
    TrackEntry& entry = SetAnimation(track, Animation::Empty(), false);
    // Replaces the default mix that NewEntry assigned; SetCurrent does not read it, so setting it
    // after the call is early enough.
    entry._mixDuration = mixDuration;
    return entry;
}

TrackEntry& AnimationState::AddEmptyAnimation(int track, float mixDuration, float delay) {
    TrackEntry& entry = AddAnimation(track, Animation::Empty(), false, delay);
    entry._mixDuration = mixDuration;
    return entry;
}

void AnimationState::SetEmptyAnimations(float mixDuration) {
    for (int track = 0; track < TrackCount(); ++track) {
        if (_tracks[static_cast<std::size_t>(track)]) {
            SetEmptyAnimation(track, mixDuration);
        }
    }
}

void AnimationState::ClearTrack(int track) {
    if (track >= 0 && track < TrackCount()) {
        _tracks[static_cast<std::size_t>(track)].reset();
    }
}

void AnimationState::ClearTracks() {
    _tracks.clear();
}

TrackEntry* AnimationState::GetCurrent(int track) const {
    if (track < 0 || track >= TrackCount()) {
        return nullptr;
    }
    return _tracks[static_cast<std::size_t>(track)].get();
}

void AnimationState::UpdateMixingFrom(TrackEntry& entry, float deltaSeconds) {
    TrackEntry* from = entry._mixingFrom.get();
    if (!from) {
        return;
    }
    // The older part of the chain is advanced before the mix is tested, because ending the mix can
    // release `from` and everything it was fading from.
    UpdateMixingFrom(*from, deltaSeconds);
    from->_trackTime += deltaSeconds * from->_timeScale;
    // Mix time takes the step without the entry's time scale, so that scale alters playback but
    // not the length of the fade.
    entry._mixTime += deltaSeconds;
    if (entry._mixTime >= entry._mixDuration) {
        entry._mixingFrom.reset();
    }
}

void AnimationState::Update(float deltaSeconds) {
    float delta = deltaSeconds * _timeScale;
    for (int track = 0; track < TrackCount(); ++track) {
        // Held while its handlers run: they may replace it on this track.
        std::shared_ptr<TrackEntry> entry = _tracks[static_cast<std::size_t>(track)];
        if (!entry) {
            continue;
        }
        float entryDelta = delta;
        // Whatever remains of the step after the delay runs out is played at once: a delay of 0.04
        // and a step of 0.1 leave 0.06 for the entry.
        if (entry->_delay > 0.0f) {
            entry->_delay -= delta;
            if (entry->_delay > 0.0f) {
                continue;
            }
            entryDelta = -entry->_delay;
            entry->_delay = 0.0f;
        }

        float oldTime = entry->_trackTime;
        entry->_trackTime += entryDelta * entry->_timeScale;
        UpdateMixingFrom(*entry, entryDelta);

        int completions = CompletionsBetween(*entry, oldTime, entry->_trackTime, entry->_completed);
        if (completions > 0) {
            entry->_completed = true;
        }
        for (int i = 0; i < completions; ++i) {
            entry->Complete.Invoke(*entry);
            // A handler may replace the entry or shorten the track list, so the size is checked
            // before indexing and the remaining completions are dropped.
            if (_tracks.size() <= static_cast<std::size_t>(track) ||
                _tracks[static_cast<std::size_t>(track)] != entry) {
                break;
            }
        }
        if (_tracks.size() <= static_cast<std::size_t>(track) ||
            _tracks[static_cast<std::size_t>(track)] != entry) {
            continue;  // a handler changed the track
        }

        if (TrackEntry* next = entry->_next.get(); next && entry->_trackTime >= next->_delay) {
            float leftover = entry->_trackTime - next->_delay;
            // Moved out first, because SetCurrent clears the old entry's queue. The times are set
            // after that call since it can zero the mix time. At track time 2.1 with a delay of 2,
            // the leftover 0.1 goes into both playback and fade.
            std::shared_ptr<TrackEntry> started = std::move(entry->_next);
            // In the queue this was an offset from the previous start; on a current entry it would
            // be counted down as a wait.
            started->_delay = 0.0f;
            SetCurrent(track, started);
            started->_trackTime = leftover * started->_timeScale;
            started->_mixTime = leftover;
            continue;
        }
        if (entry->IsEmptyAnimation() && !entry->_mixingFrom && !entry->_next) {
            _tracks[static_cast<std::size_t>(track)].reset();
        }
    }
    // Only trailing tracks can be removed, as the position in the list is the track number.
    while (!_tracks.empty() && !_tracks.back()) {
        _tracks.pop_back();
    }
}

PoseMask AnimationState::ApplyEntry(Skeleton& skeleton, TrackEntry& entry) {
    const Animation& animation = entry.GetAnimation();
    auto& bones = skeleton.Bones();
    auto& slots = skeleton.Slots();
    PoseMask mask = animation.Keys(bones.size(), slots.size());
    TrackEntry* from = entry._mixingFrom.get();
    // A mix duration of 0 means full strength at once, which also avoids dividing by it.
    float alpha = entry._mixDuration > 0.0f
                      ? std::clamp(entry._mixTime / entry._mixDuration, 0.0f, 1.0f)
                      : 1.0f;
    if (!from || alpha >= 1.0f) {
        animation.Apply(skeleton, entry.AnimationTime(), entry._loop, 1.0f);
        return mask;
    }

    // Pose the old entry fully, then move everything it keys that the new one does not back
    // toward the pose below this track, and the rest toward the new entry, both by alpha.
    std::vector<Bone> base = bones;
    std::vector<Color> baseColors;
    baseColors.reserve(slots.size());
    for (const Slot& slot : slots) {
        baseColors.push_back(slot.color);
    }
    // The recursion poses a chain of interrupted fades oldest first. It overwrites the skeleton,
    // hence the copies taken above.
    PoseMask fromMask = ApplyEntry(skeleton, *from);
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (fromMask.bones[i] && !mask.bones[i]) {
            Bone& bone = bones[i];
            // Over a base of 0, a bone the old entry puts at 10 sits at 7.5 when alpha is 0.25.
            bone.x = Lerp(bone.x, base[i].x, alpha);
            bone.y = Lerp(bone.y, base[i].y, alpha);
            bone.rotation = Lerp(bone.rotation, base[i].rotation, alpha);
            bone.scaleX = Lerp(bone.scaleX, base[i].scaleX, alpha);
            bone.scaleY = Lerp(bone.scaleY, base[i].scaleY, alpha);
        }
    }
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (fromMask.slotColors[i] && !mask.slotColors[i]) {
            Color& c = slots[i].color;
            const Color& b = baseColors[i];
            c = {Lerp(c.r, b.r, alpha), Lerp(c.g, b.g, alpha), Lerp(c.b, b.b, alpha),
                 Lerp(c.a, b.a, alpha)};
        }
    }
    animation.Apply(skeleton, entry.AnimationTime(), entry._loop, alpha);
    // The merged mask tells an outer fade which bones and colours still carry something from older
    // entries, so it can fade those out too.
    mask.Merge(fromMask);
    return mask;
}

bool AnimationState::Apply(Skeleton& skeleton) {
    // Starting from the setup pose keeps partial blends from piling up over the frames and returns
    // bones that no track keys any more.
    skeleton.SetBonesToSetupPose();
    skeleton.SetSlotsToSetupPose();
    bool applied = false;
    for (const auto& entry : _tracks) {
        if (!entry || entry->_delay > 0.0f) {
            continue;
        }
        ApplyEntry(skeleton, *entry);
        entry->_applied = true;
        applied = true;
    }
    return applied;
}

}  // namespace engine
