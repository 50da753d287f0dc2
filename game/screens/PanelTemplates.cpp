#include "game/screens/PanelTemplates.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeName.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/recording/MixSoundManager.h"
#include "game/recording/PanelListMyBeat.h"
#include "game/screens/EscapeTarget.h"
#include "game/screens/GamePanel.h"
#include "game/screens/HomePanel.h"
#include "game/screens/LoadingAdsPanel.h"
#include "game/screens/PanelArtBreak.h"
#include "game/screens/PanelDemoManage.h"
#include "game/screens/PanelIntoManage.h"
#include "game/screens/PanelMode.h"
#include "game/screens/PanelNoInternet.h"
#include "game/screens/PanelQuitGame.h"
#include "game/screens/PanelTutInGamePlay.h"
#include "game/screens/ScalePosAreaCotainBtnModeDj.h"
#include "game/screens/ScreenLayout.h"
#include "game/screens/SettingPanel.h"

// Plain stand-in layouts until the authored ones: every object named after its field, on the
// 1080 x 1920 reference canvas, positions in canvas units from the centre. Screens and their
// full-screen groups fill the canvas, which is taller than 1920 on screens taller than 9:16;
// the controls keep their places around the centre.
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using Kivo::Runtime::FillParent;
using Kivo::Runtime::MakeGroup;
using Kivo::Runtime::MakeRect;
using Kivo::Runtime::PinToTopBar;
using Kivo::Runtime::Rect;

engine::Button& MakeButton(GameObject& parent, const std::string& name, Vector2 center,
                           Vector2 size = {140.0f, 140.0f}) {
    GameObject& object = MakeRect(parent, name, center, size);
    object.AddComponent<engine::UiImage>();
    return object.AddComponent<engine::Button>();
}

engine::UiImage& MakeFill(GameObject& parent, const std::string& name, Vector2 center,
                          Vector2 size) {
    GameObject& object = MakeRect(parent, name, center, size);
    auto& image = object.AddComponent<engine::UiImage>();
    image.SetType(engine::UiImage::Type::Filled);
    image.SetFillAmount(0.0f);
    image.SetRaycastTarget(false);
    return image;
}

// A control of the top bar: it keeps its distance from the top edge on taller screens.
template <class Control>
Control& OnTopBar(Control& control) {
    PinToTopBar(Rect(control.GetGameObject()));
    return control;
}

// Escape presses this control: the screen's or dialog's own way back or out.
template <class Control>
Kivo::Runtime::EscapeTarget& BackOnEscape(Control& control) {
    return control.GetGameObject().template AddComponent<Kivo::Runtime::EscapeTarget>();
}

// A hidden panel of kind T with its pop-in body "content"; returns the body.
template <class T>
GameObject& MakePanel(engine::Transform* parent, T*& panelOut) {
    GameObject& object =
        GameObject::Create<RectTransform>(std::string(engine::SimpleTypeName<T>()), parent);
    FillParent(Rect(object));
    auto& group = object.AddComponent<engine::CanvasGroup>();
    group.SetAlpha(0.0f);
    group.SetBlocksRaycasts(false);
    group.SetInteractable(false);
    T& panel = object.AddComponent<T>();
    GameObject& content = MakeGroup(object, "content");
    panel.contentTrans = &Rect(content);
    panelOut = &panel;
    return content;
}

// The record control of one mode inside its group of the game screen.
struct RecordControls {
    engine::Button* button;
    GameObject* standby;
    GameObject* onRecord;
    GameObject* zoom;
    engine::UiImage* fill;
    GameObject* timeArea;
    engine::Text* time;
};

// The record button goes under `buttonParent` at `buttonPlace`; the rest under `group`.
RecordControls MakeRecordControls(GameObject& group, GameObject& buttonParent, Vector2 buttonPlace,
                                  const std::string& suffix, const std::string& djSuffix) {
    RecordControls controls{};
    controls.button =
        &MakeButton(buttonParent, "_btnRecord" + suffix, buttonPlace, {220.0f, 220.0f});
    GameObject& button = controls.button->GetGameObject();
    controls.zoom = &MakeRect(button, "zoomObj" + djSuffix, {0.0f, 0.0f}, {220.0f, 220.0f});
    controls.standby =
        &MakeRect(*controls.zoom, "standbyState" + djSuffix, {0.0f, 0.0f}, {220.0f, 220.0f});
    controls.onRecord =
        &MakeRect(*controls.zoom, "onRecordState" + djSuffix, {0.0f, 0.0f}, {220.0f, 220.0f});
    controls.onRecord->SetActive(false);
    controls.fill = &MakeFill(button, "imgFillLoop" + djSuffix, {0.0f, 0.0f}, {240.0f, 240.0f});
    // Right of the button. Anchored a quarter up from the bottom, so that the record controller's
    // move for screens of 1:2 and taller, to (0, -400) from that anchor, puts it just below the
    // button rather than over the sound picker.
    controls.timeArea =
        &MakeRect(group, "_areaDisplayTime" + suffix, {330.0f, -220.0f}, {380.0f, 90.0f});
    Rect(*controls.timeArea).SetAnchors({0.5f, 0.25f}, {0.5f, 0.25f});
    GameObject& time = controls.timeArea->CreateChild<RectTransform>("_txtTime" + suffix);
    FillParent(Rect(time));
    controls.time = &time.AddComponent<engine::Text>();
    // "00:13/02:00" on one line.
    controls.time->SetWrap(false);
    controls.time->SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    controls.time->SetRaycastTarget(false);
    controls.timeArea->SetActive(false);
    return controls;
}

GameObject& BuildGamePanel(engine::Transform* parent) {
    GamePanel* panel = nullptr;
    GameObject& content = MakePanel(parent, panel);
    panel->_btnSettings = OnTopBar(MakeButton(content, "_btnSettings", {-450.0f, 850.0f}));
    panel->_btnTutorial = OnTopBar(MakeButton(content, "_btnTutorial", {450.0f, 850.0f}));

    GameObject& normal = MakeGroup(content, "_gbContainBtnModeNormal");
    panel->_gbContainBtnModeNormal = normal;
    // Back home throws a running recording away: Escape says so instead of leaving.
    const auto homeOnEscape = [](engine::Button& home) {
        auto& escape = BackOnEscape(home);
        escape.allowed = [] {
            const MixSoundManager& record = MixSoundManager::Instance();
            return record.AptectRecord1() && !record.isOnRecord;
        };
        escape.refusal = "Stop the recording first";
    };
    panel->_btnReplay = OnTopBar(MakeButton(normal, "_btnReplay", {-150.0f, 850.0f}));
    panel->_btnBackHome = OnTopBar(MakeButton(normal, "_btnBackHome", {150.0f, 850.0f}));
    homeOnEscape(*panel->_btnBackHome);
    panel->_imgFillLoop =
        OnTopBar(MakeFill(normal, "_imgFillLoop", {0.0f, 740.0f}, {900.0f, 24.0f}));

    GameObject& dj = MakeGroup(content, "_gbContainBtnModeDj");
    panel->_gbContainBtnModeDj = dj;
    panel->_btnReplayModeDj = OnTopBar(MakeButton(dj, "_btnReplayModeDj", {-150.0f, 850.0f}));
    panel->_btnBackHomeModeDj = OnTopBar(MakeButton(dj, "_btnBackHomeModeDj", {150.0f, 850.0f}));
    homeOnEscape(*panel->_btnBackHomeModeDj);
    panel->_imgFillLoopModeDj =
        OnTopBar(MakeFill(dj, "_imgFillLoopModeDj", {0.0f, 740.0f}, {900.0f, 24.0f}));
    dj.SetActive(false);

    // The record controls sit on this screen; their manager lives with them.
    const RecordControls n = MakeRecordControls(normal, normal, {0.0f, -700.0f}, "", "");
    // DJ mode's record button sits in a band along the bottom edge that grows on tall screens,
    // which lifts the button clear of the pads there. At 9:16 it is where the normal one is.
    GameObject& djArea = MakeRect(dj, "areaContainBtnModeDj", {0.0f, 0.0f}, {1080.0f, 450.0f});
    RectTransform& djAreaRect = Rect(djArea);
    djAreaRect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    djAreaRect.SetAnchoredPosition({0.0f, 225.0f});
    djArea.AddComponent<Kivo::Runtime::ScalePosAreaCotainBtnModeDj>().rectTransform = djAreaRect;
    const RecordControls d =
        MakeRecordControls(dj, djArea, {0.0f, 260.0f - 225.0f}, "ModeDj", "Dj");
    GameObject& managerObject = content.CreateChild<RectTransform>("MixSoundManager");
    auto& record = managerObject.AddComponent<MixSoundManager>();
    record._btnRecord = n.button;
    record._btnRecordModeDj = d.button;
    record.standbyState = n.standby;
    record.standbyStateDj = d.standby;
    record.onRecordState = n.onRecord;
    record.onRecordStateDj = d.onRecord;
    record.zoomObj = n.zoom;
    record.zoomObjDj = d.zoom;
    record.imgFillLoop = n.fill;
    record.imgFillLoopDj = d.fill;
    record._areaDisplayTime = n.timeArea;
    record._areaDisplayTimeModeDj = d.timeArea;
    record._txtTime = n.time;
    record._txtTimeModeDj = d.time;
    record._fxButtonRecord = MakeRect(normal, "_fxButtonRecord", {0.0f, -700.0f}, {260.0f, 260.0f});
    return panel->GetGameObject();
}

GameObject& BuildHomePanel(engine::Transform* parent) {
    HomePanel* panel = nullptr;
    GameObject& content = MakePanel(parent, panel);
    panel->_btnBackHome = OnTopBar(MakeButton(content, "_btnBackHome", {-450.0f, 850.0f}));
    BackOnEscape(*panel->_btnBackHome);
    panel->_btnSettings = OnTopBar(MakeButton(content, "_btnSettings", {450.0f, 850.0f}));
    panel->_btnMyBeats = MakeButton(content, "_btnMyBeats", {0.0f, -820.0f}, {400.0f, 140.0f});
    panel->_bgNormal = MakeGroup(content, "_bgNormal");
    panel->_bgDj = MakeGroup(content, "_bgDj");
    panel->_logoOfNormalMode = MakeRect(content, "_logoOfNormalMode", {0, 650}, {600, 200});
    panel->_logoOfDjMode = MakeRect(content, "_logoOfDjMode", {0, 650}, {600, 200});
    GameObject& normal = MakeGroup(content, "_gbOfNormalMode");
    GameObject& dj = MakeGroup(content, "_gbOfDjMode");
    panel->_gbOfNormalMode = normal;
    panel->_gbOfDjMode = dj;
    // Two columns of theme buttons, one per name.
    auto place = [](std::size_t i) {
        return Vector2{i % 2 == 0 ? -240.0f : 240.0f, 400.0f - 260.0f * static_cast<float>(i / 2)};
    };
    for (std::size_t i = 0; i < panel->themeNames.size(); ++i) {
        panel->_listeBtnBopli.emplace_back(MakeButton(
            normal, "_listeBtnBopli[" + std::to_string(i) + "]", place(i), {400.0f, 220.0f}));
    }
    for (std::size_t i = 0; i < panel->themeNamesModeDj.size(); ++i) {
        panel->_listeBtnBopliModeDj.emplace_back(MakeButton(
            dj, "_listeBtnBopliModeDj[" + std::to_string(i) + "]", place(i), {400.0f, 220.0f}));
    }
    dj.SetActive(false);
    panel->obj3d = MakeRect(content, "obj3d", {0, 0}, {10, 10});
    panel->obj3d->SetActive(false);
    return panel->GetGameObject();
}

GameObject& BuildPanelMode(engine::Transform* parent) {
    PanelMode* panel = nullptr;
    GameObject& content = MakePanel(parent, panel);
    panel->_btnNormalMode = MakeButton(content, "_btnNormalMode", {0, 200}, {600, 240});
    panel->_btnDjMode = MakeButton(content, "_btnDjMode", {0, -150}, {600, 240});
    panel->_btnSettings = OnTopBar(MakeButton(content, "_btnSettings", {450.0f, 850.0f}));
    panel->_btnMybeats = MakeButton(content, "_btnMybeats", {0.0f, -820.0f}, {400.0f, 140.0f});
    // Nowhere further back to go: Escape asks whether to quit.
    content.AddComponent<Kivo::Runtime::EscapeTarget>().action = [] {
        Kivo::Runtime::KivoPanel::GetPanel<PanelQuitGame>().Show();
    };
    return panel->GetGameObject();
}

GameObject& BuildPanelQuitGame(engine::Transform* parent) {
    PanelQuitGame* panel = nullptr;
    GameObject& content = MakePanel(parent, panel);
    panel->_btnQuit = MakeButton(content, "_btnQuit", {-190.0f, -60.0f}, {340.0f, 140.0f});
    panel->_btnStay = MakeButton(content, "_btnStay", {190.0f, -60.0f}, {340.0f, 140.0f});
    BackOnEscape(*panel->_btnStay);
    return panel->GetGameObject();
}

GameObject& BuildPanelNoInternet(engine::Transform* parent) {
    PanelNoInternet* panel = nullptr;
    GameObject& content = MakePanel(parent, panel);
    panel->btnOk = MakeButton(content, "btnOk", {0.0f, -200.0f}, {500.0f, 140.0f});
    panel->btnClose = MakeButton(content, "btnClose", {430.0f, 400.0f});
    return panel->GetGameObject();
}

// A panel whose content is one close button for now.
template <class T>
GameObject& BuildClosablePanel(engine::Transform* parent) {
    T* panel = nullptr;
    GameObject& content = MakePanel(parent, panel);
    BackOnEscape(MakeButton(content, "_btnClose", {430.0f, 700.0f}));
    return panel->GetGameObject();
}

template <class T>
GameObject& BuildPlainPanel(engine::Transform* parent) {
    T* panel = nullptr;
    MakePanel(parent, panel);
    return panel->GetGameObject();
}

}  // namespace

GameObject& BuildGamePanelTemplate(engine::Transform* parent) {
    return BuildGamePanel(parent);
}

void RegisterScreenTemplates() {
    engine::Resources::Register("Panels/GamePanel", BuildGamePanel);
    engine::Resources::Register("Panels/HomePanel", BuildHomePanel);
    engine::Resources::Register("Panels/PanelMode", BuildPanelMode);
    engine::Resources::Register("Panels/PanelTutInGamePlay",
                                BuildClosablePanel<PanelTutInGamePlay>);
    engine::Resources::Register("Panels/SettingPanel", BuildPlainPanel<SettingPanel>);
    engine::Resources::Register("Panels/PanelArtBreak", BuildPlainPanel<PanelArtBreak>);
    engine::Resources::Register("Panels/PanelListMyBeat", BuildPlainPanel<PanelListMyBeat>);
    engine::Resources::Register("Panels/PanelQuitGame", BuildPanelQuitGame);
    engine::Resources::Register("Panels/PanelNoInternet", BuildPanelNoInternet);
    engine::Resources::Register("Panels/LoadingAdsPanel", BuildPlainPanel<LoadingAdsPanel>);
    engine::Resources::Register("Panels/PanelIntoManage", BuildPlainPanel<PanelIntoManage>);
    engine::Resources::Register("Panels/PanelDemoManage", BuildPlainPanel<PanelDemoManage>);
}
