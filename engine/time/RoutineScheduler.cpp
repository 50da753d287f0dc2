/*
 * Runs routines from one wait to the next. Start takes over the frame and runs it at once to its
 * first wait; the two resume calls then test each recorded wait and run those that are due. Run is
 * the shared step: it resumes the leaf, then either ends the routine or completes its new wait.
 * Ended entries are only marked dead, and are removed when no pass is active, because routine code
 * may start or stop others in the middle of a loop.
 */
#include "engine/time/RoutineScheduler.h"

#include <algorithm>

#include "engine/platform/Debug.h"

namespace engine {

namespace {
// Timed waits end when the clock is within this of the target, so that sixty steps of 1/60 s
// count as one second.
constexpr double TimeTolerance = 1e-6;
}  // namespace

// One started routine. While running is set, its frame is executing and must not be destroyed, so
// a stop only sets stopRequested. Once dead is set, root is no longer usable.
struct RoutineScheduler::Entry {
    std::uint64_t id = 0;
    std::int64_t owner = 0;
    detail::RoutineCoroutine root;
    bool running = false;
    bool dead = false;
    bool stopRequested = false;
};

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

RoutineHandle RoutineScheduler::Start(std::int64_t owner, Routine routine, std::int64_t frame,
                                      double gameTime, double realTime, bool endOfFramePassed) {
    if (!routine.IsValid() || routine.IsDone()) {
        return {};
    }
    auto entry = std::make_unique<Entry>();
    entry->id = _nextId++;
    entry->owner = owner;
    entry->root = routine.Release();
    // The leaf handle starts out null; pointing it at the root makes the first resume enter the
    // routine's own body.
    entry->root.promise().leaf = entry->root;
    // Entries live on the heap, so this reference stays valid when the routine starts others and
    // the vector grows.
    Entry& started = *entry;
    _entries.push_back(std::move(entry));
    RoutineHandle handle{started.id};
    // Counts nested passes, since a routine may call Start while an outer loop is running. Only
    // the outermost one may compact.
    ++_passDepth;
    bool alive = Run(started, frame, gameTime, realTime, endOfFramePassed);
    --_passDepth;
    if (_passDepth == 0) {
        Compact();
    }
    // A routine that ended before its first wait yields an empty handle.
    return alive ? handle : RoutineHandle{};
}

bool RoutineScheduler::Run(Entry& entry, std::int64_t frame, double gameTime, double realTime,
                           bool endOfFramePassed) {
    detail::RoutinePromise& root = entry.root.promise();
    // Clearing the old wait also makes it possible to tell, after the resume, whether a new one
    // was recorded.
    root.wait = {};
    entry.running = true;
    root.leaf.resume();
    entry.running = false;
    // The root is done only when the whole chain has ended. An exception from a child that no
    // parent caught has by now reached the root, so it is logged once, here.
    if (entry.root.done()) {
        if (root.exception) {
            try {
                std::rethrow_exception(root.exception);
            } catch (const std::exception& exception) {
                Debug::LogException(exception);
            } catch (...) {
                Debug::LogError("A routine threw something that is not a std::exception");
            }
        }
        entry.root.destroy();
        entry.dead = true;
        return false;
    }
    // The routine was stopped from within its own run. It is suspended now, so its frame can be
    // destroyed.
    if (entry.stopRequested) {
        entry.root.destroy();
        entry.dead = true;
        return false;
    }
    detail::WaitState& wait = root.wait;
    wait.frame = frame;
    switch (wait.kind) {
        case detail::WaitKind::GameSeconds:
            // A 0.5 s wait begun at game time 2.0 ends at 2.5.
            wait.until = gameTime + wait.seconds;
            break;
        case detail::WaitKind::RealSeconds:
            wait.until = realTime + wait.seconds;
            break;
        case detail::WaitKind::EndOfFrame:
            // Awaited after this frame's end-of-frame point: the next frame's.
            wait.frame = endOfFramePassed ? frame + 1 : frame;
            break;
        case detail::WaitKind::None:
            // Suspended on something that is not one of our waits: treat it as a frame.
            wait.kind = detail::WaitKind::NextFrame;
            break;
        default:
            break;
    }
    return true;
}

void RoutineScheduler::ResumeAfterUpdate(std::int64_t frame, double gameTime, double realTime) {
    ResumeAt(Point::AfterUpdate, frame, gameTime, realTime);
}

void RoutineScheduler::ResumeEndOfFrame(std::int64_t frame, double gameTime, double realTime) {
    ResumeAt(Point::EndOfFrame, frame, gameTime, realTime);
}

void RoutineScheduler::ResumeAt(Point point, std::int64_t frame, double gameTime, double realTime) {
    ++_passDepth;
    // Routines started during this pass already ran up to their first wait.
    std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *_entries[i];
        if (entry.dead || entry.running) {
            continue;
        }
        const detail::WaitState& wait = entry.root.promise().wait;
        bool ready = false;
        if (point == Point::EndOfFrame) {
            // A wait begun in frame 10 before its end-of-frame point resumes in frame 10; one
            // begun during that pass carries frame 11 and is not resumed twice.
            ready = wait.kind == detail::WaitKind::EndOfFrame && frame >= wait.frame;
        } else if (frame > wait.frame) {
            switch (wait.kind) {
                case detail::WaitKind::NextFrame:
                    ready = true;
                    break;
                case detail::WaitKind::GameSeconds:
                    ready = gameTime + TimeTolerance >= wait.until;
                    break;
                case detail::WaitKind::RealSeconds:
                    ready = realTime + TimeTolerance >= wait.until;
                    break;
                case detail::WaitKind::Condition:
                    try {
                        ready = !wait.condition || wait.condition();
                    } catch (const std::exception& exception) {
                        Debug::LogException(exception);
                        entry.root.destroy();
                        entry.dead = true;
                    }
                    break;
                default:
                    break;
            }
        }
        // A condition that threw has ended its routine above, so dead is tested again.
        if (ready && !entry.dead) {
            Run(entry, frame, gameTime, realTime, point == Point::EndOfFrame);
        }
    }
    --_passDepth;
    if (_passDepth == 0) {
        Compact();
    }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) {
        return;
    }
    for (auto& entry : _entries) {
        if (entry->id == handle.id && !entry->dead) {
            if (entry->running) {
                entry->stopRequested = true;  // ends at its next wait
            } else {
                // Marked dead before the frame goes, because destructors in it may call Stop or
                // StopAll; they then skip this entry instead of destroying it twice.
                entry->dead = true;
                entry->root.destroy();
            }
            return;
        }
    }
}

void RoutineScheduler::StopAll(std::int64_t owner) {
    // Destroying a frame may run destructors that stop more routines; index, do not iterate.
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& entry = *_entries[i];
        if (entry.owner != owner || entry.dead) {
            continue;
        }
        // Reached when a routine stops its own owner's routines: its frame is on the call stack,
        // so Run destroys it after the next suspension.
        if (entry.running) {
            entry.stopRequested = true;
        } else {
            entry.dead = true;
            entry.root.destroy();
        }
    }
    if (_passDepth == 0) {
        Compact();
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle) {
        return false;
    }
    for (const auto& entry : _entries) {
        if (entry->id == handle.id) {
            // A routine asked to stop counts as ended, although its code may still be running up
            // to its next wait.
            return !entry->dead && !entry->stopRequested;
        }
    }
    return false;
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(std::count_if(
        _entries.begin(), _entries.end(),
        [](const std::unique_ptr<Entry>& e) { return !e->dead && !e->stopRequested; }));
}

void RoutineScheduler::Clear() {
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& entry = *_entries[i];
        // A running frame cannot be destroyed from inside itself, so it is passed over.
        if (!entry.dead && !entry.running) {
            entry.dead = true;
            entry.root.destroy();
        }
    }
    // During a pass the list is kept, since the outer loop still indexes it and Run holds a
    // reference to its entry.
    if (_passDepth == 0) {
        _entries.clear();
    }
}

// Call only with _passDepth at 0: erasing shifts the indices and frees the entries that an active
// pass is using.
void RoutineScheduler::Compact() {
    std::erase_if(_entries, [](const std::unique_ptr<Entry>& e) { return e->dead; });
}

}  // namespace engine
