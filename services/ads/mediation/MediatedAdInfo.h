#pragma once

#include <string>

namespace services {

// What the mediation SDK tells about one ad with each callback.
struct MediatedAdInfo {
    std::string networkName;  // the network that served it ("AppLovin", "Pangle", ...)
    std::string adUnitIdentifier;
    std::string format;     // "BANNER", "MREC", "INTER", "REWARDED"
    double revenue = 0.0;   // US dollars of this impression; 0 before it is paid
    std::string placement;  // the placement given to the show call; may be empty
};

// Why a load or a show failed. Codes follow the usual mediation SDK codes:
//   204 "No Fill", -1009 "No network connection", -1001 "Request timed out",
//   -24 "Ad not ready", -5001 "Ad failed to load" (internal), -23 "Another ad is showing".
struct MediatedAdError {
    int code = 0;
    std::string message;
};

// The reward of a rewarded ad.
struct MediatedReward {
    std::string label = "coins";
    int amount = 1;
};

// Fixed positions of a banner or an MREC on the screen.
enum class MediatedAdPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

}  // namespace services
