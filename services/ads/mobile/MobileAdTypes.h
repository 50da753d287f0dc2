#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace services {

// A request for one ad of the mobile ads SDK. A default request is fine for every caller.
struct MobileAdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

// Why a load or a show failed. Load codes follow the usual mobile ads codes:
//   0 "Internal error", 2 "Network error", 3 "No fill", and "Request timed out" as a network
//   error (2). Show codes: 1 "The ad has already been shown", 2 "The ad is not ready",
//   0 "Internal error". Domain "com.kivo.ads.sim".
struct MobileAdError {
    int code = 0;
    std::string domain = "com.kivo.ads.sim";
    std::string message;

    // "Code: 3, Message: No fill"
    [[nodiscard]] std::string ToString() const;
};

// How exact a paid value is.
enum class PaidPrecision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };

// The value of one paid impression: micro-units of the currency (1 000 000 = one unit).
struct AdPaidValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode = "USD";
    PaidPrecision precision = PaidPrecision::Estimated;
};

// Where an ad came from, for revenue reports and the log.
struct AdResponseDetails {
    std::string responseId;
    std::string adapterClassName;  // the mediation adapter that served it
    std::string adSourceName;      // the ad source of that adapter

    // "Response ID: ..., Adapter: ..., Source: ..."
    [[nodiscard]] std::string Describe() const;
};

// State of one adapter once the SDK has started.
enum class AdapterState { NotReady = 0, Ready = 1 };

struct AdapterStartStatus {
    AdapterState state = AdapterState::Ready;
    std::string description;
    double latencySeconds = 0.0;
};

// What the SDK reports when it has started: adapter class name -> status.
struct MobileStartStatus {
    std::map<std::string, AdapterStartStatus> adapters;
};

}  // namespace services
