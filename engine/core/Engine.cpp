/*
 * Runs the game frame by frame and holds the one current engine. Tick advances the clocks, then
 * takes hooks, queued work, starts, updates, routines and destruction through a fixed order.
 * Callbacks can create or destroy nearly anything, so the passes work on moved-out lists, fixed
 * counts or Ref handles that are looked up again just before each call. The lists of components to
 * update are kept between frames and rebuilt when the scenes or the update order change.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>

#include "engine/core/EngineInternals.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

std::atomic<Engine*> g_current{nullptr};
std::uint64_t g_nextSerial = 1;

// Collects every component of the loaded (and unloading-but-alive) scenes, parents first.
void CollectAll(const GameObject& object, std::vector<Ref<Component>>& out) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        out.emplace_back(object.GetComponentAt(i));
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        CollectAll(object.GetChild(i), out);
    }
}

// Returns handles, not pointers, so a component destroyed during a broadcast shows up as null
// instead of dangling.
std::vector<Ref<Component>> AllComponents() {
    std::vector<Ref<Component>> components;
    for (Scene* scene : SceneManager::GetLoadedScenes()) {
        for (GameObject* root : scene->GetRootGameObjects()) {
            CollectAll(*root, components);
        }
    }
    return components;
}

}  // namespace

// Guards g_current against MainThreadQueue::Post from other threads while an engine goes.
std::mutex& CurrentEngineMutex() {
    static std::mutex mutex;
    return mutex;
}

Engine::Engine(std::unique_ptr<Clock> clock)
    : _clock(std::move(clock)), _internals(std::make_unique<Internals>()) {
    if (!_clock) {
        throw std::invalid_argument("An Engine needs a clock (RealClock or VirtualClock)");
    }
    // The check and the store below share this lock, so two engines cannot both find the slot
    // empty. If the constructor throws, the destructor does not run and the existing engine stays
    // current.
    std::lock_guard lock(CurrentEngineMutex());
    if (g_current.load()) {
        throw std::logic_error(
            "Only one engine::Engine may exist at a time; destroy the old one first");
    }
    _serial = g_nextSerial++;
    // Makes the first Tick measure from construction and not from the clock's zero.
    _lastClockTime = _clock->Now();
    g_current.store(this);
}

Engine::~Engine() {
    // Scenes go first, while this engine is still current and its routines and lists exist,
    // because tearing a component down stops its coroutines through TryCurrent. The current
    // pointer is cleared last.
    SceneManager::Shutdown();
    _internals->assets.clear();
    _internals->routines.Clear();
    _internals->pendingStarts.clear();
    _internals->pendingDestroy.clear();
    std::lock_guard lock(CurrentEngineMutex());
    g_current.store(nullptr);
}

Engine& Engine::Current() {
    Engine* engine = g_current.load();
    if (!engine) {
        throw std::logic_error(
            "No engine::Engine exists; create one (tests: use the Kivo test fixture) before "
            "making objects or reading Time");
    }
    return *engine;
}

Engine* Engine::TryCurrent() {
    return g_current.load();
}

MainThreadQueue& Engine::GetMainThreadQueue() const {
    return _internals->queue;
}

RoutineScheduler& Engine::GetRoutines() const {
    return _internals->routines;
}

PhaseHookId Engine::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    PhaseHookId id = _internals->nextHookId++;
    _internals->hooks.push_back({id, phase, std::move(hook), false});
    return id;
}

void Engine::RemovePhaseHook(PhaseHookId id) {
    for (auto& hook : _internals->hooks) {
        if (hook.id == id) {
            // Only marked, because RunHooks may be walking the vector by index; Tick erases marked
            // hooks at the end of the frame.
            hook.removed = true;
        }
    }
}

void Engine::RunHooks(FramePhase phase) {
    auto& hooks = _internals->hooks;
    // Hooks added while running wait for the next frame.
    std::size_t count = hooks.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (hooks[i].phase != phase || hooks[i].removed) {
            continue;
        }
        auto run = hooks[i].run;  // the vector may grow while it runs
        detail::CallGuarded([&run] { run(); });
    }
}

void Engine::RunPendingStarts() {
    // Moved out, so a component first enabled by one of these Starts is queued for the next frame
    // instead of growing the list under the loop.
    auto pending = std::move(_internals->pendingStarts);
    _internals->pendingStarts.clear();
    for (const auto& handle : pending) {
        Component* component = handle.Get();
        if (!component) {
            continue;
        }
        component->_startQueued = false;
        // A component disabled before its Start is queued again when it is enabled.
        if (component->_started || !component->_live) {
            continue;
        }
        component->_started = true;
        // The update lists hold started components only, so this one is missing from them until
        // the counter changes and GatherUpdaters rebuilds. A component with neither function needs
        // no rebuild.
        if (component->_updates || component->_lateUpdates) {
            ++_internals->updateOrder;
        }
        detail::CallGuarded([component] { component->Start(); });
    }
}

// Lists an object's own components before those of its children. Disabled components are taken
// too, since RunUpdates checks _live before each call; switching one on or off therefore needs no
// rebuild.
void Engine::CollectUpdaters(const GameObject& object, Internals& internals) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& component = object.GetComponentAt(i);
        if (component._tornDown || !component._started) {
            continue;
        }
        if (component._updates) {
            internals.updaters.emplace_back(component);
        }
        if (component._lateUpdates) {
            internals.lateUpdaters.emplace_back(component);
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        CollectUpdaters(object.GetChild(i), internals);
    }
}

void Engine::GatherUpdaters() {
    Internals& internals = *_internals;
    // The loaded scenes as GetLoadedScenes lists them, compared without making the list.
    const SceneManager::State& scenes = internals.scenes;
    // The survivors scene counts as one more and is compared as the last entry: two loaded scenes
    // plus survivors must match three remembered ones. Comparing sizes first also keeps the
    // indexing below in range.
    const std::size_t sceneCount = scenes.loaded.size() + (scenes.survivors ? 1 : 0);
    bool sameScenes = internals.updaterScenes.size() == sceneCount;
    for (std::size_t i = 0; sameScenes && i < scenes.loaded.size(); ++i) {
        sameScenes = internals.updaterScenes[i] == scenes.loaded[i].get();
    }
    if (sameScenes && scenes.survivors) {
        sameScenes = internals.updaterScenes.back() == scenes.survivors.get();
    }
    if (sameScenes && internals.updatersOrder == internals.updateOrder) {
        return;
    }
    // Noted before gathering, so the next call can return early as long as neither the counter nor
    // the scenes change.
    internals.updatersOrder = internals.updateOrder;
    internals.updaterScenes = SceneManager::GetLoadedScenes();
    internals.updaters.clear();
    internals.lateUpdaters.clear();
    for (Scene* scene : internals.updaterScenes) {
        for (GameObject* root : scene->GetRootGameObjects()) {
            CollectUpdaters(*root, internals);
        }
    }
}

void Engine::RunUpdates(bool late) {
    GatherUpdaters();
    // The list is a snapshot for this pass: only GatherUpdaters changes it, and what the calls
    // change (a move, a component added) shows from the next pass on.
    const std::vector<Ref<Component>>& list =
        late ? _internals->lateUpdaters : _internals->updaters;
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = list[i].Get();
        // Checked right before the call, because an earlier Update in this pass may have destroyed
        // or disabled the component.
        if (!component || !component->_live || !component->_started) {
            continue;
        }
        if (late) {
            detail::CallGuarded([component] { component->LateUpdate(); });
        } else {
            detail::CallGuarded([component] { component->Update(); });
        }
    }
}

void Engine::RunDeferredDestruction() {
    auto& pending = _internals->pendingDestroy;
    // OnDestroy may ask for more; those due now go in this frame too, within reason.
    for (int pass = 0; pass < 8 && !pending.empty(); ++pass) {
        std::vector<Internals::PendingDestroy> due;
        std::vector<Internals::PendingDestroy> later;
        for (auto& entry : pending) {
            (entry.atGameTime <= _time.time + 1e-9 ? due : later).push_back(std::move(entry));
        }
        // Put back before anything is destroyed, so requests made by OnDestroy join this list and
        // the next pass sees them. What is still due after eight passes waits for the next frame.
        pending = std::move(later);
        if (due.empty()) {
            break;
        }
        for (const auto& entry : due) {
            if (Object* object = entry.target.Get()) {
                Object::DestroyImmediate(*object);
            }
        }
    }
}

void Engine::Broadcast(const std::function<void(Component&)>& call) {
    for (const auto& handle : AllComponents()) {
        Component* component = handle.Get();
        if (component && component->_awoken && !component->_tornDown) {
            detail::CallGuarded([&] { call(*component); });
        }
    }
}

void Engine::SetApplicationPaused(bool paused) {
    if (_paused == paused) {
        return;
    }
    // Stored before the broadcast, so components that ask see the new state and a repeated call
    // from one of them returns at once.
    _paused = paused;
    Broadcast([paused](Component& component) { component.OnApplicationPause(paused); });
}

void Engine::Quit() {
    _quitRequested = true;
    if (_quitSent) {
        return;
    }
    // Set before the broadcast, so a component that calls Quit from OnApplicationQuit does not
    // start a second round.
    _quitSent = true;
    Broadcast([](Component& component) { component.OnApplicationQuit(); });
}

void Engine::Tick() {
    _internals->inFrame = true;
    _endOfFramePassed = false;

    double now = _clock->BeginFrame(_time.targetFrameRate);
    // A clock that steps back counts as no time passed, so the time totals never shrink here.
    double realDelta = std::max(0.0, now - _lastClockTime);
    _lastClockTime = now;
    ++_time.frameCount;
    _time.unscaledDeltaTime = static_cast<float>(realDelta);
    _time.unscaledTime += realDelta;
    _time.realtime = now;
    // The cap and the scale touch game time only. After a 0.5 s stall with a maximum of 0.1 and a
    // time scale of 0.5, deltaTime is 0.05 while unscaledDeltaTime stays 0.5.
    float capped = std::min(static_cast<float>(realDelta), _time.maximumDeltaTime);
    _time.deltaTime = capped * _time.timeScale;
    _time.time += static_cast<double>(_time.deltaTime);

    RunHooks(FramePhase::FrameStart);
    _internals->queue.Drain();
    SceneManager::Progress();
    RunHooks(FramePhase::Input);
    // Ahead of the updates, so a component started here also gets its first Update in this frame.
    RunPendingStarts();
    RunUpdates(false);
    _internals->routines.ResumeAfterUpdate(_time.frameCount, _time.time, _clock->Now());
    RunHooks(FramePhase::Tweens);
    RunUpdates(true);
    // After LateUpdate and before Render, so objects destroyed during the updates are gone before
    // the render hooks run.
    RunDeferredDestruction();
    RunHooks(FramePhase::Render);
    _internals->routines.ResumeEndOfFrame(_time.frameCount, _time.time, _clock->Now());
    // StartCoroutine passes this flag on, which tells the scheduler that a routine started from
    // the hooks below has missed this frame's end-of-frame resume.
    _endOfFramePassed = true;
    RunHooks(FramePhase::AudioPublish);

    // Erased here because no RunHooks loop of this frame is still indexing the vector.
    std::erase_if(_internals->hooks, [](const Internals::Hook& hook) { return hook.removed; });
    _internals->inFrame = false;
}

}  // namespace engine
