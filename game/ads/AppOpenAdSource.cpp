/*
 * Adapts the mobile ads SDK's app-open ads to the AppOpenAd the game works with. Load passes the
 * SDK's answer to the main thread, where Wrap builds an AppOpenAd around the SDK's ad and Forward
 * links each event of one to the other. Slot holds the source in use, which Default creates on
 * first demand.
 */
#include "game/ads/AppOpenAdSource.h"

#include <optional>
#include <utility>

#include "engine/time/MainThreadQueue.h"
#include "services/ads/mobile/MobileAppOpenAd.h"

namespace {

// App-open ads of the mobile ads SDK. The SDK answers and raises the ad's events on its own
// worker thread; each is posted to the main-thread queue before the game sees it.
class MobileAppOpenSource final : public AppOpenAdSource {
  public:
    void Load(const std::string& adUnitId, Loaded loaded, Failed failed) override {
        services::MobileAppOpenAd::Load(
            adUnitId, {},
            [loaded, failed](const std::shared_ptr<services::MobileAppOpenAd>& ad,
                             const std::optional<services::MobileAdError>& error) {
                const std::string message = error ? error->ToString() : "no ad";
                // The ad and the message are captured by value, since the SDK's arguments are
                // references and the task may run after its callback has returned.
                engine::MainThreadQueue::Post([loaded, failed, ad, message] {
                    if (ad) {
                        if (loaded) {
                            loaded(Wrap(ad));
                        }
                    } else if (failed) {
                        failed(message);
                    }
                });
            });
    }

  private:
    template <class... Args, class Raise>
    static void Forward(services::SdkEvent<Args...>& from, const std::weak_ptr<AppOpenAd>& to,
                        Raise raise) {
        // The arguments are copied twice, into the listener's call and into the posted task. An
        // event whose AppOpenAd was released before the task runs is dropped.
        from.AddListener([to, raise](Args... args) {
            engine::MainThreadQueue::Post([to, raise, args...] {
                if (std::shared_ptr<AppOpenAd> live = to.lock()) {
                    raise(*live, args...);
                }
            });
        });
    }

    static std::shared_ptr<AppOpenAd> Wrap(const std::shared_ptr<services::MobileAppOpenAd>& ad) {
        auto content = std::make_shared<AppOpenAd>();
        content->keepAlive = ad;
        // Weak on purpose: the AppOpenAd owns the SDK's ad through keepAlive, and that ad's
        // listeners hold this pointer. A strong one would close a cycle and neither would be
        // freed.
        const std::weak_ptr<AppOpenAd> weak = content;
        Forward(ad->Opened, weak, [](AppOpenAd& a) { a.Opened.Invoke(); });
        Forward(ad->ImpressionRecorded, weak, [](AppOpenAd& a) { a.ImpressionRecorded.Invoke(); });
        Forward(ad->Paid, weak, [](AppOpenAd& a, const services::AdPaidValue& paid) {
            a.Paid.Invoke(paid.valueMicros, paid.currencyCode);
        });
        Forward(ad->Closed, weak, [](AppOpenAd& a) { a.Closed.Invoke(); });
        Forward(ad->FailedToOpen, weak, [](AppOpenAd& a, const services::MobileAdError& error) {
            a.FailedToOpen.Invoke(error.ToString());
        });
        const std::weak_ptr<services::MobileAppOpenAd> sdkAd = ad;
        content->show = [sdkAd] {
            if (std::shared_ptr<services::MobileAppOpenAd> live = sdkAd.lock()) {
                live->Show();
            }
        };
        return content;
    }
};

std::shared_ptr<AppOpenAdSource>& Slot() {
    static std::shared_ptr<AppOpenAdSource> source;
    return source;
}

}  // namespace

std::shared_ptr<AppOpenAdSource> AppOpenAdSource::Default() {
    // SetDefault(nullptr) empties the slot, so the next call builds a new SDK source. Callers get
    // their own shared pointer, which keeps a replaced source alive while they use it.
    if (!Slot()) {
        Slot() = std::make_shared<MobileAppOpenSource>();
    }
    return Slot();
}

void AppOpenAdSource::SetDefault(std::shared_ptr<AppOpenAdSource> source) {
    Slot() = std::move(source);
}
