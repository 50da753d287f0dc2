/*
 * Covers the JSON settings of the ad simulation, from parsing to their effect on a run. Two tests
 * hand text straight to AdSimSettings::Parse; the others write the settings file into the test's
 * data folder, let AdSimulation load it, and then look at the settings, at an ad's answer or at
 * the captured log.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/time/MainThreadQueue.h"
#include "services/ads/AdSimSettings.h"
#include "services/ads/AdSimulation.h"
#include "services/ads/mediation/MediationSdk.h"
#include "services/ads/mobile/MobileAdsSdk.h"
#include "services/ads/mobile/MobileInterstitialAd.h"
#include "tests/services/ads/AdTestFixture.h"

using services::AdFailure;
using services::AdFormat;
using services::AdSimSettings;
using services::AdSimulation;
using services::ConsentAnswer;

namespace {

class AdSettingsTest : public kivo::test::AdTest {
  protected:
    // Replaces the settings file in the temporary data folder. The unnamed stream is destroyed at
    // the end of its statement, which flushes and closes the file before a test loads it.
    std::filesystem::path Write(const std::string& text) {
        const auto file = engine::DataFolder::File(AdSimSettings::FileName);
        std::ofstream(file) << text;
        return file;
    }
    // Returns the contents with white space kept, so that a comparison covers the whole text. A
    // file that can't be opened gives an empty string.
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(AdSettingsTest, EveryKeyIsRead) {
    AdSimSettings settings;
    std::string error;
    ASSERT_TRUE(AdSimSettings::Parse(R"({
        "seed": 42, "countdownSeconds": 3, "landingSeconds": 2, "startFails": true,
        "sdkKey": "key-from-file", "testDeviceId": "00FF", "revenueEventToken": "abc123",
        "consent": {"required": true, "answer": "decline", "updateFails": true},
        "formats": {
            "interstitial": {"fillRate": 0.25, "latency": 1.5, "failures": ["no_fill", "timeout"],
                             "showFailures": ["not_ready"], "revenue": 0.5, "network": "Pangle"},
            "native": {"fillRate": 0}
        }})",
                                     settings, error))
        << error;
    EXPECT_EQ(settings.seed, 42u);
    EXPECT_DOUBLE_EQ(settings.countdownSeconds, 3.0);
    EXPECT_DOUBLE_EQ(settings.landingSeconds, 2.0);
    EXPECT_TRUE(settings.startFails);
    EXPECT_EQ(settings.config.SdkKey(), "key-from-file");
    EXPECT_EQ(settings.config.TestDeviceId(), "00FF");
    EXPECT_EQ(settings.config.RevenueEventToken(), "abc123");
    EXPECT_TRUE(settings.consentRequired);
    EXPECT_EQ(settings.consentAnswer, ConsentAnswer::Decline);
    EXPECT_TRUE(settings.consentUpdateFails);
    const auto& inter = settings.Format(AdFormat::Interstitial);
    EXPECT_DOUBLE_EQ(inter.fillRate, 0.25);
    EXPECT_DOUBLE_EQ(inter.latencySeconds, 1.5);
    // Comparing deques checks the order too: no_fill has to stay ahead of timeout as in the file.
    EXPECT_EQ(inter.loadFailures, (std::deque<AdFailure>{AdFailure::NoFill, AdFailure::Timeout}));
    EXPECT_EQ(inter.showFailures, (std::deque<AdFailure>{AdFailure::NotReady}));
    EXPECT_DOUBLE_EQ(inter.revenueUsd, 0.5);
    EXPECT_EQ(inter.network, "Pangle");
    // The file has the integer 0 here, which must be read as a number like 0.25 is.
    EXPECT_DOUBLE_EQ(settings.Format(AdFormat::Native).fillRate, 0.0);
    // Untouched formats keep the defaults: every format fills.
    EXPECT_DOUBLE_EQ(settings.Format(AdFormat::Rewarded).fillRate, 1.0);
}

TEST_F(AdSettingsTest, BadValuesAreRefusedWithAReasonThatNamesThem) {
    struct Case {
        const char* text;
        const char* reasonPart;
    };
    // One case per kind of mistake: a number out of range, a misspelt failure (no_fill is the
    // known name), an unknown format, an unknown answer, a string in place of a number, a top
    // level that is no object, and text that breaks off. The second column is what the reason must
    // mention.
    const std::vector<Case> cases{
        {R"({"formats": {"interstitial": {"fillRate": 1.5}}})", "fillRate"},
        {R"({"formats": {"interstitial": {"failures": ["nofill"]}}})", "nofill"},
        {R"({"formats": {"popup": {}}})", "popup"},
        {R"({"consent": {"answer": "maybe"}})", "answer"},
        {R"({"countdownSeconds": "five"})", "countdownSeconds"},
        {R"([1, 2])", "one JSON object"},
        {R"({"seed": )", "JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AdSimSettings settings;
        // A marker that differs from the default seed of 1. If a refused parse left the caller's
        // settings alone, the 99 would still be there at the end.
        settings.seed = 99;
        std::string error;
        EXPECT_FALSE(AdSimSettings::Parse(c.text, settings, error));
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
        EXPECT_EQ(settings.seed, 1u);  // back to the defaults
    }
}

TEST_F(AdSettingsTest, AMalformedFileIsReportedKeptAsItIsAndTheDefaultsUsed) {
    const std::string text = R"({"formats": {"interstitial": {"fillRate": 0, )";
    const auto file = Write(text);
    engine::LogCapture log;
    // Both this call and the broken text ask for a fill rate of 0, so the 1.0 expected at the end
    // can come from neither: it shows that the load went back to the defaults, and that nothing
    // from the broken file was applied.
    AdSimulation::Instance().SetFillRate(AdFormat::Interstitial, 0.0);
    AdSimulation::Instance().LoadSettingsFromCommandLine({});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ads.json is malformed"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "left as it is"));
    EXPECT_EQ(Read(file), text);
    EXPECT_DOUBLE_EQ(AdSimulation::Instance().Settings().Format(AdFormat::Interstitial).fillRate,
                     1.0);
}

TEST_F(AdSettingsTest, AGoodFileInTheDataFolderIsUsed) {
    // This key belongs to the direct mobile interstitial, a format apart from the mediation SDK's
    // "interstitial".
    Write(R"({"formats": {"direct_interstitial": {"failures": ["network_error"]}}})");
    AdSimulation::Instance().LoadSettingsFromCommandLine({});
    // Empty until the load answers; then 0 for a fill or the error's code.
    std::optional<int> code;
    services::MobileInterstitialAd::Load(
        "/1/unit", {},
        [&](std::shared_ptr<services::MobileInterstitialAd>,
            std::optional<services::MobileAdError> error) {
            // The error is captured by value because the posted call runs after the callback has
            // returned.
            engine::MainThreadQueue::Post([&, error] { code = error ? error->code : 0; });
        });
    ASSERT_TRUE(StepUntil([&] { return code.has_value(); }));
    // The mobile SDK reports a network error as 2, while mediation uses -1009 for the same
    // injected failure.
    EXPECT_EQ(*code, 2);
}

// The SDK key and the revenue token reach neither the log nor the inspector, whatever runs.
TEST_F(AdSettingsTest, SecretsNeverReachTheLogOrTheInspector) {
    const std::string key = "SECRET-SDK-KEY-1234567890";
    const std::string token = "zz9tok";
    Write(R"({"sdkKey": ")" + key + R"(", "revenueEventToken": ")" + token + R"("})");
    // Capturing starts before the settings are loaded, so lines written while the key is read are
    // searched as well.
    engine::LogCapture log;
    AdSimulation::Instance().LoadSettingsFromCommandLine({});
    // Makes sure that the key really arrived; without it, not finding the key later would prove
    // nothing.
    ASSERT_EQ(AdSimulation::Instance().Config().SdkKey(), key);
    auto& mediation = services::MediationSdk::Instance();
    mediation.Start();
    ASSERT_TRUE(StepUntil([&] { return mediation.IsStarted(); }));
    mediation.LoadInterstitial("1b2c3d4e5f607182");
    StepSeconds(0.6);
    mediation.ShowInterstitial("1b2c3d4e5f607182", "back");
    StepFrames(1);
    AdSimulation::Instance().CloseFullScreen();
    StepFrames(2);
    std::string everything;
    for (const auto& line : log.Lines()) {
        everything += line.text + "\n";
    }
    // Asks for far more entries than this short run makes, so that none is cut off.
    for (const auto& line : AdSimulation::Instance().Inspector().Report(1000)) {
        everything += line + "\n";
    }
    // This check and the one for the placement show that the log and the run were really recorded.
    // Otherwise the two searches for the secrets would also succeed on empty text.
    EXPECT_TRUE(log.Contains("SDK key from settings"));
    EXPECT_EQ(everything.find(key), std::string::npos);
    EXPECT_EQ(everything.find(token), std::string::npos);
    EXPECT_NE(everything.find("placement=back"), std::string::npos);
}

}  // namespace
