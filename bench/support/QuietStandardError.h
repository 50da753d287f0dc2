#pragma once

namespace kivo::bench {

// Keeps the game's log off standard error while it lives (the log file still gets every line),
// so a bench's table is not buried under what the game logs and the timings do not include
// writing it to a terminal. Main thread only; does not nest.
class QuietStandardError {
  public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;
};

}  // namespace kivo::bench
