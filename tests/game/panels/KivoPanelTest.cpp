/*
 * Covers the life of a panel: showing and hiding with a fade, being found or built by type, and
 * leaving the registry when destroyed. Panels are made hidden, enter a static registry on
 * creation, and are then driven through Show, Hide or the static calls that act on the whole
 * registry. Stepping time finishes the fades, after which the canvas group tells whether the panel
 * is visible and takes input. The registry, the parent for new panels and the hidden-UI switch are
 * shared state, so tests that change the last two set them back.
 */
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/platform/Debug.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/runtime/KivoPanel.h"
#include "game/runtime/NativeAdHolder.h"
#include "tests/support/TestEngine.h"

namespace kivo::test::panels {

using engine::CanvasGroup;
using engine::GameObject;
using engine::RectTransform;
using Kivo::Runtime::KivoPanel;
using Kivo::Runtime::NativeAdHolder;

// Empty kinds that differ in type alone. The type is what GetPanel searches for, and its name
// picks the template, as in "Panels/HomeScreen".
class HomeScreen : public KivoPanel {};
class SettingsDialog : public KivoPanel {};
// Derives from a kind that is looked up by exact type.
class HomeScreenVariant : public HomeScreen {};

// Counts the Show/Hide calls that reach a kind, as screens override them.
class CountingPanel : public KivoPanel {
  public:
    using KivoPanel::Show;
    // Forwards to the base so that the fade still happens. The count tells whether a bulk hide
    // goes through this override or past it.
    void Hide(bool isDestroy) override {
        ++hides;
        KivoPanel::Hide(isDestroy);
    }
    int hides = 0;
};

class KivoPanelTest : public EngineTest {
  protected:
    // A hidden panel (alpha 0, no touches, no controls) with a content body, as screens are
    // laid out.
    template <class T>
    static T& MakePanel(const std::string& name, bool withContent = true,
                        engine::Transform* parent = nullptr) {
        // The group goes on before the panel, which finds it by itself: canvasGroup is not
        // assigned here. The content body has to be assigned by hand, and without one contentTrans
        // stays unset.
        auto& object = GameObject::Create<RectTransform>(name, parent);
        auto& group = object.AddComponent<CanvasGroup>();
        group.SetAlpha(0.0f);
        group.SetBlocksRaycasts(false);
        group.SetInteractable(false);
        auto& panel = object.AddComponent<T>();
        if (withContent) {
            auto& content = object.CreateChild<RectTransform>("content");
            // The cast holds because the child was created with a RectTransform.
            panel.contentTrans = static_cast<RectTransform*>(&content.GetTransform());
        }
        return panel;
    }

    // The panel subscribes to its views in its first frame, so a test that listens for ad events
    // has to add the holder before stepping. Showing and hiding also reach holders added later.
    static NativeAdHolder& AddHolder(KivoPanel& panel) {
        auto& object = panel.GetGameObject().CreateChild<RectTransform>("nativeAd");
        auto& holder = object.AddComponent<NativeAdHolder>();
        panel.nativeAdHolders.emplace_back(holder);
        return holder;
    }

    template <class T>
    T& ShownPanel(const std::string& name) {
        // 0.2 s outlasts the 0.15 s show, so the panel comes back fully visible and taking input.
        T& panel = MakePanel<T>(name);
        panel.Show();
        StepSeconds(0.2);
        return panel;
    }

    static CanvasGroup& Group(const KivoPanel& panel) { return *panel.canvasGroup; }
    static engine::Vector3 ContentScale(const KivoPanel& panel) {
        return panel.contentTrans->LocalScale();
    }

    // Registers a "Panels/<name>" prefab that builds a hidden T and counts its builds.
    template <class T>
    std::shared_ptr<int> RegisterTemplate(const std::string& name) {
        // Shared, because the registered builder stays with the resources after this method
        // returns, and both it and the test need the same count.
        auto builds = std::make_shared<int>(0);
        engine::Resources::Register("Panels/" + name,
                                    [builds, name](engine::Transform* parent) -> GameObject& {
                                        ++*builds;
                                        // The parent is passed on as it comes and may be null, in
                                        // which case the panel has no parent.
                                        return MakePanel<T>(name, true, parent).GetGameObject();
                                    });
        return builds;
    }
};

// The show lasts 0.15 s. At 0.1 s the panel is half faded in, and touches, controls and the ad
// view are all still off, so nothing can be pressed on a panel that is not fully there.
TEST_F(KivoPanelTest, ShowPopsAndFadesInAndTurnsTouchesOnOnlyAtTheEnd) {
    auto& panel = MakePanel<HomeScreen>("home");
    auto& ad = AddHolder(panel);
    ad.GetGameObject().SetActive(false);

    panel.Show();
    EXPECT_FLOAT_EQ(ContentScale(panel).x, 0.8f);
    EXPECT_FLOAT_EQ(ContentScale(panel).z, 0.8f);
    StepSeconds(0.1);
    EXPECT_GT(Group(panel).Alpha(), 0.0f);
    EXPECT_LT(Group(panel).Alpha(), 1.0f);
    EXPECT_FALSE(panel.IsShowing());
    EXPECT_FALSE(Group(panel).BlocksRaycasts());
    EXPECT_FALSE(Group(panel).Interactable());
    EXPECT_FALSE(ad.GetGameObject().ActiveSelf());

    // 0.16 s in total, just past the end of the fade, when everything is switched on together.
    StepSeconds(0.06);
    EXPECT_TRUE(panel.IsShowing());
    EXPECT_TRUE(Group(panel).BlocksRaycasts());
    EXPECT_TRUE(Group(panel).Interactable());
    EXPECT_FLOAT_EQ(ContentScale(panel).y, 1.0f);
    EXPECT_TRUE(ad.GetGameObject().ActiveSelf());
}

// Show restarts the alpha at 0 but leaves the touch switch alone. IsShowing therefore turns false
// for the length of the fade while the panel still blocks touches.
TEST_F(KivoPanelTest, ShowOnAShownPanelFadesAgainFromZeroWhileStillTakingTouches) {
    auto& panel = ShownPanel<HomeScreen>("home");

    panel.Show();
    StepFrames(1);
    EXPECT_LT(Group(panel).Alpha(), 0.5f);
    EXPECT_FALSE(panel.IsShowing());
    EXPECT_TRUE(Group(panel).BlocksRaycasts());
    StepSeconds(0.2);
    EXPECT_TRUE(panel.IsShowing());
}

// Input and the ad view go off inside the Hide call itself, before a frame has run; the picture
// follows over 0.1 s. With false the panel stays registered and can be shown again.
TEST_F(KivoPanelTest, HideTurnsEverythingOffAtOnceAndFadesOutKeepingThePanel) {
    auto& panel = ShownPanel<HomeScreen>("home");
    auto& ad = AddHolder(panel);

    panel.Hide(false);
    EXPECT_FALSE(Group(panel).BlocksRaycasts());
    EXPECT_FALSE(Group(panel).Interactable());
    EXPECT_FALSE(ad.GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(Group(panel).Alpha(), 1.0f);  // the fade starts with the next frame
    StepSeconds(0.05);
    EXPECT_GT(Group(panel).Alpha(), 0.0f);
    EXPECT_LT(Group(panel).Alpha(), 1.0f);
    // 0.11 s in total, past the 0.1 s fade. The body is left shrunk at 0.8.
    StepSeconds(0.06);
    EXPECT_FLOAT_EQ(Group(panel).Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(ContentScale(panel).x, 0.8f);
    EXPECT_EQ(KivoPanel::RegisteredPanels().size(), 1u);

    // The next Show resets the body from 0.8.
    panel.Show();
    StepSeconds(0.2);
    EXPECT_FLOAT_EQ(ContentScale(panel).x, 1.0f);
}

// With no content body there is nothing to pop. The last check makes sure that the panel's own
// transform is not scaled in its place.
TEST_F(KivoPanelTest, PanelWithoutBodyShowsAndHidesByFadeAlone) {
    auto& panel = MakePanel<HomeScreen>("home", false);
    panel.Show();
    StepSeconds(0.2);
    EXPECT_TRUE(panel.IsShowing());
    panel.Hide(false);
    StepSeconds(0.2);
    EXPECT_FLOAT_EQ(Group(panel).Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(panel.GetTransform().LocalScale().x, 1.0f);
}

// Hide does not cancel a show that is still running. Both fades go on side by side, and the one
// that completes last decides the final state.
TEST_F(KivoPanelTest, HideDuringTheFadeInLosesToTheLaterShowCompletion) {
    auto& panel = MakePanel<HomeScreen>("home");
    panel.Show();
    StepFrames(1);
    panel.Hide(false);
    EXPECT_FALSE(Group(panel).BlocksRaycasts());

    // Frames of 1/60 s: the hide completes at ~0.117 s, the show at 0.15 s and has the last
    // word.
    StepFrames(7);
    EXPECT_FALSE(panel.IsShowing());
    EXPECT_FALSE(Group(panel).BlocksRaycasts());
    StepFrames(2);
    EXPECT_TRUE(panel.IsShowing());
    EXPECT_TRUE(Group(panel).BlocksRaycasts());
    EXPECT_TRUE(Group(panel).Interactable());
}

// The panel stays registered while it fades and is removed when the fade ends, so a lookup in
// between could still find it. After that GetPanel has to build a new one, which starts hidden.
TEST_F(KivoPanelTest, HideWithDestroyLeavesTheRegistryAndGetPanelBuildsAFreshOne) {
    auto builds = RegisterTemplate<SettingsDialog>("SettingsDialog");
    auto& first = KivoPanel::GetPanel<SettingsDialog>();
    EXPECT_EQ(*builds, 1);
    first.Show();
    StepSeconds(0.2);
    // A Ref tests false once its object is gone, which makes it usable after the destruction, when
    // the plain reference no longer is.
    engine::Ref<SettingsDialog> firstRef(first);

    first.Hide(true);
    StepSeconds(0.05);
    EXPECT_EQ(KivoPanel::RegisteredPanels().size(), 1u);
    StepSeconds(0.06);
    EXPECT_TRUE(KivoPanel::RegisteredPanels().empty());
    EXPECT_FALSE(firstRef);

    auto& second = KivoPanel::GetPanel<SettingsDialog>();
    EXPECT_EQ(*builds, 2);
    EXPECT_FALSE(second.IsShowing());
    EXPECT_EQ(KivoPanel::RegisteredPanels().size(), 1u);
}

TEST_F(KivoPanelTest, GetPanelMatchesTheExactKindAndCreatesOnlyWhenMissing) {
    auto homeBuilds = RegisterTemplate<HomeScreen>("HomeScreen");
    // Created first on purpose: a lookup that accepted derived types would return this one for
    // HomeScreen and build nothing.
    auto& variant = MakePanel<HomeScreenVariant>("variant");

    auto& home = KivoPanel::GetPanel<HomeScreen>();
    EXPECT_EQ(*homeBuilds, 1);
    EXPECT_NE(static_cast<KivoPanel*>(&home), static_cast<KivoPanel*>(&variant));
    EXPECT_EQ(typeid(home), typeid(HomeScreen));
    EXPECT_EQ(&KivoPanel::GetPanel<HomeScreen>(), &home);
    // No template is registered for this kind, so the call succeeds only by finding the existing
    // panel.
    EXPECT_EQ(&KivoPanel::GetPanel<HomeScreenVariant>(), &variant);
    EXPECT_EQ(*homeBuilds, 1);

    // Created panels go under `parent` when it is set.
    auto& holder = GameObject::Create<RectTransform>("Canvas");
    KivoPanel::parent = &holder.GetTransform();
    RegisterTemplate<SettingsDialog>("SettingsDialog");
    auto& settings = KivoPanel::GetPanel<SettingsDialog>();
    EXPECT_EQ(settings.GetGameObject().GetParent(), &holder);
    // The parent is static and would otherwise go on pointing at this test's canvas.
    KivoPanel::parent = nullptr;
}

// Two ways to fail: no template at all, and a template that builds another kind. Both give a
// ResourceError, and neither may leave a panel registered.
TEST_F(KivoPanelTest, GetPanelWithoutAUsableTemplateThrows) {
    EXPECT_THROW((void)KivoPanel::GetPanel<SettingsDialog>(), engine::ResourceError);

    // A prefab that builds something else is refused too, and leaves nothing behind.
    engine::Resources::Register(
        "Panels/SettingsDialog", [](engine::Transform * parent) -> auto& {
            return MakePanel<HomeScreen>("wrong", true, parent).GetGameObject();
        });
    // Caught by hand because the message is checked too: it has to name the template path.
    try {
        (void)KivoPanel::GetPanel<SettingsDialog>();
        FAIL() << "expected a ResourceError";
    } catch (const engine::ResourceError& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("Panels/SettingsDialog"));
    }
    // The wrong panel entered the registry when it was built, so the refusal has to take it out
    // again.
    EXPECT_TRUE(KivoPanel::RegisteredPanels().empty());
}

// Folders below the screens reach them by type name: the same exact-kind lookup, the same
// template and the same refusals as GetPanel<T>().
TEST_F(KivoPanelTest, GetPanelByNameFindsBuildsAndRefusesLikeTheTypedLookup) {
    auto homeBuilds = RegisterTemplate<HomeScreen>("HomeScreen");
    auto& variant = MakePanel<HomeScreenVariant>("variant");

    // A string carries no type, so the typeid check confirms that the object built is really that
    // kind.
    KivoPanel& home = KivoPanel::GetPanel("HomeScreen");
    EXPECT_EQ(*homeBuilds, 1);
    EXPECT_EQ(typeid(home), typeid(HomeScreen));
    EXPECT_EQ(&KivoPanel::GetPanel<HomeScreen>(), &home);
    EXPECT_EQ(&KivoPanel::GetPanel("HomeScreen"), &home);
    EXPECT_EQ(&KivoPanel::GetPanel("HomeScreenVariant"), &variant);
    EXPECT_EQ(*homeBuilds, 1);

    EXPECT_THROW((void)KivoPanel::GetPanel("SettingsDialog"), engine::ResourceError);
    engine::Resources::Register(
        "Panels/SettingsDialog", [](engine::Transform * parent) -> auto& {
            return MakePanel<HomeScreen>("wrong", true, parent).GetGameObject();
        });
    // Two panels already exist here, so the size is compared with its earlier value instead of
    // expecting an empty registry.
    const std::size_t before = KivoPanel::RegisteredPanels().size();
    try {
        (void)KivoPanel::GetPanel("SettingsDialog");
        FAIL() << "expected a ResourceError";
    } catch (const engine::ResourceError& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("Panels/SettingsDialog"));
    }
    EXPECT_EQ(KivoPanel::RegisteredPanels().size(), before);
}

// The object is destroyed directly, with no Hide, so the panel must leave the registry through its
// own destruction.
TEST_F(KivoPanelTest, AnyDestructionRemovesThePanelFromTheRegistry) {
    auto& home = MakePanel<HomeScreen>("home");
    auto& settings = MakePanel<SettingsDialog>("settings");
    ASSERT_EQ(KivoPanel::RegisteredPanels().size(), 2u);

    engine::Object::Destroy(home.GetGameObject());
    // Destroy is carried out with the next frame; until then the panel may still be listed.
    StepFrames(1);
    auto left = KivoPanel::RegisteredPanels();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].Get(), &settings);
}

// HideAll acts on panels for which IsShowing is true. One still fading in does not count yet and
// finishes its show untouched, and a hidden one gets no Hide call at all.
TEST_F(KivoPanelTest, HideAllLeavesPanelsStillFadingInAndTheExceptedKinds) {
    auto& home = ShownPanel<CountingPanel>("home");
    auto& settings = ShownPanel<SettingsDialog>("settings");
    auto& fading = MakePanel<HomeScreen>("fading");
    auto& hidden = MakePanel<CountingPanel>("hidden");
    fading.Show();
    StepFrames(1);

    // Exceptions are given as types, so naming SettingsDialog spares panels of that kind and not
    // one chosen object.
    KivoPanel::HideAll({std::type_index(typeid(SettingsDialog))});
    EXPECT_EQ(home.hides, 1);  // through the kind's override
    EXPECT_EQ(hidden.hides, 0);
    StepSeconds(0.2);
    EXPECT_FALSE(home.IsShowing());
    EXPECT_TRUE(settings.IsShowing());
    EXPECT_TRUE(fading.IsShowing());

    // By now the third panel has finished its fade, so with no exceptions both remaining ones are
    // hidden.
    KivoPanel::HideAll();
    StepSeconds(0.2);
    EXPECT_FALSE(settings.IsShowing());
    EXPECT_FALSE(fading.IsShowing());
}

// With a wait the panel is fully visible at once, without pop or fade, and blocks touches from the
// start. Its controls stay off until the given seconds of game time are over.
TEST_F(KivoPanelTest, ShowWithWaitTakesTouchesAtOnceAndControlsAfterGameTime) {
    auto& panel = MakePanel<HomeScreen>("home");
    panel.Show(5.0f);
    EXPECT_TRUE(panel.IsShowing());
    EXPECT_TRUE(Group(panel).BlocksRaycasts());
    EXPECT_FALSE(Group(panel).Interactable());
    EXPECT_FLOAT_EQ(ContentScale(panel).x, 1.0f);  // no pop

    StepSeconds(4.9);
    EXPECT_FALSE(Group(panel).Interactable());
    // Game time, not real time: a stopped clock holds the controls back.
    engine::Time::SetTimeScale(0.0f);
    StepSeconds(1.0);
    EXPECT_FALSE(Group(panel).Interactable());
    engine::Time::SetTimeScale(1.0f);
    // The stopped second adds nothing: 4.9 + 0 + 0.2 = 5.1 s of game time, just past the 5 s wait.
    StepSeconds(0.2);
    EXPECT_TRUE(Group(panel).Interactable());
}

// The switch makes showing panels transparent and later brings the same ones back. A panel hidden
// earlier through Hide must stay hidden when the switch goes off.
TEST_F(KivoPanelTest, HiddenUiRestoresExactlyThePanelsItHid) {
    auto& shown = ShownPanel<HomeScreen>("shown");
    auto& hiddenByHide = ShownPanel<SettingsDialog>("hiddenByHide");
    auto& neverShown = MakePanel<CountingPanel>("neverShown");
    hiddenByHide.Hide(false);
    StepSeconds(0.2);

    KivoPanel::HiddenUI(true);
    EXPECT_FLOAT_EQ(Group(shown).Alpha(), 0.0f);
    EXPECT_TRUE(Group(shown).BlocksRaycasts());  // only the picture goes
    // While the switch is on, an instant show stays invisible; an animated one does not care.
    neverShown.Show(0.0f);
    EXPECT_FLOAT_EQ(Group(neverShown).Alpha(), 0.0f);

    KivoPanel::HiddenUI(false);
    EXPECT_TRUE(shown.IsShowing());
    EXPECT_TRUE(neverShown.IsShowing());
    EXPECT_FLOAT_EQ(Group(hiddenByHide).Alpha(), 0.0f);

    KivoPanel::HiddenUI(true);
    // The fade writes the alpha itself, so an animated show ends visible even though the switch is
    // still on.
    hiddenByHide.Show();
    StepSeconds(0.2);
    EXPECT_TRUE(hiddenByHide.IsShowing());
    // The switch is static and has to be off for the tests that follow.
    KivoPanel::HiddenUI(false);
}

// Ad views are switched by panel, and the calls for other or all panels touch just those that are
// showing. The caller's own views are left alone by the "other" pair.
TEST_F(KivoPanelTest, NativeAdViewsOfOtherShowingPanelsFollowTheCaller) {
    auto& below = ShownPanel<HomeScreen>("below");
    auto& notShowing = MakePanel<CountingPanel>("notShowing");
    auto& dialog = ShownPanel<SettingsDialog>("dialog");
    auto& belowAd = AddHolder(below);
    auto& hiddenAd = AddHolder(notShowing);
    auto& dialogAd = AddHolder(dialog);

    KivoPanel::HideNativeOtherShowing(dialog);
    EXPECT_FALSE(belowAd.GetGameObject().ActiveSelf());
    EXPECT_TRUE(dialogAd.GetGameObject().ActiveSelf());
    // Still active because its panel is not showing, not because it was brought back.
    EXPECT_TRUE(hiddenAd.GetGameObject().ActiveSelf());

    KivoPanel::UnHideNativeOtherShowing(dialog);
    EXPECT_TRUE(belowAd.GetGameObject().ActiveSelf());

    // Switched off by hand so that the last check means something: bringing back all views must
    // not turn on one whose panel is not showing.
    hiddenAd.GetGameObject().SetActive(false);
    KivoPanel::HideAllNative();
    EXPECT_FALSE(belowAd.GetGameObject().ActiveSelf());
    EXPECT_FALSE(dialogAd.GetGameObject().ActiveSelf());
    KivoPanel::UnHideAllNative();
    EXPECT_TRUE(belowAd.GetGameObject().ActiveSelf());
    EXPECT_TRUE(dialogAd.GetGameObject().ActiveSelf());
    EXPECT_FALSE(hiddenAd.GetGameObject().ActiveSelf());

    // A panel without views is left as it is.
    auto& bare = ShownPanel<HomeScreen>("bare");
    bare.HideNative();
    bare.UnHideNative();
    EXPECT_TRUE(bare.IsShowing());
}

// The start-up step subscribes to the views, and the panel's destruction has to unsubscribe. Ad
// events are written at error level, and the two invoked here make three entries in all.
TEST_F(KivoPanelTest, AdEventsOfItsViewsAreLoggedUntilThePanelIsGone) {
    auto& panel = MakePanel<HomeScreen>("home");
    auto& holder = AddHolder(panel);
    StepFrames(1);  // the start-up step subscribes

    engine::LogCapture log;
    holder.AdLoaded.Invoke();
    holder.AdFailedToLoad.Invoke("No fill");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "native ad loaded"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "native ad failed to load"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No fill"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);

    // The view outlives the panel here: its listeners must go with the panel.
    holder.GetTransform().SetParent(nullptr);
    engine::Object::DestroyImmediate(panel.GetGameObject());
    // Empties the capture of the three earlier entries, so the final count covers just what comes
    // after the panel is gone.
    log.Clear();
    // A listener left behind would call into a destroyed panel the next time the view reports an
    // ad.
    EXPECT_EQ(holder.AdLoaded.ListenerCount(), 0u);
    holder.AdLoaded.Invoke();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace kivo::test::panels
