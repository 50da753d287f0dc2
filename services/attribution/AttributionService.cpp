/*
 * Keeps ad revenue and attribution events in memory and, while file writing is on, adds a line for
 * them to a journal separate from the analytics one but stamped by the same clock. _mutex guards
 * the two lists, the write switch and the revenue token, and is released before the journal is
 * called. The token starts as the build's value, and comparing an event with it picks the kind
 * written to the file.
 */
#include "services/attribution/AttributionService.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "services/analytics/AnalyticsService.h"

#ifndef KIVO_ATTRIBUTION_REVENUE_TOKEN
#error "KIVO_ATTRIBUTION_REVENUE_TOKEN is set by services/attribution/CMakeLists.txt"
#endif

namespace services {

AttributionService::AttributionService()
    : _revenueToken(KIVO_ATTRIBUTION_REVENUE_TOKEN), _journal(FileName, FlushInterval) {}

AttributionService& AttributionService::Instance() {
    static AttributionService service;
    return service;
}

void AttributionService::TrackAdRevenue(const AdRevenueRecord& record) {
    bool write = false;
    {
        std::lock_guard lock(_mutex);
        _revenues.push_back(record);
        write = _writeFile;
    }
    if (write) {
        // Every inner pair starts with a string, so the JSON library builds an object from the
        // list. JsonLinesJournal::Read accepts nothing else as a record.
        _journal.Add({{"time", AnalyticsService::TimeStamp()},
                      {"kind", "ad_revenue"},
                      {"source", record.source},
                      {"revenue", record.revenue},
                      {"currency", record.currency},
                      {"network", record.network},
                      {"unit", record.unit},
                      {"placement", record.placement}});
    }
}

void AttributionService::TrackEvent(const AttributionEvent& event) {
    bool write = false;
    std::string kind = "event";
    {
        std::lock_guard lock(_mutex);
        _events.push_back(event);
        write = _writeFile;
        // Compared under the lock because SetRevenueEventToken may run on another thread. The kind
        // is settled here, so a later change of token does not alter lines already made.
        if (event.token == _revenueToken) {
            kind = "revenue_event";
        }
    }
    if (write) {
        // The token stays out of the file: it is the account's, and the kind says enough.
        _journal.Add({{"time", AnalyticsService::TimeStamp()},
                      {"kind", kind},
                      {"revenue", event.revenue},
                      {"currency", event.currency},
                      {"product_id", event.productId}});
    }
}

// Returns a copy, since a reference would be read after the lock is gone.
std::string AttributionService::RevenueEventToken() const {
    std::lock_guard lock(_mutex);
    return _revenueToken;
}

bool AttributionService::IsValidToken(const std::string& token) {
    // The length is tested first, then each character: abc123 passes, while ABC123 and abc12 do
    // not. The characters are taken as unsigned char because std::islower and std::isdigit are
    // undefined for negative values.
    return token.size() == 6 && std::all_of(token.begin(), token.end(), [](unsigned char c) {
               return std::islower(c) || std::isdigit(c);
           });
}

void AttributionService::SetRevenueEventToken(const std::string& token) {
    // Checked before anything changes, so a rejected token leaves the current one in place.
    if (!IsValidToken(token)) {
        throw std::invalid_argument(
            "the revenue event token must be six lower-case letters or digits");
    }
    std::lock_guard lock(_mutex);
    _revenueToken = token;
}

std::vector<AdRevenueRecord> AttributionService::AdRevenues() const {
    std::lock_guard lock(_mutex);
    return _revenues;
}

std::vector<AttributionEvent> AttributionService::Events() const {
    std::lock_guard lock(_mutex);
    return _events;
}

// Empties the two lists only. The token, the write switch and the lines waiting in the journal
// stay.
void AttributionService::Clear() {
    std::lock_guard lock(_mutex);
    _revenues.clear();
    _events.clear();
}

// Turning this off affects later calls; lines already in the journal are still flushed.
void AttributionService::SetWriteFile(bool write) {
    std::lock_guard lock(_mutex);
    _writeFile = write;
}

void AttributionService::SetDebug(bool debug) {
    _journal.SetImmediate(debug);
}

void AttributionService::Flush() {
    (void)_journal.Flush();
}

// No timer runs here: the interval counts only if a caller keeps passing in the current time.
void AttributionService::FlushIfDue(double realNow) {
    _journal.FlushIfDue(realNow);
}

std::size_t AttributionService::PendingCount() const {
    return _journal.PendingCount();
}

}  // namespace services
