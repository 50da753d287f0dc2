/*
 * Checks how the singleton bases find, create, keep and forget their one instance. The small
 * classes below each vary one thing: an Init hook, a prefab path, a parent, or access to the
 * reset. Instance() takes an object already in the scene if there is one; otherwise it makes one,
 * from the prefab if a path is declared, and an empty one if that fails. The asset variant creates
 * nothing and returns null unless exactly one asset is loaded.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/Debug.h"
#include "game/runtime/PersistAcrossScenes.h"
#include "game/runtime/Singleton.h"
#include "game/runtime/SingletonDataAsset.h"
#include "tests/support/TestEngine.h"

namespace Kivo::Runtime::SingletonTests {

using engine::GameObject;
using engine::Ref;
using engine::SceneManager;
using kivo::test::EngineTest;

class Plain : public Singleton<Plain> {
  public:
    int inits = 0;

  protected:
    // Counts the calls, so the tests can tell an instance made on demand (1) from one found in the
    // scene (0).
    void Init() override { ++inits; }
};

class SoundManager : public Singleton<SoundManager> {
  public:
    // Declaring this member is what makes Instance() look for a prefab under that path instead of
    // starting from an empty object.
    static constexpr ResourceAttribute Resource{"SoundManager"};
    bool fromPrefab = false;
};

class Orphan : public Singleton<Orphan> {
  public:
    // No test registers this path, so instantiating the prefab fails and the fallback is used.
    static constexpr ResourceAttribute Resource{"Missing/Orphan"};
};

class Placed : public Singleton<Placed> {
  public:
    // Static because the parent is asked for while the instance is being made, before a test has
    // an object on which to set it.
    static inline engine::Transform* parent = nullptr;

  protected:
    engine::Transform* GetParent() override { return parent; }
};

class Forgettable : public Singleton<Forgettable> {
  public:
    // Gives the tests a public way to the reset inherited from the base.
    static void Forget(bool destroy) { ResetSingleton(destroy); }
};

// Switches to a scene with no content, so whatever is still there afterwards was kept across the
// load.
void LoadEmptyScene(const char* name) {
    SceneManager::RegisterScene(name, [](engine::Scene&) {});
    SceneManager::LoadScene(name);
}

TEST_F(EngineTest, SingletonMadeOnDemandIsNamedKeptAndInitialisedOnce) {
    Plain& first = Plain::Instance();
    // Counted after the first call, so an extra object made by the second call would show as a
    // higher number.
    std::size_t roots = SceneManager::DontDestroyOnLoadScene().RootCount();
    Plain& second = Plain::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(SceneManager::DontDestroyOnLoadScene().RootCount(), roots);
    EXPECT_EQ(first.GetGameObject().GetName(), "[Singleton]Plain");
    EXPECT_EQ(first.inits, 1);

    LoadEmptyScene("Next");
    StepFrames(1);
    EXPECT_TRUE(Plain::IsAvailable());
    EXPECT_EQ(&Plain::Instance(), &first);
}

TEST_F(EngineTest, SingletonAuthoredInTheSceneIsFoundWithoutInit) {
    GameObject& authored = GameObject::Create("GameManager");
    Plain& placed = authored.AddComponent<Plain>();
    EXPECT_EQ(&Plain::Instance(), &placed);
    EXPECT_EQ(placed.inits, 0);
    EXPECT_EQ(authored.GetName(), "GameManager");
    // An instance placed in the scene keeps its own name and its scene's lifetime; renaming and
    // keeping apply only to one that was created on demand.
    EXPECT_FALSE(authored.IsKeptAcrossScenes());
}

TEST_F(EngineTest, SingletonWithResourceAttributeIsMadeFromItsPrefab) {
    engine::Resources::Register("SoundManager", [](engine::Transform* parent) -> GameObject& {
        GameObject& root = GameObject::Create("SoundManagerPrefab", parent);
        // The flag is false by default, so finding it true proves that the instance came through
        // this factory.
        root.AddComponent<SoundManager>().fromPrefab = true;
        root.CreateChild("MusicSource");
        return root;
    });
    SoundManager& manager = SoundManager::Instance();
    EXPECT_TRUE(manager.fromPrefab);
    EXPECT_EQ(manager.GetGameObject().GetName(), "[Singleton]SoundManager");
    EXPECT_NE(manager.GetGameObject().Find("MusicSource"), nullptr);
    EXPECT_TRUE(manager.GetGameObject().IsKeptAcrossScenes());
}

TEST_F(EngineTest, SingletonWhosePrefabFailsIsLoggedAndMadeEmpty) {
    engine::LogCapture capture;
    Orphan& orphan = Orphan::Instance();
    EXPECT_EQ(orphan.GetGameObject().GetName(), "[Singleton]Orphan");
    EXPECT_EQ(orphan.GetGameObject().ChildCount(), 0u);
    // Exactly one error is logged, so the explanation and the quoted path checked below are parts
    // of the same message.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error,
                                 "[Singleton] The prefab named by the ResourceAttribute could "
                                 "not be instantiated"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "\"Missing/Orphan\""));
}

TEST_F(EngineTest, DestroyedSingletonIsReplacedOnTheNextCall) {
    // A Ref can be compared after its object is gone, where a plain reference would dangle.
    Ref<Plain> first = Plain::Instance();
    engine::Object::Destroy(first->GetGameObject());
    // Destroy takes effect with the frame, so one has to pass before the instance counts as gone.
    StepFrames(1);
    EXPECT_FALSE(Plain::IsAvailable());
    Plain& second = Plain::Instance();
    EXPECT_TRUE(Plain::IsAvailable());
    EXPECT_NE(Ref<Plain>(second), first);
    EXPECT_EQ(second.inits, 1);
}

TEST_F(EngineTest, InstanceAfterQuitWarnsAndStillAnswers) {
    Plain::Instance();
    // The capture starts after the first Instance() call, so the warning can only come from
    // quitting or from the call that follows it.
    engine::LogCapture capture;
    Engine().Quit();
    Plain& plain = Plain::Instance();
    EXPECT_TRUE(capture.Contains(
        engine::LogLevel::Warning,
        "[Singleton] Instance 'Kivo::Runtime::SingletonTests::Plain' already destroyed. "
        "Recreate again"));
    EXPECT_TRUE(Ref<Plain>(plain));
}

// A plain TEST, because it needs two engines in turn. The inner block ends the first one, with its
// quit already signalled, before the second is made.
TEST(SingletonQuitFlag, DoesNotLeakIntoTheNextEngine) {
    {
        kivo::test::TestEngine first;
        Plain::Instance();
        first.Engine().Quit();
    }
    kivo::test::TestEngine second;
    engine::LogCapture capture;
    Plain::Instance();
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0u);
}

TEST_F(EngineTest, CreatedSingletonGoesUnderItsParent) {
    GameObject& holder = GameObject::Create("Holder");
    Placed::parent = &holder.GetTransform();
    Placed& placed = Placed::Instance();
    // The pointer is static and would outlive the holder, so it is cleared as soon as the instance
    // has been made.
    Placed::parent = nullptr;
    EXPECT_EQ(placed.GetGameObject().GetParent(), &holder);

    GameObject& other = GameObject::Create("Other");
    placed.Load(&other.GetTransform());
    EXPECT_EQ(placed.GetGameObject().GetParent(), &other);
    placed.Load(nullptr);  // no parent given: stays
    EXPECT_EQ(placed.GetGameObject().GetParent(), &other);
}

TEST_F(EngineTest, ResetSingletonForgetsAndOptionallyDestroysAtOnce) {
    Ref<Forgettable> first = Forgettable::Instance();
    // Without destroying, only the stored instance is dropped. The object lives on, and the next
    // Instance() call finds it again rather than making a second one.
    Forgettable::Forget(false);
    EXPECT_FALSE(Forgettable::IsAvailable());
    EXPECT_EQ(Ref<Forgettable>(Forgettable::Instance()), first);  // found again in the scene

    Forgettable::Forget(true);
    EXPECT_FALSE(first);  // gone now, not at the end of the frame
    EXPECT_FALSE(Forgettable::IsAvailable());
}

TEST_F(EngineTest, PersistAcrossScenesKeepsItsWholeRoot) {
    GameObject& root = GameObject::Create("Root");
    GameObject& child = root.CreateChild("Child");
    // The component sits on the child, yet the root must survive too, because a child cannot
    // outlive its parent.
    child.AddComponent<PersistAcrossScenes>();
    Ref<GameObject> rootRef = root;
    LoadEmptyScene("Game");
    StepFrames(1);
    ASSERT_TRUE(rootRef);
    EXPECT_TRUE(child.IsKeptAcrossScenes());
}

class Settings : public SingletonDataAsset<Settings> {
  public:
    Settings() : SingletonDataAsset("Settings") {}
};

TEST_F(EngineTest, SingletonDataAssetNeedsExactlyOneLoadedAsset) {
    engine::LogCapture capture;
    EXPECT_EQ(Settings::Instance(), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error,
                                 "zero results were found for "
                                 "Kivo::Runtime::SingletonTests::Settings"));

    Settings& a = engine::DataAsset::Load<Settings>();
    Settings& b = engine::DataAsset::Load<Settings>();
    // Two loaded assets are as bad as none: the result is null again, and no arbitrary pick is
    // made.
    EXPECT_EQ(Settings::Instance(), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error,
                                 "more than one result was found for "
                                 "Kivo::Runtime::SingletonTests::Settings"));

    engine::Object::DestroyImmediate(b);
    EXPECT_EQ(Settings::Instance(), &a);
    // Nothing is unloaded although the test holds only a plain reference, so being the singleton
    // is enough to keep the asset loaded.
    EXPECT_EQ(engine::DataAsset::UnloadUnused(), 0u);  // kept loaded
    EXPECT_EQ(Settings::Instance(), &a);
}

}  // namespace Kivo::Runtime::SingletonTests
