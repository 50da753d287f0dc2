/*
 * Checks scene loading, both at once and over several frames, and what can be found in the loaded
 * scenes afterwards. Scenes are registered by name with a build function, and optionally a prepare
 * step that runs on another thread. An async load moves on as frames are stepped and can be held
 * before activation. Objects of the old scene go, while those marked DontDestroyOnLoad remain. The
 * last tests cover lookups by type and the choice of the main camera.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Ref;
using engine::SceneManager;
using kivo::test::EngineTest;

class Marker : public Component {};

// Both roots carry a Marker, so counting Markers shows how many scene roots can still be found.
// Music belongs to no scene's cleanup and shows what survives the switch.
void RegisterTwoScenes() {
    SceneManager::RegisterScene("Loading", [](engine::Scene&) {
        GameObject::Create("LoadingRoot").AddComponent<Marker>();
        GameObject::Create("Music").DontDestroyOnLoad();
    });
    SceneManager::RegisterScene(
        "Game", [](engine::Scene&) { GameObject::Create("GameRoot").AddComponent<Marker>(); });
}

TEST_F(EngineTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    RegisterTwoScenes();
    SceneManager::LoadScene("Loading");
    Ref<GameObject> loadingRoot = GameObject::FindByPath("LoadingRoot");
    Ref<GameObject> music = GameObject::FindByPath("Music");
    // Without this check a failed lookup would leave the Ref empty, and the later test that the
    // old scene went would pass for the wrong reason.
    ASSERT_TRUE(loadingRoot);

    auto operation = SceneManager::LoadSceneAsync("Game");
    operation->SetAllowSceneActivation(false);
    int completions = 0;
    operation->OnCompleted([&completions](engine::AsyncOperation&) { ++completions; });
    EXPECT_FALSE(operation->IsDone());
    StepFrames(5);
    // While activation is held, progress stops at 0.9 and the new scene is not built, even though
    // five frames have passed.
    EXPECT_FLOAT_EQ(operation->Progress(), 0.9f);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(GameObject::FindByPath("GameRoot"), nullptr);

    operation->SetAllowSceneActivation(true);
    // One frame after permission is enough to build the scene, remove the old one and call the
    // completion handler once.
    StepFrames(1);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->Progress(), 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Game");
    EXPECT_NE(GameObject::FindByPath("GameRoot"), nullptr);
    EXPECT_FALSE(loadingRoot);  // the old scene went
    ASSERT_TRUE(music);         // the survivor stayed
    EXPECT_TRUE(music->IsKeptAcrossScenes());
}

TEST_F(EngineTest, PrepareStepRunsOffTheMainThreadBeforeTheBuild) {
    // Keeps the prepare step in its loop until the test lets go, so the build can be seen waiting
    // for it. It is atomic because two threads use it.
    std::atomic<bool> release{false};
    std::thread::id prepareThread;
    bool built = false;
    SceneManager::RegisterScene(
        "Heavy",
        engine::SceneDefinition{[&] {
                                    prepareThread = std::this_thread::get_id();
                                    while (!release.load()) {
                                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                    }
                                },
                                [&built](engine::Scene&) { built = true; }});
    auto operation = SceneManager::LoadSceneAsync("Heavy");
    StepFrames(3);
    // EXPECT and not ASSERT, because leaving the test before `release` is set would keep the
    // prepare step looping.
    EXPECT_FALSE(built);
    EXPECT_LT(operation->Progress(), 0.9f);
    release = true;
    // Each pass waits a millisecond and steps a frame so the load can move on. The limit of 1000
    // passes turns a stuck load into a failed check instead of a hang.
    for (int i = 0; i < 1000 && !operation->IsDone(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        StepFrames(1);
    }
    EXPECT_TRUE(built);
    EXPECT_NE(prepareThread, std::this_thread::get_id());
}

TEST_F(EngineTest, SyncLoadFromGameCodeRemovesTheOldSceneAtTheFrameEnd) {
    RegisterTwoScenes();
    SceneManager::LoadScene("Loading");
    Ref<GameObject> loadingRoot = GameObject::FindByPath("LoadingRoot");
    SceneManager::LoadScene("Game");
    // Out of the loaded scenes at once, gone with the deferred destruction.
    EXPECT_EQ(GameObject::FindByPath("LoadingRoot"), nullptr);
    // Two Markers were made, one per scene root, but the one on LoadingRoot is no longer counted.
    EXPECT_EQ(engine::FindObjectsOfType<Marker>().size(), 1u);
    // The old root is still a live object until the frame ends, so code running in this frame can
    // go on using it.
    EXPECT_TRUE(loadingRoot);
    StepFrames(1);
    EXPECT_FALSE(loadingRoot);
}

TEST_F(EngineTest, UnknownSceneNameIsAClearError) {
    try {
        (void)SceneManager::LoadSceneAsync("Nope");
        FAIL() << "expected an error";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("\"Nope\""), std::string::npos);
    }
}

TEST_F(EngineTest, FindObjectOfTypeSeesOnlyLiveActiveObjectsInLoadedScenes) {
    GameObject& hidden = GameObject::Create("hidden");
    hidden.AddComponent<Marker>();
    hidden.SetActive(false);
    // An inactive object is skipped by default; passing true includes it.
    EXPECT_EQ(engine::FindObjectOfType<Marker>(), nullptr);
    EXPECT_NE(engine::FindObjectOfType<Marker>(true), nullptr);

    GameObject& kept = GameObject::Create("kept");
    Marker& marker = kept.AddComponent<Marker>();
    kept.DontDestroyOnLoad();
    // DontDestroyOnLoad takes the object out of scene cleanup but not out of the search.
    EXPECT_EQ(engine::FindObjectOfType<Marker>(), &marker);
    engine::Object::DestroyImmediate(kept);
    EXPECT_EQ(engine::FindObjectOfType<Marker>(), nullptr);
}

TEST_F(EngineTest, MainCameraIsTheFirstActiveEnabledOne) {
    EXPECT_EQ(engine::Camera::Main(), nullptr);
    GameObject& off = GameObject::Create("off");
    // The disabled camera is made first, so choosing by creation order alone would give the wrong
    // one.
    off.AddComponent<engine::Camera>().SetEnabled(false);
    GameObject& on = GameObject::Create("on");
    auto& camera = on.AddComponent<engine::Camera>();
    on.GetTransform().SetPosition({0, 1, -10});
    EXPECT_EQ(engine::Camera::Main(), &camera);
    EXPECT_EQ(camera.Position(), (engine::Vector3{0, 1, -10}));
    // The camera was moved but not turned, so it still looks along the default forward direction.
    EXPECT_EQ(camera.Forward(), engine::Vector3::Forward());
}

}  // namespace
