#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "services/ads/AdFormat.h"
#include "services/ads/AdServiceConfig.h"

namespace services {

// `--ads test` (the default: clearly marked test ads) or `--ads off` (no ad is ever shown and
// no banner or MREC is drawn; the game reads it to switch its ads off as well).
enum class AdsMode { Test, Off };

// What the consent form answers when it is shown.
enum class ConsentAnswer { Consent, Decline, Error };

// The settings of one format.
struct AdFormatSettings {
    double fillRate = 1.0;        // 0..1: chance that a load fills (seeded, so runs repeat)
    double latencySeconds = 0.5;  // real seconds from the load request to its answer
    // Consumed one per load, before the fill rate is asked; empty: none.
    std::deque<AdFailure> loadFailures;
    // Consumed one per show: the ad fails to show instead; empty: none.
    std::deque<AdFailure> showFailures;
    double revenueUsd = 0.0;  // paid value of one impression, US dollars
    // Network (mediation) or ad source (mobile ads) named with each fill; the mobile formats
    // default to "Test Ad Source".
    std::string network = "AppLovin";
};

// The simulation's settings, read from "ads.json" in the data folder. Every key is optional:
//   "seed"              whole number: seed of the fill draws (default 1)
//   "countdownSeconds"  seconds a full-screen test ad counts down (default 5); a rewarded ad
//                       grants its reward when it reaches 0
//   "sdkKey", "testDeviceId", "revenueEventToken"   strings (see AdServiceConfig)
//   "consent": { "required": bool (default false),
//                "answer": "consent" | "decline" | "error" (default "consent"),
//                "updateFails": bool (default false) }
//   "startFails": bool   the mobile ads SDK reports its start without a status (default false)
//   "landingSeconds": seconds a clicked native ad keeps the player on its page (default 1)
//   "formats": { "<format key>": { "fillRate": 0..1, "latency": seconds,
//                "failures": ["no_fill" | "not_ready" | "network_error" | "timeout" |
//                             "internal_error", ...],
//                "showFailures": [ same names ], "revenue": US dollars,
//                "network": name of the serving network }, ... }
//   format keys: "banner", "mrec", "interstitial", "rewarded", "app_open",
//                "direct_interstitial", "native"
// Plain value; any thread.
struct AdSimSettings {
    static constexpr const char* FileName = "ads.json";

    std::uint64_t seed = 1;
    double countdownSeconds = 5.0;
    double landingSeconds = 1.0;
    bool consentRequired = false;
    ConsentAnswer consentAnswer = ConsentAnswer::Consent;
    bool consentUpdateFails = false;
    bool startFails = false;
    AdServiceConfig config;
    std::map<AdFormat, AdFormatSettings> formats;  // every format present

    // Defaults: every format fills after 0.5 s; revenues are small test values.
    AdSimSettings();

    [[nodiscard]] AdFormatSettings& Format(AdFormat format) { return formats[format]; }
    [[nodiscard]] const AdFormatSettings& Format(AdFormat format) const {
        return formats.at(format);
    }

    // Reads settings from JSON text over the defaults. On any error (bad JSON, a key of the
    // wrong type or out of range, an unknown failure name) returns false with a one-line reason
    // in `error` and leaves `out` at the defaults.
    static bool Parse(const std::string& text, AdSimSettings& out, std::string& error);

    // Reads `file`: a missing file gives the defaults quietly; an unreadable or malformed one is
    // reported at error level (with the reason and that the file was left as it is) and gives
    // the defaults. The file is only ever read. Returns false when it was there but not used.
    static bool Load(const std::filesystem::path& file, AdSimSettings& out);
};

}  // namespace services
