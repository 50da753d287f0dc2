/*
 * Takes overrides for the ad-service values, ignoring empty ones so that a key absent from the
 * settings file leaves its default in place, and describes the result in one log line.
 */
#include "services/ads/AdServiceConfig.h"

#include <utility>

namespace services {

bool AdServiceConfig::SetSdkKey(std::string key) {
    if (key.empty()) {
        return false;
    }
    _sdkKey = std::move(key);
    return true;
}

bool AdServiceConfig::SetTestDeviceId(std::string id) {
    if (id.empty()) {
        return false;
    }
    _testDeviceId = std::move(id);
    return true;
}

bool AdServiceConfig::SetRevenueEventToken(std::string token) {
    if (token.empty()) {
        return false;
    }
    _revenueEventToken = std::move(token);
    return true;
}

std::string AdServiceConfig::Describe() const {
    // The secrets are named, never shown: a log may end up in a bug report.
    const auto state = [](const std::string& value, const char* builtIn) {
        // Compares contents, not origin: a settings file that repeats the default value is still
        // reported as built-in.
        return value == builtIn ? "built-in" : "from settings";
    };
    return "Ad services: test device " + _testDeviceId + ", SDK key " +
           state(_sdkKey, DefaultSdkKey) + ", revenue event token " +
           state(_revenueEventToken, DefaultRevenueEventToken);
}

}  // namespace services
