// Where the ads sit on the dressed screens: the bottom banner covers no control of the mode and
// home screens, their native views appear only on screens of 1:2 and taller (a larger one on
// the tallest) and fill once their screen has faded in, and a theme stage's native view loads
// the configured unit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/layouts/AdServices.h"
#include "content/layouts/MenuDress.h"
#include "content/layouts/MyBeatsLayout.h"
#include "content/layouts/ThemeStages.h"
#include "content/sounds/SoundResources.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "game/ads/ItemNativeAds.h"
#include "game/recording/PanelListMyBeat.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/EscapeKeyRouter.h"
#include "game/screens/HomePanel.h"
#include "game/screens/PanelAudioMidi.h"
#include "game/screens/PanelMode.h"
#include "game/screens/PanelTemplates.h"
#include "game/screens/SettingPanel.h"
#include "game/stage/ThemeManager.h"
#include "services/ads/mediation/MediationSdk.h"
#include "tests/game/ads/FakeAdSources.h"
#include "tests/game/stage/StageTestKit.h"

namespace {

using engine::GameObject;
using Kivo::Runtime::KivoPanel;

// The dressed screens on a screen of the given size, native ads from a source the test answers.
class DressedScreens : public kivo::test::StageTest {
  protected:
    // Runs as a constructor, so the parameterised fixture can pass in its size. The screen size
    // and the native ad source are set first, so the panels dressed below are laid out for that
    // size and send their ad requests to the fake source. `source` has an initialiser in the
    // class, so it already exists when this body runs.
    DressedScreens(int width, int height) {
        engine::Screen::SetSize(width, height);
        Kivo::Runtime::NativeAdSource::SetDefault(source);
        // The collapsible MREC's frame and close control, as the loading scene builds them.
        content::layouts::AddAdComponents(ads->GetGameObject(), *ads);
        // The parent and the templates and layouts have to be in place before DressMenuPanels,
        // which builds on them. The half second that follows lets the dressed screens run before a
        // test looks at them.
        KivoPanel::parent = canvasObject->GetTransform();
        RegisterScreenTemplates();
        content::layouts::RegisterMyBeatsLayouts();
        content::sounds::RegisterSoundResources();
        content::layouts::FillThemeLists(*game);
        game->transSpawnTheme = canvasObject->GetTransform();
        content::layouts::DressMenuPanels();
        StepSeconds(0.5);
    }
    // The default ad source and the panel parent are static and would outlive the fixture, the
    // parent as a pointer into this test's canvas. Both are cleared before the base class tears
    // down.
    void TearDown() override {
        Kivo::Runtime::NativeAdSource::SetDefault(nullptr);
        KivoPanel::parent = nullptr;
        StageTest::TearDown();
    }

    // Takes a path below the canvas. Inactive objects are found too: the tests look up a
    // switched-off native area, require it to be non-null and then expect ActiveSelf to be false.
    // Objects outside the canvas, such as the collapsible MREC under Managers, need their full
    // path.
    static GameObject* At(const std::string& path) {
        return GameObject::FindByPath("Canvas/" + path, true);
    }
    // Canvas rectangles of the buttons a player can reach on the panel.
    static std::vector<std::pair<std::string, engine::Rect>> Buttons(const std::string& panel) {
        // Passing false leaves out buttons on inactive objects, so a hidden view adds nothing to
        // the overlap checks. The panel must already exist, because the result of At is
        // dereferenced directly. Buttons that belong to a native ad view inside the panel are
        // listed as well.
        std::vector<std::pair<std::string, engine::Rect>> found;
        for (engine::Button* button : At(panel)->GetComponentsInChildren<engine::Button>(false)) {
            const auto& rect =
                static_cast<const engine::RectTransform&>(button->GetGameObject().GetTransform());
            found.emplace_back(button->GetGameObject().GetName(), rect.WorldRect());
        }
        return found;
    }
    // The cast is unchecked, so pass only UI objects, whose transform is a RectTransform.
    static engine::Rect WorldRect(const GameObject& object) {
        return static_cast<const engine::RectTransform&>(object.GetTransform()).WorldRect();
    }
    // Steps two frames so that views can send their requests, answers until none is pending, then
    // steps two more so that the ads reach the views. A request sent while another is being
    // answered is picked up by the same loop. The counter runs on between calls, so headlines read
    // "Native 1", "Native 2" and so on without repeating within a test.
    void AnswerNativeLoads() {
        StepFrames(2);
        while (source->Pending() > 0) {
            source->Succeed(kivo::test::MakeNativeAd("Native " + std::to_string(++answered)));
        }
        StepFrames(2);
    }

    std::shared_ptr<kivo::test::FakeNativeSource> source =
        std::make_shared<kivo::test::FakeNativeSource>();
    int answered = 0;
};

// Width and height are the input; the two flags are the expected outcome and never reach the
// layout code. `tallView` is read only where `nativeShown` is true. The name becomes the test's
// suffix, so it may hold only characters that GoogleTest accepts in test names.
struct ScreenSize {
    const char* name;
    int width;
    int height;
    bool nativeShown;  // the mode and home screens keep a native view at all
    bool tallView;     // the larger view of the tallest screens is the one kept
};

class AdPlacementTest : public DressedScreens, public ::testing::WithParamInterface<ScreenSize> {
  protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam is already valid
    // in this initialiser.
    AdPlacementTest() : DressedScreens(GetParam().width, GetParam().height) {}
};

TEST_P(AdPlacementTest, BottomBannerCoversNoControlOfTheModeAndHomeScreens) {
    ads->InitAds();
    StepSeconds(1.0);
    ads->ShowBanner(services::MediatedAdPosition::BottomCenter);
    StepSeconds(0.5);
    const auto banner = services::MediationSdk::Instance().ViewRect(services::AdFormat::Banner,
                                                                    ads->BannerAdUnitId);
    ASSERT_TRUE(banner.has_value());
    // Canvas y grows upwards, so a YMin of zero is the bottom edge of the screen. The half unit of
    // tolerance absorbs rounding in the banner's placement.
    ASSERT_NEAR(banner->YMin(), 0.0f, 0.5f) << "the banner sits on the bottom edge";

    for (const char* panel : {"PanelMode", "HomePanel"}) {
        // The mode screen is already up after the fixture's constructor, so the first pass needs
        // no Show. Before the second pass it is hidden, which leaves the home screen alone above
        // the banner.
        if (std::string(panel) == "HomePanel") {
            KivoPanel::GetPanel<PanelMode>().Hide(false);
            KivoPanel::GetPanel<HomePanel>().Show();
            StepSeconds(0.5);
        }
        const auto buttons = Buttons(panel);
        // With no buttons the loops below would pass without checking anything.
        ASSERT_FALSE(buttons.empty());
        for (const auto& [name, rect] : buttons) {
            EXPECT_FALSE(rect.Overlaps(*banner)) << panel << "/" << name << " is under the banner";
        }
        // The native views of the screen stay clear of its controls as well.
        for (const char* view : {"_nativeAds_9_16", "_nativeAds_9_21"}) {
            GameObject* object = At(std::string(panel) + "/content/nativeAds/" + view);
            ASSERT_NE(object, nullptr) << view;
            // At most one of the two views is kept on a given screen size, and on 9:16 neither is,
            // so inactive ones are skipped rather than failed.
            if (!object->ActiveInHierarchy()) {
                continue;
            }
            for (const auto& [name, rect] : buttons) {
                // The button list covers the whole panel and so can include the native view's own
                // call-to-action button, which may overlap the view it belongs to.
                if (name != "btnCta") {
                    EXPECT_FALSE(WorldRect(*object).Overlaps(rect))
                        << panel << "/" << view << " covers " << name;
                }
            }
        }
    }
}

TEST_P(AdPlacementTest, ModeAndHomeKeepTheNativeViewOfTheirScreenAndFillIt) {
    const ScreenSize* c = &GetParam();
    // Only the view a screen keeps asks for an ad: one per screen on tall screens, none on 9:16.
    StepFrames(2);
    // Must be read before AnswerNativeLoads empties the queue. At 1080 x 2160 the mode and home
    // screens have one request each, which makes 2, although home has not been shown yet; at 1080
    // x 1920 the count is 0.
    EXPECT_EQ(source->Pending(), c->nativeShown ? 2 : 0);
    AnswerNativeLoads();
    KivoPanel::GetPanel<HomePanel>().Show();
    StepSeconds(0.5);
    for (const char* panel : {"PanelMode", "HomePanel"}) {
        const std::string area = std::string(panel) + "/content/nativeAds";
        ASSERT_NE(At(area), nullptr);
        // ActiveSelf reads the object's own switch, so the result does not depend on whether the
        // panel above it is showing. On 9:16 the check ends here, because the views inside a
        // switched-off area do not matter.
        EXPECT_EQ(At(area)->ActiveSelf(), c->nativeShown) << panel;
        if (!c->nativeShown) {
            continue;
        }
        // The object names do not match the screen ratios one to one. A 1080 x 2160 screen keeps
        // `_nativeAds_9_16`, while 1080 x 2400 and taller keep `_nativeAds_9_21`.
        GameObject& kept = *At(area + (c->tallView ? "/_nativeAds_9_21" : "/_nativeAds_9_16"));
        GameObject& other = *At(area + (c->tallView ? "/_nativeAds_9_16" : "/_nativeAds_9_21"));
        EXPECT_TRUE(kept.ActiveSelf()) << panel;
        EXPECT_FALSE(other.ActiveSelf()) << panel;
        GameObject& view = *kept.Find("nativeAd/itemNativeAds");
        EXPECT_TRUE(view.ActiveSelf()) << panel << ": the shown screen's view is filled";
        EXPECT_TRUE(view.GetComponent<ItemNativeAds>()->isShowing);
        // The loading placeholder has to go once the ad is in, or it would stay on show together
        // with the filled view.
        EXPECT_FALSE(kept.Find("nativeAd/load")->ActiveSelf());
    }
}

TEST_P(AdPlacementTest, MyBeatsCarriesItsNativeViewBetweenTitleAndListOnTallScreens) {
    // The panel is fetched before the loads are answered, so that its holder exists in time to
    // send a request and have it filled. The ad is therefore there before the list is first shown.
    auto& list = KivoPanel::GetPanel<PanelListMyBeat>();
    AnswerNativeLoads();
    KivoPanel::GetPanel<PanelMode>().Hide(false);
    list.Show();
    StepSeconds(0.5);
    GameObject* area = At("PanelListMyBeat/content/nativeAds");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->ActiveSelf(), GetParam().nativeShown);
    ASSERT_EQ(list.nativeAdHolders.size(), 1u) << "the screen switches its view with itself";
    Kivo::Runtime::NativeAdHolder& holder = *list.nativeAdHolders[0];
    if (!GetParam().nativeShown) {
        EXPECT_EQ(holder.CurrentAd(), nullptr) << "a view that is never shown loads nothing";
    } else {
        EXPECT_NE(holder.CurrentAd(), nullptr);
        // An rfind that starts at position 0 and returns 0 is a prefix test. It shows that the
        // text came from MakeNativeAd and is not the template's own placeholder.
        EXPECT_EQ(holder.headline->GetText().rfind("Native ", 0), 0u) << holder.headline->GetText();
        const engine::Rect view = WorldRect(holder.GetGameObject());
        EXPECT_FALSE(view.Overlaps(WorldRect(*At("PanelListMyBeat/content/_scrollView"))));
        EXPECT_FALSE(view.Overlaps(WorldRect(*At("PanelListMyBeat/content/_btnBack"))));
        EXPECT_FALSE(view.Overlaps(WorldRect(*At("PanelListMyBeat/content/_txtTitle"))));
    }
    list.Hide(false);
    // No frame is stepped between Hide and this check, so the view has to be switched off within
    // the call itself.
    EXPECT_FALSE(holder.GetGameObject().ActiveSelf()) << "it goes with its screen";
}

// With test ads on: the settings dialog keeps its MREC place, and its "Audio and MIDI" row sits
// clear of it; the panel that row opens shows no ad at all, its controls take taps, and Escape
// closes it back to the settings with their MREC and banner.
TEST_P(AdPlacementTest, AudioAndMidiOpenFromAboveTheSettingsMrecAndNoAdCoversThem) {
    const services::MediationSdk& sdk = services::MediationSdk::Instance();
    // The Escape press near the end of the test relies on this router, which the test creates
    // itself.
    GameObject::Create("EscapeKey").AddComponent<Kivo::Runtime::EscapeKeyRouter>();
    ads->InitAds();
    StepSeconds(3.0);
    SettingPanel& settings = KivoPanel::GetPanel<SettingPanel>();
    settings.SettingsOrPause(true);
    settings.Show();
    StepSeconds(1.0);
    // Both rectangles are taken while the dialog alone is up. The MREC's is kept until the end,
    // where it must match exactly after the panel has opened and closed.
    const auto mrec = sdk.ViewRect(services::AdFormat::Mrec, ads->MrecAdUnitId);
    const auto banner = sdk.ViewRect(services::AdFormat::Banner, ads->BannerAdUnitId);
    ASSERT_TRUE(mrec.has_value() && banner.has_value());
    ASSERT_TRUE(sdk.Mrec(ads->MrecAdUnitId).visible) << "the dialog shows its MREC";
    for (const auto& [name, rect] : Buttons("SettingPanel")) {
        EXPECT_FALSE(rect.Overlaps(*mrec)) << name << " is under the MREC";
    }

    Tap("Canvas/SettingPanel/content/_fxAreaSetting/_contanierSettings/_btnAudioMidi");
    StepSeconds(0.5);
    PanelAudioMidi& panel = KivoPanel::GetPanel<PanelAudioMidi>();
    ASSERT_TRUE(panel.IsShowing());
    EXPECT_FALSE(sdk.Mrec(ads->MrecAdUnitId).visible);
    EXPECT_FALSE(sdk.Banner(ads->BannerAdUnitId).visible);
    // The sizes in the suite are all 1080 wide and differ only in height, so the width is fixed
    // here and the height comes from the parameter.
    const engine::Rect screen{0.0f, 0.0f, 1080.0f, static_cast<float>(GetParam().height)};
    const auto buttons = Buttons("PanelAudioMidi");
    ASSERT_GE(buttons.size(), 8u) << "close, device, five buffer sizes, MIDI learn";
    for (const auto& [name, rect] : buttons) {
        // Two opposite corners inside the screen mean that the whole rectangle is inside, since
        // both are axis-aligned.
        EXPECT_TRUE(screen.Contains({rect.XMin(), rect.YMin()}) &&
                    screen.Contains({rect.XMax(), rect.YMax()}))
            << name << " leaves the window";
    }
    // Something asking for the collapsible MREC meanwhile does not get it over the panel.
    ads->ShowMrecCollap(true);
    StepFrames(2);
    EXPECT_FALSE(sdk.Mrec(ads->MrecAdUnitId).visible);
    EXPECT_FALSE(ads->objMrecColapp->ActiveSelf());

    const std::string rows = "Canvas/PanelAudioMidi/content/Card/_contanierAudio/";
    // Index 1 is the second buffer size button, the one for 256 frames. Reading the value back
    // proves that the tap went through to the control and was not caught by something lying over
    // it.
    Tap(rows + "_lstBufferSize[1]");
    EXPECT_EQ(panel._outputChoice->ShownBufferFrames(), 256) << "the tap reached the button";
    EXPECT_TRUE(
        At("PanelAudioMidi/content/Card/_contanierAudio/_btnMidiLearn")->ActiveInHierarchy());

    driver.Key("Escape");
    // Gives the key press time to be handled and the ads time to return. The checks below then
    // cover both halves of the result: only the top panel closed, and the MREC and banner came
    // back for the dialog beneath it.
    StepSeconds(0.5);
    EXPECT_FALSE(panel.IsShowing());
    EXPECT_TRUE(settings.IsShowing()) << "Escape closes the panel on top only";
    EXPECT_TRUE(sdk.Mrec(ads->MrecAdUnitId).visible) << "the MREC comes back";
    EXPECT_EQ(sdk.ViewRect(services::AdFormat::Mrec, ads->MrecAdUnitId), mrec)
        << "at the dialog's place";
    EXPECT_TRUE(sdk.Banner(ads->BannerAdUnitId).visible);
}

// Height / width 16:9, 2.0 (1:2), 2.22 (9:20), 2.33 (9:21) and a phone of 360 x 1000.
INSTANTIATE_TEST_SUITE_P(Screens, AdPlacementTest,
                         ::testing::Values(ScreenSize{"Phone9x16", 1080, 1920, false, false},
                                           ScreenSize{"Phone1x2", 1080, 2160, true, false},
                                           ScreenSize{"Phone9x20", 1080, 2400, true, true},
                                           ScreenSize{"Phone9x21", 1080, 2520, true, true},
                                           ScreenSize{"VeryTall", 1080, 3000, true, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// For behaviour that needs only one screen size. On this 9:16 screen the mode and home screens
// keep no native view, so the ads in play there are the banner and the MREC.
class PhoneScreenTest : public DressedScreens {
  protected:
    PhoneScreenTest() : DressedScreens(1080, 1920) {}
};

TEST_F(PhoneScreenTest, CollapsibleMrecClosesFromBesideTheModeButtonsAndLeavesThemWhole) {
    ads->InitAds();
    StepSeconds(3.0);
    KivoPanel::GetPanel<PanelMode>().Show();
    StepSeconds(0.5);
    const auto mrec =
        services::MediationSdk::Instance().ViewRect(services::AdFormat::Mrec, ads->MrecAdUnitId);
    ASSERT_TRUE(mrec.has_value());
    ASSERT_TRUE(services::MediationSdk::Instance().Mrec(ads->MrecAdUnitId).visible)
        << "the mode screen shows the collapsible MREC";
    GameObject& close = ads->btnCloseMrecCollap->GetGameObject();
    ASSERT_TRUE(close.ActiveInHierarchy());
    const engine::Rect closeRect = WorldRect(close);
    // Passes if the control overlaps the MREC or if its lower edge is no more than one unit below
    // the MREC's top. With a top at 600, for example, a control starting at 599 or higher is
    // accepted.
    EXPECT_TRUE(mrec->Overlaps(closeRect) || closeRect.YMin() >= mrec->YMax() - 1.0f)
        << "the close control sits on the MREC's corner";
    for (const auto& [name, rect] : Buttons("PanelMode")) {
        EXPECT_FALSE(closeRect.Overlaps(rect)) << "the close control covers " << name;
    }

    Tap("Managers/canvasMrecCollap/objMrecColapp/mrecArea/btnCloseMrecCollap");
    StepSeconds(0.5);
    EXPECT_FALSE(services::MediationSdk::Instance().Mrec(ads->MrecAdUnitId).visible);
    EXPECT_FALSE(close.ActiveInHierarchy());
    EXPECT_TRUE(ads->isBannerShowing) << "the banner takes its place";
    // The lower half of the DJ button, where the MREC was, takes a tap again.
    const engine::Rect dj = WorldRect(*At("PanelMode/content/_btnDjMode"));
    // Earlier steps may already have asked for ads, so the check below compares against this count
    // and not against a fixed number.
    const int requests = ads->AdUnitRequests();
    // Canvas y grows upwards, so a fifth of the height is near the button's lower edge. For a
    // button 200 units high the tap lands 40 above its bottom, in the part the MREC used to cover.
    // The one extra ad request is the sign that the button reacted.
    driver.Tap(engine::Vector2{dj.x + dj.width / 2, dj.y + dj.height * 0.2f});
    StepSeconds(0.2);
    EXPECT_EQ(ads->AdUnitRequests(), requests + 1);
}

// Over the mode screen's collapsible MREC, the settings dialog puts the banner back at the bottom
// and shows the MREC at the dialog's own place, without the collapsible frame.
TEST_F(PhoneScreenTest, TheSettingsDialogTradesTheCollapsibleMrecForTheBanner) {
    ads->InitAds();
    StepSeconds(3.0);
    KivoPanel::GetPanel<PanelMode>().Show();
    StepSeconds(0.5);
    // These two checks pin the starting state, MREC up and banner down. Without them the
    // expectations after the dialog opens could hold with no change having taken place.
    ASSERT_TRUE(services::MediationSdk::Instance().Mrec(ads->MrecAdUnitId).visible);
    ASSERT_FALSE(ads->isBannerShowing);
    const auto collapsible =
        services::MediationSdk::Instance().ViewRect(services::AdFormat::Mrec, ads->MrecAdUnitId);
    KivoPanel::GetPanel<SettingPanel>().Show();
    StepSeconds(0.5);
    EXPECT_FALSE(ads->btnCloseMrecCollap->GetGameObject().ActiveInHierarchy());
    EXPECT_TRUE(ads->isBannerShowing);
    EXPECT_TRUE(services::MediationSdk::Instance().Mrec(ads->MrecAdUnitId).visible);
    // A missing rectangle would also count as different, so the visibility check just above is
    // what makes this prove a move and not a disappearance.
    EXPECT_NE(
        services::MediationSdk::Instance().ViewRect(services::AdFormat::Mrec, ads->MrecAdUnitId),
        collapsible)
        << "the MREC moves to the dialog's place";
}

// A screen change that hides every panel at once takes "Audio and MIDI" down with the settings,
// and the ads end as the settings alone leave them, not hidden by the panel.
TEST_F(PhoneScreenTest, HidingEveryPanelOverAudioAndMidiLeavesTheAdsAsTheSettingsAloneDo) {
    const services::MediationSdk& sdk = services::MediationSdk::Instance();
    ads->InitAds();
    StepSeconds(3.0);
    SettingPanel& settings = KivoPanel::GetPanel<SettingPanel>();
    PanelAudioMidi& panel = KivoPanel::GetPanel<PanelAudioMidi>();
    // Shows the settings, with or without the panel on top, hides everything and returns the ad
    // state as four numbers: banner visible, MREC visible, collapsible frame active, and the
    // MREC's y or -1 when it has no place. One vector lets a single comparison cover them all.
    auto adsAfterHideAll = [&](bool withPanel) {
        settings.Show();
        StepSeconds(0.5);
        if (withPanel) {
            panel.Show();
            StepSeconds(0.5);
            EXPECT_FALSE(ads->isBannerShowing);
        }
        KivoPanel::HideAll();
        // Leaves time for the ads to settle after the panels go, so that the snapshot is not taken
        // halfway through a change.
        StepSeconds(1.5);
        EXPECT_FALSE(panel.IsShowing());
        EXPECT_FALSE(settings.IsShowing());
        const auto mrec = sdk.ViewRect(services::AdFormat::Mrec, ads->MrecAdUnitId);
        return std::vector<float>{sdk.Banner(ads->BannerAdUnitId).visible ? 1.0f : 0.0f,
                                  sdk.Mrec(ads->MrecAdUnitId).visible ? 1.0f : 0.0f,
                                  ads->objMrecColapp->ActiveSelf() ? 1.0f : 0.0f,
                                  mrec ? mrec->y : -1.0f};
    };
    const std::vector<float> alone = adsAfterHideAll(false);
    // If the baseline had no visible ad, a run in which the panel wrongly left everything hidden
    // would still compare equal. This check rules that out.
    EXPECT_TRUE(alone[0] > 0.0f || alone[1] > 0.0f) << "the settings leave an ad at the bottom";
    EXPECT_EQ(adsAfterHideAll(true), alone) << "banner, MREC, collapsible frame, MREC place";
}

TEST_F(PhoneScreenTest, AStageNativeViewLoadsTheConfiguredUnit) {
    // The unit has to be in the config before the stage is built, because the stage's holder sends
    // its request within the next two frames.
    config->native_ad_id = "/1234/stage_native";
    GameObject& root = content::layouts::BuildThemeStage(content::synth::ThemeMode::Normal, 0,
                                                         &canvasObject->GetTransform());
    ThemeManager& stage = *root.GetComponent<ThemeManager>();
    ASSERT_NE(stage.nativeAdHolder.Get(), nullptr);
    StepFrames(2);
    ASSERT_FALSE(source->requests.empty());
    // The newest request is the one compared, so an earlier one from another view would not
    // disturb the check.
    EXPECT_EQ(source->requests.back().unit, "/1234/stage_native");
    AnswerNativeLoads();
    EXPECT_NE(stage.nativeAdHolder->CurrentAd(), nullptr);
}

}  // namespace
