#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "services/ads/AdFormat.h"

namespace services {

// The run's record of ad traffic, for the ad inspector (F9 on the desktop, the `ads` script
// command headless) and for tests: every request, fill, failure, show, click, reward, close and
// paid impression of both SDKs. Secrets never reach it. Any thread.
class AdInspector {
  public:
    enum class Kind { Request, Fill, LoadFailure, Show, ShowFailure, Click, Reward, Close, Paid };

    struct Entry {
        double time = 0.0;  // real seconds since the engine started
        std::string sdk;    // "mediation" or "mobile"
        AdFormat format = AdFormat::Interstitial;
        Kind kind = Kind::Request;
        std::string unit;    // ad unit identifier or path
        std::string detail;  // error, placement, revenue ...
    };

    // Oldest entries beyond this are dropped.
    static constexpr std::size_t MaxEntries = 2000;

    void Add(Entry entry);
    [[nodiscard]] std::vector<Entry> Entries() const;
    // How many entries of this kind (and format) there were.
    [[nodiscard]] std::size_t Count(Kind kind) const;
    [[nodiscard]] std::size_t Count(AdFormat format, Kind kind) const;
    void Clear();

    // One line an entry: "12.50 mediation Interstitial show 1b2c3d4e5f607182 placement=back".
    [[nodiscard]] static std::string Format(const Entry& entry);
    // A summary line per format (requests, fills, failures, shows) and then the last `recent`
    // entries, oldest first.
    [[nodiscard]] std::vector<std::string> Report(std::size_t recent = 20) const;

  private:
    mutable std::mutex _mutex;
    std::vector<Entry> _entries;
};

[[nodiscard]] std::string_view ToString(AdInspector::Kind kind);

}  // namespace services
