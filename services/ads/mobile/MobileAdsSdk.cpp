/*
 * Runs the simulated ads SDK's start, loads and event delivery. Delayed work is scheduled on
 * AdSimulation; when it falls due it builds a result and hands it to Raise, which passes it to the
 * worker thread or the main-thread queue. Loads go through AnswerLoad, which records the request,
 * decides the outcome after the latency and lets the caller turn that into an event. Delayed
 * callbacks share the _alive flag, so those left over from a destroyed instance do nothing. The
 * mutex guards the test device ids and the two counters.
 */
#include "services/ads/mobile/MobileAdsSdk.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/platform/Debug.h"
#include "engine/time/MainThreadQueue.h"
#include "services/ads/AdSimulation.h"

namespace services {

namespace {

constexpr const char* SdkName = "mobile";
constexpr const char* AdapterName = "KivoTestAdapter";

std::unique_ptr<MobileAdsSdk>& Slot() {
    static std::unique_ptr<MobileAdsSdk> slot;
    return slot;
}

}  // namespace

MobileAdsSdk& MobileAdsSdk::Instance() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<MobileAdsSdk>();
    }
    return *slot;
}

// The old instance is destroyed, worker included, before its successor is built, so the two never
// overlap.
void MobileAdsSdk::ResetInstance() {
    Slot().reset();
    Slot() = std::make_unique<MobileAdsSdk>();
}

// The constructing thread is remembered as the main thread; Raise compares against it to decide
// whether it may wait for the worker.
MobileAdsSdk::MobileAdsSdk()
    : _mainThread(std::this_thread::get_id()), _consent(std::make_unique<MobileConsentInfo>()) {}

// Cleared before any member is destroyed: scheduled callbacks hold their own reference to the
// flag, so they can still read it afterwards and return without touching this object.
MobileAdsSdk::~MobileAdsSdk() {
    *_alive = false;
}

void MobileAdsSdk::Start(std::function<void(std::optional<MobileStartStatus>)> completion) {
    AdSimulation::Instance().Schedule(StartSeconds, [this, alive = _alive,
                                                     completion = std::move(completion)] {
        if (!*alive) {
            return;
        }
        std::optional<MobileStartStatus> status;
        if (!AdSimulation::Instance().Settings().startFails) {
            status = MobileStartStatus{};
            status->adapters[AdapterName] = {AdapterState::Ready, "Test ads adapter ready", 0.1};
            // Set before the completion is raised, so a handler already sees IsStarted() as true.
            // A failed start leaves the flag as it was.
            _started = true;
        }
        Raise([completion, status] {
            if (completion) {
                completion(status);
            }
        });
    });
}

void MobileAdsSdk::SetTestDeviceIds(std::vector<std::string> ids) {
    std::lock_guard lock(_mutex);
    _testDeviceIds = std::move(ids);
}

std::vector<std::string> MobileAdsSdk::TestDeviceIds() const {
    std::lock_guard lock(_mutex);
    return _testDeviceIds;
}

bool MobileAdsSdk::IsWorkerThread() const {
    return _worker.IsWorkerThread();
}

void MobileAdsSdk::Raise(std::function<void()> event) {
    // The flag is checked again when the event runs, since the SDK may be reset while it sits in a
    // queue.
    auto guarded = [alive = _alive, event = std::move(event)] {
        if (!*alive) {
            return;
        }
        try {
            event();
        } catch (const std::exception& error) {
            // A throwing handler must not take the SDK's thread with it.
            engine::Debug::LogException(error);
        }
    };
    if (_onMainThread) {
        engine::MainThreadQueue::Post(std::move(guarded));
        return;
    }
    _worker.Post(std::move(guarded));
    // Under stepped time the main thread waits here, so what the handlers post lands in this
    // frame's queue and every run of a script is the same.
    if (std::this_thread::get_id() == _mainThread) {
        engine::Engine* live = engine::Engine::TryCurrent();
        // Other threads skip this wait, the worker among them: a handler that raises another event
        // from there would otherwise wait for itself.
        if (live != nullptr && live->GetClock().IsStepped()) {
            _worker.WaitIdle();
        }
    }
}

void MobileAdsSdk::RaiseAfter(double seconds, std::function<void()> event) {
    AdSimulation::Instance().Schedule(seconds, [this, alive = _alive, event = std::move(event)] {
        if (*alive) {
            Raise(event);
        }
    });
}

void MobileAdsSdk::WaitIdle() {
    _worker.WaitIdle();
}

// A timeout shares code 2 with a network error, so only the message tells them apart.
MobileAdError MobileAdsSdk::LoadErrorFor(AdFailure failure) {
    MobileAdError error;
    switch (failure) {
        case AdFailure::NoFill:
            error.code = 3;
            error.message = "No fill";
            break;
        case AdFailure::NetworkError:
            error.code = 2;
            error.message = "Network error";
            break;
        case AdFailure::Timeout:
            error.code = 2;
            error.message = "Request timed out";
            break;
        case AdFailure::NotReady:
            error.code = 1;
            error.message = "Invalid request: the SDK is not ready";
            break;
        case AdFailure::InternalError:
            error.code = 0;
            error.message = "Internal error";
            break;
    }
    return error;
}

// The same failure reads differently here than for a load: NoFill gives 3 as a load error but 2
// "The ad is not ready" as a show error.
MobileAdError MobileAdsSdk::ShowErrorFor(AdFailure failure) {
    MobileAdError error;
    switch (failure) {
        case AdFailure::NotReady:
        case AdFailure::NoFill:
            error.code = 2;
            error.message = "The ad is not ready";
            break;
        case AdFailure::NetworkError:
        case AdFailure::Timeout:
        case AdFailure::InternalError:
            error.code = 0;
            error.message = "Internal error";
            break;
    }
    return error;
}

AdResponseDetails MobileAdsSdk::NextResponse(AdFormat format) {
    std::lock_guard lock(_mutex);
    // One counter serves all formats: an interstitial fill followed by a native one gets ids
    // ending in -1 and -2.
    ++_responses;
    return {"sim-" + std::string(ToKey(format)) + "-" + std::to_string(_responses), AdapterName,
            AdSimulation::Instance().Network(format)};
}

int MobileAdsSdk::NextNativeIndex() {
    std::lock_guard lock(_mutex);
    return _nativeAds++;
}

void MobileAdsSdk::AnswerLoad(AdFormat format, const std::string& unit, LoadAnswer answer) {
    AdSimulation& sim = AdSimulation::Instance();
    sim.Record({0.0, SdkName, format, AdInspector::Kind::Request, unit, ""});
    sim.Schedule(sim.LatencySeconds(format),
                 [this, alive = _alive, format, unit, answer = std::move(answer)] {
                     if (!*alive) {
                         return;
                     }
                     AdSimulation& due = AdSimulation::Instance();
                     std::optional<MobileAdError> error;
                     // The outcome is decided when the latency ends, not when the load is
                     // requested.
                     if (const auto failure = due.DecideLoad(format)) {
                         error = LoadErrorFor(*failure);
                         due.Record({0.0, SdkName, format, AdInspector::Kind::LoadFailure, unit,
                                     error->ToString()});
                     } else {
                         due.Record({0.0, SdkName, format, AdInspector::Kind::Fill, unit, ""});
                     }
                     // The fill or failure is already recorded by now, even if the caller returns
                     // an empty event and nothing is raised.
                     if (std::function<void()> event = answer(error)) {
                         Raise(std::move(event));
                     }
                 });
}

}  // namespace services
