/*
 * Checks how prefabs are built from functions registered under a path, how failures are reported,
 * and which data assets outlive an unload. Register stores a builder, and Instantiate runs it with
 * the wanted parent and turns trouble into a ResourceError. Data assets are a separate matter:
 * they stay loaded until UnloadUnused drops those not marked to stay.
 */
#include <gtest/gtest.h>

#include "engine/core/DataAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::GameObject;
using engine::Resources;
using kivo::test::EngineTest;

TEST_F(EngineTest, InstantiateBuildsAFreshCopyUnderTheParent) {
    Resources::Register("Panels/SettingPanel", [](engine::Transform* parent) -> GameObject& {
        GameObject& root = GameObject::Create("SettingPanel", parent);
        root.CreateChild("_btnClose");
        return root;
    });
    GameObject& canvas = GameObject::Create("Canvas");
    GameObject& first = Resources::Instantiate("Panels/SettingPanel", &canvas.GetTransform());
    // With no parent given, the copy ends up at the top level.
    GameObject& second = Resources::Instantiate("Panels/SettingPanel");
    EXPECT_NE(&first, &second);
    EXPECT_EQ(first.GetParent(), &canvas);
    EXPECT_EQ(second.GetParent(), nullptr);
    EXPECT_NE(first.Find("_btnClose"), nullptr);
    EXPECT_TRUE(Resources::Exists("Panels/SettingPanel"));
}

TEST_F(EngineTest, UnknownPathAndFailingBuilderGiveResourceErrorsNamingThePath) {
    struct Case {
        const char* path;
        const char* mentions;
    };
    Resources::Register("Broken", [](engine::Transform*) -> GameObject& {
        // Not a ResourceError, so Instantiate has to convert it and carry its text along.
        // Unconverted, it would pass the catch below and fail the test.
        throw std::runtime_error("texture missing");
    });
    for (const Case& c :
         {Case{"Panels/Missing", "No prefab is registered"}, Case{"Broken", "texture missing"}}) {
        try {
            (void)Resources::Instantiate(c.path);
            // Reached only if Instantiate returned; the failure is added without leaving the test,
            // so the other case still runs.
            ADD_FAILURE() << c.path << " should not instantiate";
        } catch (const engine::ResourceError& error) {
            std::string message = error.what();
            // The path is looked for with its quotes, so a bare mention of it is not enough.
            EXPECT_NE(message.find(std::string("\"") + c.path + "\""), std::string::npos)
                << message;
            EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
        }
    }
    EXPECT_FALSE(Resources::Exists("Panels/Missing"));
}

class Settings : public engine::DataAsset {
  public:
    Settings() : DataAsset("Settings") {}
};

TEST_F(EngineTest, UnloadUnusedKeepsOnlyAssetsMarkedToStay) {
    Settings& kept = engine::DataAsset::Load<Settings>();
    // A second load makes a second asset instead of returning the first, as the count of 2 below
    // shows.
    engine::DataAsset::Load<Settings>();
    kept.SetKeepLoaded(true);
    EXPECT_EQ(engine::DataAsset::FindAll<Settings>().size(), 2u);
    // The result is the number dropped: two loaded, one marked to stay, so 1.
    EXPECT_EQ(engine::DataAsset::UnloadUnused(), 1u);
    ASSERT_EQ(engine::DataAsset::FindAll<Settings>().size(), 1u);
    EXPECT_EQ(engine::DataAsset::FindAll<Settings>()[0], &kept);
}

}  // namespace
