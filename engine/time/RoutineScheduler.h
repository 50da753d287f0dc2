#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/time/Routine.h"

namespace engine {

// Runs the routines of one Engine: starts them, resumes them at their frame points and ends
// them with their owners. Owners are identified by an opaque key (the owning component's
// instance id). Main thread only; the Engine drives it.
class RoutineScheduler {
  public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs `routine` now up to its first wait; `frame`, `gameTime` and `realTime` are the
    // current frame's values. Returns a none handle when it already finished.
    RoutineHandle Start(std::int64_t owner, Routine routine, std::int64_t frame, double gameTime,
                        double realTime, bool endOfFramePassed);
    void Stop(RoutineHandle handle);
    void StopAll(std::int64_t owner);
    [[nodiscard]] bool IsRunning(RoutineHandle handle) const;
    [[nodiscard]] std::size_t Count() const;

    // After Update: routines waiting for a frame, for seconds or for a condition.
    void ResumeAfterUpdate(std::int64_t frame, double gameTime, double realTime);
    // After rendering: routines waiting for the end of the frame.
    void ResumeEndOfFrame(std::int64_t frame, double gameTime, double realTime);
    // Ends every routine (engine shutdown).
    void Clear();

  private:
    struct Entry;
    enum class Point { AfterUpdate, EndOfFrame };
    void ResumeAt(Point point, std::int64_t frame, double gameTime, double realTime);
    // Resumes the entry once; returns false when it has finished (and logs an exception).
    bool Run(Entry& entry, std::int64_t frame, double gameTime, double realTime,
             bool endOfFramePassed);
    void Compact();

    std::vector<std::unique_ptr<Entry>> _entries;
    std::uint64_t _nextId = 1;
    Entry* _running = nullptr;
    int _passDepth = 0;
};

}  // namespace engine
