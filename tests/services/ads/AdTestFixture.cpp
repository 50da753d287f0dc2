/*
 * Sets up and clears away what the ad tests share: a data folder, a fixed screen size, the network
 * mode, a UI and the ad singletons. The singletons are reset before and after a test, so settings
 * and pending answers don't pass from one test to the next.
 */
#include "tests/services/ads/AdTestFixture.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/ui/Screen.h"
#include "services/ads/AdSimulation.h"
#include "services/ads/mediation/MediationSdk.h"
#include "services/ads/mobile/MobileAdsSdk.h"

namespace kivo::test {

void AdTest::SetUp() {
    engine::DataFolder::Set(DataDir());
    engine::Screen::SetSize(540, 960);
    engine::Application::SetNetworkMode(engine::NetworkMode::On);
    _ui = std::make_unique<engine::UiSystem>(Engine());
    _driver = std::make_unique<UiDriver>(Engine());
    // The SDKs first: their pending answers die with them, before the simulation goes.
    services::MobileAdsSdk::ResetInstance();
    services::MediationSdk::ResetInstance();
    services::AdSimulation::ResetInstance();
}

void AdTest::TearDown() {
    services::MobileAdsSdk::ResetInstance();
    services::MediationSdk::ResetInstance();
    services::AdSimulation::ResetInstance();
    engine::Application::SetNetworkMode(engine::NetworkMode::Auto);
    _driver.reset();
    EngineTest::TearDown();
    _ui.reset();
    engine::DataFolder::Reset();
}

void AdTest::AddPauseProbe() {
    // The probe keeps a plain pointer to _events, a fixture member that is still alive when
    // TearDown takes the engine down.
    engine::GameObject::Create("PauseProbe").AddComponent<PauseProbe>().log = &_events;
}

}  // namespace kivo::test
