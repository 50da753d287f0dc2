#pragma once

#include <string_view>

// Build configuration of the ad units: the built-in identifiers used until the remote
// configuration says otherwise. They are the test units of this build, kept in
// this one place so a release build swaps them here and nowhere else.
namespace AdConfig {

// Mobile ads SDK unit paths (network code / unit, alternatives separated by ",").
inline constexpr std::string_view OpenAdId = "/21775744923/kivobeats_app_open";
inline constexpr std::string_view NativeAdId =
    "/21775744923/kivobeats_native,/21775744923/kivobeats_native_video";
inline constexpr std::string_view IntertitialAdId = "/21775744923/kivobeats_interstitial";
// Ad mediation SDK units: 16 hex digits each.
inline constexpr std::string_view MrecAdId = "0a1b2c3d4e5f6071";
inline constexpr std::string_view InterstitialUnitId = "1b2c3d4e5f607182";
inline constexpr std::string_view RewardedUnitId = "2c3d4e5f60718293";
inline constexpr std::string_view BannerUnitId = "3d4e5f60718293a4";

}  // namespace AdConfig
