/*
 * Ad sources for tests that answer on demand: Load stores the request with its callbacks, and
 * nothing more happens until a test calls Succeed or Fail. Both go through Next, so requests are
 * answered in the order they came in. The free functions build textures and filled native ads
 * whose texts follow from a headline, so tests can compare against known values.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"
#include "game/ads/AppOpenAdSource.h"
#include "game/runtime/NativeAdSource.h"

namespace kivo::test {

// Native and app-open sources that answer only when a test says so; every request is kept with
// the game time at which it came in.
template <class Ad, class Source>
class FakeSource : public Source {
  public:
    // Answered requests stay in the list with the flag set, so a test can still read the unit and
    // time of earlier ones.
    struct Request {
        std::string unit;
        double at = 0.0;
        typename Source::Loaded loaded;
        typename Source::Failed failed;
        bool answered = false;
    };

    void Load(const std::string& adUnitId, typename Source::Loaded loaded,
              typename Source::Failed failed) override {
        requests.push_back({adUnitId, engine::Time::TimeSinceStart(), std::move(loaded),
                            std::move(failed), false});
    }

    // Counted afresh on each call: three loads and one answer give 2.
    [[nodiscard]] int Pending() const {
        int pending = 0;
        for (const Request& request : requests) {
            pending += request.answered ? 0 : 1;
        }
        return pending;
    }
    // Answers the oldest open request.
    void Succeed(std::shared_ptr<Ad> ad) { Next().loaded(std::move(ad)); }
    void Fail(const std::string& message = "No fill") { Next().failed(message); }

    std::vector<Request> requests;

  private:
    // Sets the flag before handing the request out, so two answers in a row go to two different
    // requests. With none open it throws out of Succeed or Fail instead of ignoring the answer.
    Request& Next() {
        for (Request& request : requests) {
            if (!request.answered) {
                request.answered = true;
                return request;
            }
        }
        throw std::logic_error("no open request: step a frame so the loader asks first");
    }
};

using FakeNativeSource = FakeSource<Kivo::Runtime::NativeAdContent, Kivo::Runtime::NativeAdSource>;
using FakeAppOpenSource = FakeSource<AppOpenAd, AppOpenAdSource>;

inline engine::Texture SolidTexture(const std::string& name, int size = 8) {
    return engine::Texture(engine::Image(size, size), name);
}

// "Drums" with two images gives the advertiser "Drums Inc." and textures named "Drums/icon",
// "Drums/choices", "Drums/image0" and "Drums/image1". Zero images leaves the list empty.
inline std::shared_ptr<Kivo::Runtime::NativeAdContent> MakeNativeAd(const std::string& headline,
                                                                    int images = 1) {
    auto ad = std::make_shared<Kivo::Runtime::NativeAdContent>();
    ad->headline = headline;
    ad->advertiser = headline + " Inc.";
    ad->callToAction = "Install";
    ad->icon = SolidTexture(headline + "/icon");
    ad->adChoicesLogo = SolidTexture(headline + "/choices");
    for (int i = 0; i < images; ++i) {
        ad->images.push_back(SolidTexture(headline + "/image" + std::to_string(i)));
    }
    return ad;
}

}  // namespace kivo::test
