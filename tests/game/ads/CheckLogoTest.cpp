/*
 * A holder loads a native ad from a fake source, and a CheckLogo on the same object decides from
 * the answer whether the big image becomes visible. SetUp builds the objects while root is
 * inactive, then activates it and steps one frame, which leaves one request open. Each test
 * answers that request once, steps game time and reads the alpha of the big image's group. The
 * listeners added in SetUp write the outcome to loaded and failure, so tests read it from the
 * fixture.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/CheckLogo.h"
#include "game/runtime/NativeAdHolder.h"
#include "tests/game/ads/FakeAdSources.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using kivo::test::FakeNativeSource;
using kivo::test::MakeNativeAd;

// A native-ad holder with a logo image and a big image in a group of its own, as the stages
// carry it, loading from a source the test answers.
class CheckLogoTest : public kivo::test::EngineTest {
  protected:
    void SetUp() override {
        // Installed before the holder is created, so the holder's request lands in the fake.
        Kivo::Runtime::NativeAdSource::SetDefault(source);
        root = &GameObject::Create<RectTransform>("nativeAdHolder");
        root->SetActive(false);  // authored fields first, then the creation step
        holder = &root->AddComponent<Kivo::Runtime::NativeAdHolder>();
        holder->adUnitId = "/1/native";
        holder->logoImage =
            root->CreateChild<RectTransform>("logo").AddComponent<engine::RawImage>();
        // A stale texture; the first test expects it gone after the first frame, before an ad has
        // arrived.
        holder->logoImage->SetTexture(kivo::test::SolidTexture("left over"));
        GameObject& big = root->CreateChild<RectTransform>("bigImage");
        group = &big.AddComponent<engine::CanvasGroup>();
        holder->mainImage = big.AddComponent<engine::RawImage>();
        big.SetActive(false);
        check = &root->AddComponent<CheckLogo>();
        check->bigImgCanvasGrp = *group;
        holder->AdLoaded.AddListener([this] { ++loaded; });
        holder->AdFailedToLoad.AddListener([this](std::string error) { failure = error; });
        root->SetActive(true);
        StepFrames(1);
    }
    void TearDown() override {
        // The objects go down while the fake is still the default source, and the default is
        // cleared afterwards.
        EngineTest::TearDown();
        Kivo::Runtime::NativeAdSource::SetDefault(nullptr);
    }

    std::shared_ptr<FakeNativeSource> source = std::make_shared<FakeNativeSource>();
    GameObject* root = nullptr;
    Kivo::Runtime::NativeAdHolder* holder = nullptr;
    engine::CanvasGroup* group = nullptr;
    CheckLogo* check = nullptr;
    int loaded = 0;
    std::string failure;
};

TEST_F(CheckLogoTest, TheBigImageShowsHalfASecondAfterAnAdWithoutLogoAndNeverWithOne) {
    EXPECT_EQ(check->nativeAdHolder.Get(), holder) << "found on its own object";
    EXPECT_EQ(group->Alpha(), 0.0f);
    EXPECT_FALSE(static_cast<bool>(holder->logoImage->GetTexture())) << "an old logo is cleared";
    ASSERT_EQ(source->Pending(), 1);
    EXPECT_EQ(source->requests[0].unit, "/1/native");

    auto plain = MakeNativeAd("Plain");
    // MakeNativeAd fills in an icon, so an ad without a logo needs it cleared by hand.
    plain->icon = {};
    source->Succeed(plain);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(holder->CurrentAd(), plain);
    // 0.4 s is short of the half second and 0.4 + 0.2 = 0.6 s is past it, so the two alpha checks
    // bracket the moment of the switch.
    StepSeconds(0.4);
    EXPECT_EQ(group->Alpha(), 0.0f);
    StepSeconds(0.2);
    EXPECT_EQ(group->Alpha(), 1.0f);
    EXPECT_TRUE(group->GetGameObject().ActiveSelf());
}

TEST_F(CheckLogoTest, AnAdThatBringsItsLogoKeepsTheBigImageAway) {
    source->Succeed(MakeNativeAd("Branded"));
    EXPECT_TRUE(static_cast<bool>(holder->logoImage->GetTexture()));
    // Twice the half-second wait, so a late reveal would show up here.
    StepSeconds(1.0);
    EXPECT_EQ(group->Alpha(), 0.0f);
}

TEST_F(CheckLogoTest, AFailedLoadReachesTheHolderListenersWithTheMessage) {
    source->Fail("Code: 3, Message: No fill");
    EXPECT_EQ(failure, "Code: 3, Message: No fill");
    EXPECT_EQ(loaded, 0);
    StepSeconds(1.0);
    EXPECT_EQ(group->Alpha(), 0.0f);
}

}  // namespace
