/*
 * Turns the JSON settings file into an AdSimSettings value. Load handles the file and the logging,
 * Parse the text, and ReadAll walks the JSON through small typed readers that write over the
 * defaults set by the constructor. A reader reports a bad value by throwing BadSetting, which
 * Parse catches and turns into an error text. The readers work on a local value, so a file that
 * fails halfway leaves no partly read settings behind.
 */
#include "services/ads/AdSimSettings.h"

#include <string>

#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/JsonText.h"

namespace services {

namespace {

using Json = nlohmann::json;

// Each reader leaves the value alone when the key is absent and throws a reason when it is
// there but wrong, so one bad key rejects the whole file.
struct BadSetting {
    // Becomes Parse's error text as it stands and is set into the middle of a log sentence by
    // Load, so it has no closing full stop.
    std::string reason;
};

bool ReadBool(const Json& object, const char* key, bool& out) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return false;
    }
    // A JSON 0 or 1 is a number, not a boolean, and is refused.
    if (!found->is_boolean()) {
        throw BadSetting{std::string("\"") + key + "\" must be true or false"};
    }
    out = found->get<bool>();
    return true;
}

// Formats a limit for an error message. std::to_string gives six decimals, so 3600 starts as
// "3600.000000"; trimming zeros stops at the point, which keeps the zeros of the whole part, and
// then the point itself goes, leaving "3600". A value of 0.5 ends as "0.5".
std::string Number(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

void ReadNumber(const Json& object, const char* key, double min, double max, double& out,
                const std::string& where = {}) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return;
    }
    if (!found->is_number()) {
        throw BadSetting{where + "\"" + key + "\" must be a number"};
    }
    const double value = found->get<double>();
    // Both limits are allowed values. The negated form also refuses NaN, for which each comparison
    // is false.
    if (!(value >= min && value <= max)) {
        throw BadSetting{where + "\"" + key + "\" must be between " + Number(min) + " and " +
                         Number(max)};
    }
    out = value;
}

void ReadString(const Json& object, const char* key, std::string& out) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return;
    }
    // An empty string is an error here, so callers can take an empty result to mean that the key
    // was absent.
    if (!found->is_string() || found->get<std::string>().empty()) {
        throw BadSetting{std::string("\"") + key + "\" must be a non-empty string"};
    }
    out = found->get<std::string>();
}

std::deque<AdFailure> ReadFailures(const Json& object, const char* key, const std::string& where) {
    std::deque<AdFailure> failures;
    const auto found = object.find(key);
    if (found == object.end()) {
        return failures;
    }
    if (!found->is_array()) {
        throw BadSetting{where + "\"" + key + "\" must be a list of failure names"};
    }
    for (const Json& item : *found) {
        // An item that is not a string becomes nullopt and so gets the same message as an unknown
        // name; dump() prints it as JSON.
        const auto failure =
            item.is_string() ? AdFailureFromKey(item.get<std::string>()) : std::nullopt;
        if (!failure) {
            throw BadSetting{where + "\"" + key + "\" holds " + item.dump() +
                             "; use no_fill, not_ready, network_error, timeout or "
                             "internal_error"};
        }
        // File order is kept, and the simulation takes from the front, so the first name listed is
        // the first failure to occur.
        failures.push_back(*failure);
    }
    return failures;
}

void ReadFormat(const Json& object, const std::string& key, AdFormatSettings& out) {
    if (!object.is_object()) {
        throw BadSetting{"\"formats\": \"" + key + "\" must be an object"};
    }
    const std::string where = "\"formats\": \"" + key + "\": ";
    ReadNumber(object, "fillRate", 0.0, 1.0, out.fillRate, where);
    ReadNumber(object, "latency", 0.0, 3600.0, out.latencySeconds, where);
    ReadNumber(object, "revenue", 0.0, 1000.0, out.revenueUsd, where);
    ReadString(object, "network", out.network);
    // The lists are replaced, not extended: an absent key gives an empty queue.
    out.loadFailures = ReadFailures(object, "failures", where);
    out.showFailures = ReadFailures(object, "showFailures", where);
}

// Looks up the keys it knows, so an unknown key at the top level or under "consent" is ignored; an
// unknown name under "formats" is an error.
void ReadAll(const Json& root, AdSimSettings& out) {
    if (!root.is_object()) {
        throw BadSetting{"the file must hold one JSON object"};
    }
    if (const auto seed = root.find("seed"); seed != root.end()) {
        // The library stores 1.0 as a floating-point number, so it is refused although its value
        // is whole.
        if (!seed->is_number_integer() || seed->get<std::int64_t>() < 0) {
            throw BadSetting{"\"seed\" must be a whole number of 0 or more"};
        }
        out.seed = seed->get<std::uint64_t>();
    }
    ReadNumber(root, "countdownSeconds", 0.0, 600.0, out.countdownSeconds);
    ReadNumber(root, "landingSeconds", 0.0, 600.0, out.landingSeconds);
    ReadBool(root, "startFails", out.startFails);

    std::string text;
    ReadString(root, "sdkKey", text);
    out.config.SetSdkKey(text);
    // ReadString leaves its output alone when the key is absent, so without clearing, a file with
    // only "sdkKey" would have its key stored as the test device id too.
    text.clear();
    ReadString(root, "testDeviceId", text);
    out.config.SetTestDeviceId(text);
    text.clear();
    ReadString(root, "revenueEventToken", text);
    out.config.SetRevenueEventToken(text);

    if (const auto consent = root.find("consent"); consent != root.end()) {
        if (!consent->is_object()) {
            throw BadSetting{"\"consent\" must be an object"};
        }
        ReadBool(*consent, "required", out.consentRequired);
        ReadBool(*consent, "updateFails", out.consentUpdateFails);
        std::string answer;
        ReadString(*consent, "answer", answer);
        // No match and an empty text means the key was absent, and the default answer stays.
        if (answer == "consent") {
            out.consentAnswer = ConsentAnswer::Consent;
        } else if (answer == "decline") {
            out.consentAnswer = ConsentAnswer::Decline;
        } else if (answer == "error") {
            out.consentAnswer = ConsentAnswer::Error;
        } else if (!answer.empty()) {
            throw BadSetting{"\"consent\": \"answer\" must be consent, decline or error"};
        }
    }

    if (const auto formats = root.find("formats"); formats != root.end()) {
        if (!formats->is_object()) {
            throw BadSetting{"\"formats\" must be an object"};
        }
        for (const auto& [key, value] : formats->items()) {
            const auto format = AdFormatFromKey(key);
            if (!format) {
                throw BadSetting{"\"formats\": unknown format \"" + key +
                                 "\"; use banner, mrec, interstitial, rewarded, app_open, "
                                 "direct_interstitial or native"};
            }
            // Edits the map entry in place: keys the file does not give, and formats it does not
            // list, keep the constructor's values.
            ReadFormat(value, key, out.Format(*format));
        }
    }
}

}  // namespace

// Creates an entry for each format in AllAdFormats first, because the const Format() uses at(),
// which throws for a missing one.
AdSimSettings::AdSimSettings() {
    for (AdFormat format : AllAdFormats) {
        formats[format] = AdFormatSettings{};
    }
    // Small, distinct test values, so revenue reports can be told apart.
    formats[AdFormat::Banner].revenueUsd = 0.0005;
    formats[AdFormat::Mrec].revenueUsd = 0.001;
    formats[AdFormat::Interstitial].revenueUsd = 0.01;
    formats[AdFormat::Rewarded].revenueUsd = 0.02;
    formats[AdFormat::AppOpen].revenueUsd = 0.0125;
    formats[AdFormat::DirectInterstitial].revenueUsd = 0.008;
    formats[AdFormat::Native].revenueUsd = 0.002;
    for (AdFormat format : {AdFormat::AppOpen, AdFormat::DirectInterstitial, AdFormat::Native}) {
        formats[format].network = "Test Ad Source";
    }
}

bool AdSimSettings::Parse(const std::string& text, AdSimSettings& out, std::string& error) {
    auto parsed = engine::JsonText::Parse(text);
    if (!parsed) {
        error = "not valid JSON (" + parsed.Error() + ")";
        out = AdSimSettings{};
        return false;
    }
    // Starts from the defaults; out receives this value only after everything has been read.
    AdSimSettings settings;
    try {
        ReadAll(parsed.Value(), settings);
    } catch (const BadSetting& bad) {
        error = bad.reason;
        out = AdSimSettings{};
        return false;
    } catch (const Json::exception& bad) {
        // Errors thrown by the JSON library itself, such as a failed conversion, end the same way
        // as a BadSetting.
        error = bad.what();
        out = AdSimSettings{};
        return false;
    }
    out = std::move(settings);
    return true;
}

bool AdSimSettings::Load(const std::filesystem::path& file, AdSimSettings& out) {
    // Resets out before the first return, so a missing or unreadable file gives the defaults
    // whatever the caller passed in.
    out = AdSimSettings{};
    if (!engine::FileSystem::Exists(file)) {
        return true;
    }
    auto text = engine::FileSystem::ReadAll(file);
    if (!text) {
        engine::Debug::LogError("The ad settings file " + file.filename().string() +
                                " could not be read (" + text.Error().Message() +
                                "); the default ad settings are used.");
        return false;
    }
    std::string error;
    if (!Parse(text.Value(), out, error)) {
        engine::Debug::LogError("The ad settings file " + file.filename().string() +
                                " is malformed: " + error +
                                ". It was left as it is and the default ad settings are used; "
                                "fix it and start again.");
        return false;
    }
    engine::Debug::Log("Ad settings read from " + file.filename().string());
    return true;
}

}  // namespace services
