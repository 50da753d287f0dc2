/*
 * Keeps tweens in reusable slots and moves them once per frame. Adopt gives a new tween a slot and
 * a serial, Update advances it, and Sweep at the end of an Update frees it once its killed flag is
 * set. Nothing is freed between those sweeps, so the raw pointers in _running and _added hold
 * while callbacks run. Handles go through Find, which matches the serial as well as the slot.
 * Current prefers an installed manager to the one tied to the running engine.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

TweenManager* g_installed = nullptr;

// The manager of the running engine lives in that engine's Tweens hook, so it goes with the
// engine; this only watches it.
std::weak_ptr<TweenManager> g_engineManager;
std::uint64_t g_engineSerial = 0;

// The stored serial tells whether the watched manager belongs to this engine; after a change of
// engine the answer is nullptr until Current makes a new one.
TweenManager* EngineManager(const Engine& engine) {
    if (g_engineSerial != engine.Serial()) {
        return nullptr;
    }
    return g_engineManager.lock().get();
}

// Serials are unique across managers, so a handle kept from an earlier engine never finds a
// tween of a later one in the same slot.
std::uint32_t NextSerial() {
    static std::uint32_t next = 0;
    ++next;
    // After wrapping, 0 is skipped because freed slots and default handles carry it.
    if (next == 0) {
        ++next;
    }
    return next;
}

}  // namespace

TweenManager::TweenManager() {
    // Slot 0 stays empty so that a default handle (slot 0, serial 0) finds nothing.
    _slots.emplace_back();
}

TweenManager::~TweenManager() {
    if (g_installed == this) {
        g_installed = nullptr;
    }
}

TweenManager::Installed::Installed(TweenManager& manager) : _previous(g_installed) {
    g_installed = &manager;
}

// Guards nest like a stack, so they must be destroyed in the reverse order of their creation for
// the right manager to come back.
TweenManager::Installed::~Installed() {
    g_installed = _previous;
}

TweenManager* TweenManager::Existing() {
    if (g_installed != nullptr) {
        return g_installed;
    }
    const Engine* engine = Engine::TryCurrent();
    return engine != nullptr ? EngineManager(*engine) : nullptr;
}

TweenManager& TweenManager::Current() {
    if (g_installed != nullptr) {
        return *g_installed;
    }
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) {
        throw std::logic_error(
            "Tweens need a running engine: create an engine::Engine first, or install a "
            "TweenManager (TweenManager::Installed) and call its Update yourself.");
    }
    if (TweenManager* existing = EngineManager(*engine)) {
        return *existing;
    }
    // The hook's lambda holds the owning pointer; g_engineManager and its serial let later calls
    // find this manager, so an engine gets one hook and not one per tween.
    auto manager = std::make_shared<TweenManager>();
    engine->AddPhaseHook(FramePhase::Tweens, [manager] {
        manager->Update(Time::DeltaTime(), Time::UnscaledDeltaTime());
    });
    g_engineManager = manager;
    g_engineSerial = engine->Serial();
    return *manager;
}

void TweenManager::Adopt(std::unique_ptr<TweenCore> tween) {
    std::uint32_t index = 0;
    if (!_freeSlots.empty()) {
        index = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    // Taken only after emplace_back, which may move the whole vector and would leave an earlier
    // reference dangling.
    Slot& slot = _slots[index];
    slot.serial = NextSerial();
    tween->slot = index;
    tween->serial = slot.serial;
    TweenCore* raw = tween.get();
    slot.tween = std::move(tween);
    (_updating ? _added : _running).push_back(raw);
}

// A handle may outlive its tween: if slot 3 held serial 7 and was reused with serial 8, the pair
// (3, 7) finds nothing. A killed tween is hidden too, although its memory stays until the next
// Sweep.
TweenCore* TweenManager::Find(std::uint32_t slot, std::uint32_t serial) const {
    if (slot == 0 || slot >= _slots.size()) {
        return nullptr;
    }
    const Slot& entry = _slots[slot];
    if (entry.serial != serial || !entry.tween || entry.tween->killed) {
        return nullptr;
    }
    return entry.tween.get();
}

void TweenManager::Update(float gameDeltaTime, float realDeltaTime) {
    if (_updating) {
        return;  // a callback ticking the manager again would move tweens twice
    }
    _updating = true;
    // Runs on an exception from a callback too. New tweens are joined before Sweep, so one that
    // was made and killed in the same Update is freed with the rest.
    struct EndOfUpdate {
        TweenManager& manager;
        ~EndOfUpdate() {
            manager._updating = false;
            manager._running.insert(manager._running.end(), manager._added.begin(),
                                    manager._added.end());
            manager._added.clear();
            manager.Sweep();
        }
    } endOfUpdate{*this};

    // By index: callbacks may kill any tween, but new ones wait in _added.
    for (std::size_t i = 0; i < _running.size(); ++i) {
        TweenCore* tween = _running[i];
        if (tween->killed || tween->nested) {
            continue;
        }
        if (!tween->TargetsAlive()) {
            tween->KillSilently();
            continue;
        }
        tween->Advance(tween->realTime ? realDeltaTime : gameDeltaTime);
    }
}

void TweenManager::Sweep() {
    // Freeing waits until the list is compacted: a dead sequence frees the tweens inside it,
    // which may still be listed further on.
    std::vector<TweenCore*> dead;
    std::size_t kept = 0;
    for (TweenCore* tween : _running) {
        if (tween->nested) {
            continue;
        }
        if (tween->killed) {
            dead.push_back(tween);
        } else {
            // Compacts in place, as kept never passes the read position: A, B (killed), C
            // (nested), D becomes A, D, and B goes to dead.
            _running[kept++] = tween;
        }
    }
    _running.resize(kept);
    for (TweenCore* tween : dead) {
        Free(*tween);
    }
}

// Children are collected while the sequence still exists, then all their slots are emptied. Serial
// 0 matches no issued handle, so old handles stop working before the slot is reused.
void TweenManager::Free(TweenCore& tween) {
    _scratch.clear();
    tween.CollectChildren(_scratch);
    _scratch.push_back(&tween);
    for (TweenCore* dead : _scratch) {
        const std::uint32_t index = dead->slot;
        _slots[index].tween.reset();
        _slots[index].serial = 0;
        _freeSlots.push_back(index);
    }
}

template <class Visit>
void TweenManager::ForEachTopLevel(Visit&& visit) const {
    for (TweenCore* tween : _running) {
        if (!tween->killed && !tween->nested) {
            visit(*tween);
        }
    }
    for (TweenCore* tween : _added) {
        if (!tween->killed && !tween->nested) {
            visit(*tween);
        }
    }
}

std::size_t TweenManager::ActiveCount() const {
    std::size_t count = 0;
    ForEachTopLevel([&count](TweenCore&) { ++count; });
    return count;
}

// Each pair is looked up again just before its kill, since an end hook of an earlier victim may
// have killed it already; such a tween is not counted.
std::size_t TweenManager::KillEach(
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& victims, bool complete) {
    std::size_t killed = 0;
    for (const auto& [slot, serial] : victims) {
        if (TweenCore* tween = Find(slot, serial)) {
            tween->Kill(complete);
            ++killed;
        }
    }
    return killed;
}

std::size_t TweenManager::KillAll(bool complete) {
    // Copied first: end hooks may make new tweens.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> victims;
    ForEachTopLevel(
        [&victims](TweenCore& tween) { victims.emplace_back(tween.slot, tween.serial); });
    return KillEach(victims, complete);
}

std::size_t TweenManager::KillTarget(const Object& target, bool complete) {
    const detail::ObjectHandle handle = detail::HandleOf(target);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> victims;
    ForEachTopLevel([&](TweenCore& tween) {
        if (tween.hasTarget && tween.target.Handle() == handle) {
            victims.emplace_back(tween.slot, tween.serial);
        }
    });
    return KillEach(victims, complete);
}

}  // namespace engine
