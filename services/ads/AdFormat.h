#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace services {

// The ad formats the two simulated SDKs serve. The mediation SDK serves Banner, Mrec,
// Interstitial and Rewarded; the mobile ads SDK serves AppOpen, DirectInterstitial and Native.
// Each has its own block of settings in the settings file, under the key ToKey() gives.
enum class AdFormat { Banner, Mrec, Interstitial, Rewarded, AppOpen, DirectInterstitial, Native };

inline constexpr std::array<AdFormat, 7> AllAdFormats{
    AdFormat::Banner,   AdFormat::Mrec,    AdFormat::Interstitial,
    AdFormat::Rewarded, AdFormat::AppOpen, AdFormat::DirectInterstitial,
    AdFormat::Native};

// Settings-file key: "banner", "mrec", "interstitial", "rewarded", "app_open",
// "direct_interstitial", "native".
[[nodiscard]] constexpr std::string_view ToKey(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Mrec:
            return "mrec";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::AppOpen:
            return "app_open";
        case AdFormat::DirectInterstitial:
            return "direct_interstitial";
        case AdFormat::Native:
            return "native";
    }
    return "";
}

[[nodiscard]] constexpr std::optional<AdFormat> AdFormatFromKey(std::string_view key) {
    for (AdFormat format : AllAdFormats) {
        if (ToKey(format) == key) {
            return format;
        }
    }
    return std::nullopt;
}

// The name a full-screen test ad and the inspector show: "Interstitial", "Rewarded", ...
[[nodiscard]] constexpr std::string_view DisplayName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "Banner";
        case AdFormat::Mrec:
            return "MREC";
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::Rewarded:
            return "Rewarded";
        case AdFormat::AppOpen:
            return "App Open";
        case AdFormat::DirectInterstitial:
            return "Interstitial";
        case AdFormat::Native:
            return "Native";
    }
    return "";
}

[[nodiscard]] constexpr bool IsFullScreen(AdFormat format) {
    return format == AdFormat::Interstitial || format == AdFormat::Rewarded ||
           format == AdFormat::AppOpen || format == AdFormat::DirectInterstitial;
}

// Kinds of failure that can be injected into loads and shows. Each SDK turns them into its own
// error code and message.
enum class AdFailure { NoFill, NotReady, NetworkError, Timeout, InternalError };

// Settings-file names: "no_fill", "not_ready", "network_error", "timeout", "internal_error".
[[nodiscard]] constexpr std::string_view ToKey(AdFailure failure) {
    switch (failure) {
        case AdFailure::NoFill:
            return "no_fill";
        case AdFailure::NotReady:
            return "not_ready";
        case AdFailure::NetworkError:
            return "network_error";
        case AdFailure::Timeout:
            return "timeout";
        case AdFailure::InternalError:
            return "internal_error";
    }
    return "";
}

[[nodiscard]] constexpr std::optional<AdFailure> AdFailureFromKey(std::string_view key) {
    for (AdFailure failure : {AdFailure::NoFill, AdFailure::NotReady, AdFailure::NetworkError,
                              AdFailure::Timeout, AdFailure::InternalError}) {
        if (ToKey(failure) == key) {
            return failure;
        }
    }
    return std::nullopt;
}

}  // namespace services
