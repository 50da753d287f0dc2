/*
 * Collects ad events in one list, in the order they are added, and turns them into counts and
 * text. Each access to the list takes the same mutex, and readers get copies or numbers, not
 * references into it. Counts cover only what the list still holds, so they can fall once old
 * entries are dropped.
 */
#include "services/ads/AdInspector.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace services {

std::string_view ToString(AdInspector::Kind kind) {
    switch (kind) {
        case AdInspector::Kind::Request:
            return "request";
        case AdInspector::Kind::Fill:
            return "fill";
        case AdInspector::Kind::LoadFailure:
            return "load-failure";
        case AdInspector::Kind::Show:
            return "show";
        case AdInspector::Kind::ShowFailure:
            return "show-failure";
        case AdInspector::Kind::Click:
            return "click";
        case AdInspector::Kind::Reward:
            return "reward";
        case AdInspector::Kind::Close:
            return "close";
        case AdInspector::Kind::Paid:
            return "paid";
    }
    // Reached only by a value outside the enum; without a default case, compilers can warn when a
    // new kind has no name.
    return "";
}

void AdInspector::Add(Entry entry) {
    std::lock_guard lock(_mutex);
    _entries.push_back(std::move(entry));
    // Trimming follows each push, so the list stays within the limit: at 2001 entries, one goes
    // from the front.
    if (_entries.size() > MaxEntries) {
        _entries.erase(_entries.begin(), _entries.begin() + static_cast<std::ptrdiff_t>(
                                                                _entries.size() - MaxEntries));
    }
}

std::vector<AdInspector::Entry> AdInspector::Entries() const {
    std::lock_guard lock(_mutex);
    return _entries;
}

std::size_t AdInspector::Count(Kind kind) const {
    std::lock_guard lock(_mutex);
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(),
                      [kind](const Entry& entry) { return entry.kind == kind; }));
}

// The sdk field is not compared, so entries of either SDK count together.
std::size_t AdInspector::Count(AdFormat format, Kind kind) const {
    std::lock_guard lock(_mutex);
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [format, kind](const Entry& entry) {
            return entry.kind == kind && entry.format == format;
        }));
}

void AdInspector::Clear() {
    std::lock_guard lock(_mutex);
    _entries.clear();
}

std::string AdInspector::Format(const Entry& entry) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", entry.time);
    std::string line = std::string(time) + " " + entry.sdk + " " +
                       std::string(DisplayName(entry.format)) + " " +
                       std::string(ToString(entry.kind));
    // An empty field is left out along with its space, so a detail without a unit comes right
    // after the kind.
    if (!entry.unit.empty()) {
        line += " " + entry.unit;
    }
    if (!entry.detail.empty()) {
        line += " " + entry.detail;
    }
    return line;
}

std::vector<std::string> AdInspector::Report(std::size_t recent) const {
    // Entries() takes the lock itself and frees it before returning. Holding _mutex here too would
    // lock a non-recursive mutex twice.
    const std::vector<Entry> entries = Entries();
    struct Counts {
        int requests = 0, fills = 0, failures = 0, shows = 0;
    };
    // Ordered by SDK name, then by format in enum order. A pair gets a line once it has an entry
    // of any kind, so a lone click gives a line of zeros.
    std::map<std::pair<std::string, AdFormat>, Counts> counts;
    for (const Entry& entry : entries) {
        Counts& count = counts[{entry.sdk, entry.format}];
        count.requests += entry.kind == Kind::Request ? 1 : 0;
        count.fills += entry.kind == Kind::Fill ? 1 : 0;
        count.failures +=
            entry.kind == Kind::LoadFailure || entry.kind == Kind::ShowFailure ? 1 : 0;
        count.shows += entry.kind == Kind::Show ? 1 : 0;
    }
    std::vector<std::string> lines{"Ad inspector (test ads)"};
    for (const auto& [key, count] : counts) {
        lines.push_back(key.first + " " + std::string(DisplayName(key.second)) + ": " +
                        std::to_string(count.requests) + " requests, " +
                        std::to_string(count.fills) + " fills, " + std::to_string(count.failures) +
                        " failures, " + std::to_string(count.shows) + " shows");
    }
    // The test keeps the unsigned subtraction from wrapping: 5 entries with recent 20 start at 0,
    // 50 entries start at 30.
    const std::size_t first = entries.size() > recent ? entries.size() - recent : 0;
    for (std::size_t i = first; i < entries.size(); ++i) {
        lines.push_back(Format(entries[i]));
    }
    return lines;
}

}  // namespace services
