/*
 * Checks that the ad formats keep separate latencies, fill rates and injected failures, across the
 * mediation SDK and the direct mobile ads. SetUp routes the loaded and failed events of the
 * mediation formats and of the native loader into Answer, and the direct loads pass it a callback,
 * so answers of either SDK end up as timed entries in _answers. The test then gives each format a
 * latency of its own, makes one load fail, and measures on the engine clock when the failure and
 * the fill after it arrive.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/time/MainThreadQueue.h"
#include "services/ads/AdSimulation.h"
#include "services/ads/mediation/MediationSdk.h"
#include "services/ads/mobile/MobileAppOpenAd.h"
#include "services/ads/mobile/MobileInterstitialAd.h"
#include "services/ads/mobile/MobileNativeAdLoader.h"
#include "tests/services/ads/AdTestFixture.h"

using services::AdFailure;
using services::AdFormat;
using services::AdSimulation;
using services::MediatedAdError;
using services::MediatedAdInfo;
using services::MediationSdk;
using services::MobileAdError;

namespace {

// Each format answers after its own latency and takes its own injected failures: a format that
// read another's settings would answer at the wrong time or fill when it should fail.
class AdFormatsTest : public kivo::test::AdTest {
  protected:
    // Records "ok" or "fail" with the clock time of the answer, on the main thread.
    void Answer(bool ok) {
        const std::string entry = ok ? "ok" : "fail";
        // The clock is read inside the posted call, so the time is that of the frame in which the
        // main thread runs it. Posting also keeps _answers on the main thread, where the test
        // reads it without a lock.
        engine::MainThreadQueue::Post([this, entry] {
            _answers.push_back({entry, Clock().Now()});
        });
    }

    // Starts one load of the format.
    void Load(AdFormat format) {
        auto& mediation = MediationSdk::Instance();
        switch (format) {
            case AdFormat::Banner:
                mediation.CreateBanner("banner", {0.0f, 0.0f});
                break;
            case AdFormat::Mrec:
                mediation.CreateMrec("mrec", {0.0f, 0.0f});
                break;
            case AdFormat::Interstitial:
                mediation.LoadInterstitial("inter");
                break;
            case AdFormat::Rewarded:
                mediation.LoadRewarded("rewarded");
                break;
            case AdFormat::AppOpen:
                // The direct formats have no shared events: the callback gets either an ad or
                // null, and null counts as the failure.
                services::MobileAppOpenAd::Load("/1/open", {},
                                                [this](auto ad, auto) { Answer(ad != nullptr); });
                break;
            case AdFormat::DirectInterstitial:
                services::MobileInterstitialAd::Load(
                    "/1/inter", {}, [this](auto ad, auto) { Answer(ad != nullptr); });
                break;
            case AdFormat::Native:
                _native->Load();
                break;
        }
    }

    void SetUp() override {
        AdTest::SetUp();
        auto& mediation = MediationSdk::Instance();
        // Listeners go on before Start, so no answer can come before someone records it.
        for (auto* events : {&mediation.BannerEvents, &mediation.MrecEvents,
                             &mediation.InterstitialEvents, &mediation.RewardedEvents}) {
            events->Loaded.AddListener(
                [this](const std::string&, const MediatedAdInfo&) { Answer(true); });
            events->LoadFailed.AddListener(
                [this](const std::string&, const MediatedAdError&) { Answer(false); });
        }
        _native->Loaded.AddListener([this](const auto&) { Answer(true); });
        _native->FailedToLoad.AddListener([this](const MobileAdError&) { Answer(false); });
        mediation.Start();
        // Loads asked before the SDK has started are refused, so the test body must not begin
        // earlier; a failed ASSERT in SetUp makes GoogleTest skip it.
        ASSERT_TRUE(StepUntil([&] { return mediation.IsStarted(); }));
    }

    struct Answered {
        std::string what;
        double at;
    };
    std::vector<Answered> _answers;
    std::shared_ptr<services::MobileNativeAdLoader> _native =
        services::MobileNativeAdLoader::Create("/1/native");
};

TEST_F(AdFormatsTest, EachFormatAnswersAfterItsOwnLatencyAndFailsAsInjected) {
    const std::vector<AdFormat> formats(services::AllAdFormats.begin(),
                                        services::AllAdFormats.end());
    for (std::size_t i = 0; i < formats.size(); ++i) {
        // Latencies run 0.2, 0.3, 0.4 s and so on. Neighbours are 0.1 s apart, more than the
        // tolerances of 0.02 and 0.05 below, so a format that used another's latency would be
        // noticed.
        AdSimulation::Instance().SetLatency(formats[i], 0.2 + 0.1 * static_cast<double>(i));
        AdSimulation::Instance().SetFillRate(formats[i], 1.0);
    }
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const AdFormat format = formats[i];
        SCOPED_TRACE(std::string(services::ToKey(format)));
        const double latency = 0.2 + 0.1 * static_cast<double>(i);
        // The injected failure wins over the fill rate of 1.0 and is used up by one load, which is
        // why the next load of the same format fills.
        AdSimulation::Instance().InjectLoadFailure(format, AdFailure::Timeout);
        _answers.clear();
        const double start = Clock().Now();
        Load(format);
        ASSERT_TRUE(StepUntil([&] { return !_answers.empty(); }));
        EXPECT_EQ(_answers[0].what, "fail");
        EXPECT_NEAR(_answers[0].at - start, latency, 0.02);

        // Banners and MRECs ask again by themselves; the others are asked again.
        const bool view = format == AdFormat::Banner || format == AdFormat::Mrec;
        // The second wait is measured from the frame in which the failure was seen, which is also
        // when the other formats are loaded again.
        const double again = Clock().Now();
        if (!view) {
            Load(format);
        }
        // A banner or MREC waits 10 s before it asks again: with a latency of 0.2 s its fill is
        // due after 10.2 s. That is past StepUntil's default limit of 10 s, hence the 15.
        ASSERT_TRUE(StepUntil([&] { return _answers.size() == 2; }, 15.0));
        EXPECT_EQ(_answers[1].what, "ok");
        EXPECT_NEAR(_answers[1].at - again, latency + (view ? 10.0 : 0.0), 0.05);
    }
}

}  // namespace
