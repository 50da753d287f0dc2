/*
 * Formats an ad error and a response's details as labelled one-line text; the error's domain is
 * left out.
 */
#include "services/ads/mobile/MobileAdTypes.h"

namespace services {

std::string MobileAdError::ToString() const {
    return "Code: " + std::to_string(code) + ", Message: " + message;
}

std::string AdResponseDetails::Describe() const {
    return "Response ID: " + responseId + ", Adapter: " + adapterClassName +
           ", Source: " + adSourceName;
}

}  // namespace services
