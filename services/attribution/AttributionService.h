#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "services/analytics/JsonLinesJournal.h"

namespace services {

// The revenue of one paid ad impression as the attribution service tracks it. Revenue in
// units of `currency`; network, unit and placement may be empty.
struct AdRevenueRecord {
    std::string source;
    double revenue = 0.0;
    std::string currency;
    std::string network;
    std::string unit;
    std::string placement;

    bool operator==(const AdRevenueRecord&) const = default;
};

// An event of the attribution service, named by its event token.
struct AttributionEvent {
    std::string token;
    double revenue = 0.0;
    std::string currency;
    std::string productId;

    bool operator==(const AttributionEvent&) const = default;
};

// The simulated attribution service: ad-revenue records and events are kept in memory (for
// tests) and recorded as JSON lines of "attribution_events.jsonl" in the data folder, batched
// like the analytics events (see JsonLinesJournal). Event tokens identify the game's account
// with the service: they are a setting of the build (KIVO_ATTRIBUTION_REVENUE_TOKEN) and are
// never written to a file or the log; a line says which kind of event it was instead. Any
// thread but the audio thread.
class AttributionService {
  public:
    static constexpr const char* FileName = "attribution_events.jsonl";
    static constexpr double FlushInterval = 5.0;

    [[nodiscard]] static AttributionService& Instance();

    void TrackAdRevenue(const AdRevenueRecord& record);
    void TrackEvent(const AttributionEvent& event);

    // The token of the event tracked for revenue of some networks: six lower-case letters or
    // digits, the build's value unless set. SetRevenueEventToken throws std::invalid_argument
    // for any other shape (the message leaves the value out).
    [[nodiscard]] std::string RevenueEventToken() const;
    void SetRevenueEventToken(const std::string& token);
    [[nodiscard]] static bool IsValidToken(const std::string& token);

    [[nodiscard]] std::vector<AdRevenueRecord> AdRevenues() const;
    [[nodiscard]] std::vector<AttributionEvent> Events() const;
    void Clear();
    void SetWriteFile(bool write);
    void SetDebug(bool debug);
    void Flush();
    void FlushIfDue(double realNow);
    [[nodiscard]] std::size_t PendingCount() const;

  private:
    AttributionService();

    mutable std::mutex _mutex;
    std::vector<AdRevenueRecord> _revenues;
    std::vector<AttributionEvent> _events;
    std::string _revenueToken;
    bool _writeFile = true;
    JsonLinesJournal _journal;
};

}  // namespace services
