/*
 * Plays the game at random from a seed, feeding touches, keys and text through Input one small
 * step before each engine frame, and judges the result afterwards. Step is a state machine: with
 * no gesture running it has StartNext roll an action, otherwise it moves the current gesture on
 * until it is None again. Once the time is up, WindDown takes StartNext's place, tapping close
 * controls until the ad continuations are settled or the wait runs out, and then stores the ad
 * counters. Verify reads those counters, the captured log and the saved files, so it belongs after
 * the last Step.
 */
#include "app/MonkeyRunner.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/audio/AudioSource.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Visibility.h"
#include "game/ads/AdsManager.h"
#include "game/data/ModePlay.h"
#include "game/data/UserData.h"
#include "game/recording/DataJson.h"
#include "game/runtime/KivoButton.h"
#include "game/stage/GameManager.h"
#include "game/stage/SoundBase.h"
#include "game/stage/SoundSlotTheme.h"
#include "game/stage/ThemeManager.h"

namespace app {

namespace {

using engine::GameObject;
using engine::Input;
using engine::TouchPhase;
using engine::Vector2;

// After the run, at most this long (virtual seconds) to close the ads still up.
constexpr double WindDownSeconds = 90.0;

// Texts a careless or hostile player types into a name field.
const std::vector<std::string>& HostileTexts() {
    // Entries are picked by index, so adding or reordering them changes what a given seed types.
    // The text with the NUL needs its explicit length of 10, or the string would end after "nul".
    static const std::vector<std::string> texts = {
        "My \"best\" beat",
        "it's 'quoted'",
        "../../prefs.json",
        "..\\..\\playerData.json",
        std::string("nul\0inside", 10),
        "\xE2\x80\x8F\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\xE2\x80\x8E beat",  // RLM, Hebrew, LRM
        "\xF0\x9F\x8E\xB5\xF0\x9F\x94\xA5\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x8E\xA4",  // emoji
        std::string(10000, 'W'),
        "{\"playerId\": 1}",
        "",
        " ",
        "%s%n%x",
    };
    return texts;
}

const std::vector<std::string>& KeyNames() {
    static const std::vector<std::string> keys = {"Escape", "Return", "BackSpace", "Space",
                                                  "Tab",    "Left",   "Right",     "Up",
                                                  "Down",   "Delete", "A",         "1"};
    return keys;
}

// Decides by the first kind of control found. A Selectable that is not interactable is refused
// even if it also has pointer handlers, and the bare handlers count only when the object has
// neither a Selectable nor a KivoButton.
bool TakesTouches(const GameObject& object) {
    if (!engine::CanvasGroup::EffectiveInteractable(object)) {
        return false;
    }
    if (const auto* control = object.GetComponent<engine::Selectable>()) {
        return control->IsInteractable();
    }
    if (const auto* button = object.GetComponent<Kivo::Runtime::KivoButton>()) {
        return button->interactable && button->IsActiveAndEnabled();
    }
    return !object.GetComponents<engine::IPointerDownHandler>().empty() ||
           !object.GetComponents<engine::IPointerClickHandler>().empty() ||
           !object.GetComponents<engine::IBeginDragHandler>().empty();
}

// Walks the tree depth first, parents before children. An inactive or dying object cuts off its
// whole branch, while one that is merely invisible or takes no touch still has its children
// searched.
void Collect(const GameObject& object, std::vector<const GameObject*>& controls) {
    if (object.IsBeingDestroyed() || !object.ActiveInHierarchy()) {
        return;
    }
    // The RectTransform test also protects CenterOf, which uses the transform of each collected
    // object without checking it.
    if (engine::RectTransform::Of(object) != nullptr && engine::IsVisibleOnScreen(object) &&
        TakesTouches(object)) {
        controls.push_back(&object);
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        Collect(object.GetChild(i), controls);
    }
}

// Visible controls of every loaded scene, in hierarchy order (so a seed picks the same ones).
std::vector<const GameObject*> VisibleControls() {
    std::vector<const GameObject*> controls;
    for (engine::Scene* scene : engine::SceneManager::GetLoadedScenes()) {
        for (const GameObject* root : scene->GetRootGameObjects()) {
            Collect(*root, controls);
        }
    }
    return controls;
}

void CollectSlots(const GameObject& object, std::vector<const GameObject*>& slots) {
    if (object.IsBeingDestroyed() || !object.ActiveInHierarchy()) {
        return;
    }
    // A slot draws nothing itself (its character does), so it counts when its rectangle is on
    // the screen.
    if (object.GetComponent<SoundSlotTheme>() != nullptr) {
        if (const auto* rect = engine::RectTransform::Of(object)) {
            // Any overlap with the screen is enough, but touching an edge is not: a slot spanning
            // x from -50 to 20 passes this test, one from -50 to 0 does not.
            const engine::Rect onScreen = rect->ScreenRect();
            if (onScreen.XMax() > 0 && onScreen.YMax() > 0 &&
                onScreen.XMin() < static_cast<float>(engine::Screen::Width()) &&
                onScreen.YMin() < static_cast<float>(engine::Screen::Height())) {
                slots.push_back(&object);
            }
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        CollectSlots(object.GetChild(i), slots);
    }
}

// The stage's visible slots, where dragged sounds land.
std::vector<const GameObject*> VisibleSlots() {
    std::vector<const GameObject*> slots;
    for (engine::Scene* scene : engine::SceneManager::GetLoadedScenes()) {
        for (const GameObject* root : scene->GetRootGameObjects()) {
            CollectSlots(*root, slots);
        }
    }
    return slots;
}

// The object must have a RectTransform. Collect and CollectSlots let through only objects that do.
Vector2 CenterOf(const GameObject& object) {
    return engine::RectTransform::Of(object)->ScreenRect().Center();
}

// Goes by the object's name in any letter case, so renaming a close button without "close" in it
// hides it from WindDown.
bool IsCloseControl(const GameObject& object) {
    std::string name = object.GetName();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.find("close") != std::string::npos;
}

}  // namespace

// The span counts from the engine clock's value at construction, and the log capture is created
// here too, so build the runner before the part of the run it should judge.
MonkeyRunner::MonkeyRunner(std::uint64_t seed, double virtualSeconds, Host host)
    : _seed(seed),
      _endTime(engine::Time::RealtimeSinceStartup() + virtualSeconds),
      _host(std::move(host)),
      _random(seed),
      _log(std::make_unique<engine::LogCapture>()) {}

// Defined here because the header only forward-declares LogCapture, and unique_ptr needs the
// complete type to delete it.
MonkeyRunner::~MonkeyRunner() = default;

// Verify compares these with the start of a log line, so an entry must be the exact beginning of
// the message; the same words further along do not excuse it.
const std::vector<std::string>& MonkeyRunner::ExpectedErrors() {
    static const std::vector<std::string> expected = {
        // The game's own progress notes, written at error level by design.
        "===HIDE MREC",
        "===MREC Bot",
        "native revenue: ",
        "InitializeMRecAds",
        "Firebase is ready!",
        "====eventName: ",
        "=====show aoa",
        "===== OPEN AD ",
        "-======App open ad is loaded.",
        "------------------------App open ad is loading...",
        "===== PANGLE ",
        "===== LEVEL SELECT ",
        "SELECT TREND ",
        "Immersive native ad loaded",
        // Ads that do not come while the monkey has switched the network off.
        "======Failed to load the ad. ",
        "Immersive native ad failed to load",
        "App open ad failed to open: ",
        "Interstitial ad is not ready yet.",
    };
    return expected;
}

// Feeds at most one input event per call, so the engine gets a tick between a touch's beginning
// and its end. After the run is over, further calls do nothing and return false.
bool MonkeyRunner::Step() {
    if (_done) {
        return false;
    }
    TrackStage();
    // Winding down waits for a gesture to finish, so no touch or key is left held. The network
    // goes back on because a random flip may have left it off, and ads still pending may need it.
    if (!_windingDown && _gesture == Gesture::None &&
        engine::Time::RealtimeSinceStartup() >= _endTime) {
        _windingDown = true;
        _windDownEnd = engine::Time::RealtimeSinceStartup() + WindDownSeconds;
        engine::Application::SetNetworkMode(engine::NetworkMode::On);
    }
    if (_windingDown && _gesture == Gesture::None) {
        return WindDown();
    }
    switch (_gesture) {
        case Gesture::None:
            StartNext();
            break;
        case Gesture::Tap:
            Input::FeedTouch(0, TouchPhase::Ended, _from);
            _gesture = Gesture::Idle;
            // An ordinary tap rests one frame. After a tap on a record button this is the long
            // pause StartNext chose, cleared at once so the next tap does not inherit it.
            _idleFrames = std::max(1, _recordPause);
            _recordPause = 0;
            break;
        case Gesture::Drag:
            // Ten moves and then the release: at _phase 5 the finger is halfway, at 10 it is on
            // _to, and the step after that lifts it there.
            if (_phase < 10) {
                ++_phase;
                Input::FeedTouch(0, TouchPhase::Moved,
                                 _from + (_to - _from) * (static_cast<float>(_phase) / 10.0f));
            } else {
                Input::FeedTouch(0, TouchPhase::Ended, _to);
                _gesture = Gesture::Idle;
                _idleFrames = 1;
            }
            break;
        case Gesture::Key:
            // The key was pressed in the step before, so it is held for one tick. No idle frame
            // follows, and the next step may start a new action.
            Input::FeedKey(_key, false);
            _gesture = Gesture::None;
            break;
        case Gesture::Idle:
            if (--_idleFrames <= 0) {
                _gesture = Gesture::None;
            }
            break;
    }
    return true;
}

// Rolls 0 to 99 and starts one action: 4 in 100 a recording, 46 a tap, 15 a drag, 5 a key, 8 text,
// 2 a trip to the background, 3 a network flip and 17 a plain pause. Each random draw shifts all
// later ones, so adding, removing or reordering draws changes the run a seed gives. The
// distributions' results also depend on the standard library, so compare seeds between builds that
// use the same one.
void MonkeyRunner::StartNext() {
    ++_actions;
    const int roll = std::uniform_int_distribution<int>(0, 99)(_random);
    const auto pick = [this](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(_random);
    };
    if (!_stopPath.empty()) {
        // The end of a recording's pause: the same button stops it and asks for a name.
        const std::string path = std::move(_stopPath);
        // A moved-from string has no guaranteed content, and only an empty path means that no stop
        // is due.
        _stopPath.clear();
        // The button is looked up again by path, since the object may have been destroyed during
        // the pause. If it is no longer among the visible controls, the roll drawn above decides
        // the action as usual.
        for (const GameObject* control : VisibleControls()) {
            if (control->GetPath() == path) {
                _from = CenterOf(*control);
                Input::FeedTouch(0, TouchPhase::Began, _from);
                _gesture = Gesture::Tap;
                return;
            }
        }
    }
    if (roll < 4) {
        // A recording needs 24 s on the stage before it can be saved, which random taps almost
        // never leave it: now and then start one and keep still for a while.
        for (const GameObject* control : VisibleControls()) {
            const std::string& name = control->GetName();
            if (name.find("Record") != std::string::npos) {
                _touched.insert(control->GetPath());
                _from = CenterOf(*control);
                Input::FeedTouch(0, TouchPhase::Began, _from);
                _gesture = Gesture::Tap;
                // 1500 to 3600 frames, which at 60 frames a second is 25 to 60 s, just over the 24
                // s needed.
                _recordPause = std::uniform_int_distribution<int>(25 * 60, 60 * 60)(_random);
                _stopPath = control->GetPath();
                return;
            }
        }
        _gesture = Gesture::Idle;
        _idleFrames = 1;
    } else if (roll < 50) {
        std::vector<const GameObject*> controls = VisibleControls();
        // A dialog up ("Mess..." panels: save, name, delete) gets most taps, or its buttons
        // would hardly ever be reached among everything behind it.
        std::vector<const GameObject*> dialog;
        for (const GameObject* control : controls) {
            if (control->GetPath().find("/Mess") != std::string::npos) {
                dialog.push_back(control);
            }
        }
        // Eight taps in ten go to the dialog; the rest may still hit anything, the dialog
        // included. With no dialog up, the test stops early and nothing is drawn.
        if (!dialog.empty() && pick(10) < 8) {
            controls = std::move(dialog);
        }
        if (!controls.empty()) {
            const GameObject& control = *controls[pick(controls.size())];
            _touched.insert(control.GetPath());
            _from = CenterOf(control);
        } else {
            // Braces evaluate from left to right, so x is always drawn before y. Arguments in a
            // plain function call would not promise that order, and replays rely on it.
            _from = {std::uniform_real_distribution<float>(0, engine::Screen::Width())(_random),
                     std::uniform_real_distribution<float>(0, engine::Screen::Height())(_random)};
        }
        Input::FeedTouch(0, TouchPhase::Began, _from);
        _gesture = Gesture::Tap;
    } else if (roll < 65) {
        const std::vector<const GameObject*> controls = VisibleControls();
        const std::vector<const GameObject*> slots = VisibleSlots();
        if (controls.size() < 2) {
            _gesture = Gesture::Idle;
            _idleFrames = 5;
            return;
        }
        // Mostly from something that can be picked up (a picker icon), else from anything.
        std::vector<const GameObject*> draggable;
        for (const GameObject* control : controls) {
            // A pointer-down handler without a Selectable counts as something to pick up, while
            // ordinary buttons are left to the tap branch and the fallback below.
            if (!control->GetComponents<engine::IBeginDragHandler>().empty() ||
                (!control->GetComponents<engine::IPointerDownHandler>().empty() &&
                 control->GetComponent<engine::Selectable>() == nullptr)) {
                draggable.push_back(control);
            }
        }
        // Eight times in ten, something draggable if there is any. The fallback picks from all
        // controls, so it can land on a draggable one too.
        const GameObject& held = !draggable.empty() && pick(10) < 8
                                     ? *draggable[pick(draggable.size())]
                                     : *controls[pick(controls.size())];
        _touched.insert(held.GetPath());
        _from = CenterOf(held);
        const bool toSlot = !slots.empty() && pick(10) < 7;
        // Seven drags in ten end on a slot when one is visible. Otherwise the target is any
        // control, possibly the held one itself, and then the finger does not travel.
        _to = CenterOf(toSlot ? *slots[pick(slots.size())] : *controls[pick(controls.size())]);
        Input::FeedTouch(0, TouchPhase::Began, _from);
        _gesture = Gesture::Drag;
        _phase = 0;
    } else if (roll < 70) {
        _key = KeyNames()[pick(KeyNames().size())];
        Input::FeedKey(_key, true);
        _gesture = Gesture::Key;
    } else if (roll < 78) {
        const engine::EventSystem* events = engine::EventSystem::Current();
        const GameObject* selected = events != nullptr ? events->Selected() : nullptr;
        const auto* field =
            selected != nullptr ? selected->GetComponent<engine::InputField>() : nullptr;
        // Text is fed only while an input field has the focus, which an earlier tap must have
        // given it. Without one the action is just a short pause.
        if (field != nullptr && field->IsFocused()) {
            Input::FeedText(HostileTexts()[pick(HostileTexts().size())]);
        }
        _gesture = Gesture::Idle;
        _idleFrames = 2;
    } else if (roll < 80) {
        // The host may leave this callback empty; the action then only idles and _endTime stays as
        // it is.
        if (_host.background) {
            // Mostly short trips, now and then long enough for the app-open ad and reminders.
            const double seconds = pick(4) == 0
                                       ? std::uniform_real_distribution<double>(30, 600)(_random)
                                       : std::uniform_real_distribution<double>(0.2, 5)(_random);
            _host.background(seconds);
            // Time away is not play: the run still gets its span of playing.
            _endTime += seconds;
        }
        _gesture = Gesture::Idle;
        _idleFrames = 2;
    } else if (roll < 83) {
        // Any mode other than On is switched to On, and only On is switched to Off.
        const bool on = engine::Application::GetNetworkMode() != engine::NetworkMode::On;
        engine::Application::SetNetworkMode(on ? engine::NetworkMode::On
                                               : engine::NetworkMode::Off);
        _gesture = Gesture::Idle;
        _idleFrames = 1;
    } else {
        _gesture = Gesture::Idle;
        _idleFrames = std::uniform_int_distribution<int>(1, 180)(_random);
    }
}

// Called whenever no gesture is running after the time is up. It either ends the run or starts one
// tap or pause, which Step plays out before calling it again.
bool MonkeyRunner::WindDown() {
    const AdsManager* ads = AdsManager::instance.Get();
    // With 5 continuations given and 4 run, the wait goes on. Without an AdsManager there is
    // nothing to wait for.
    const bool settled =
        ads == nullptr || ads->AdUnitContinuationsRun() + ads->AdUnitContinuationsRepeated() >=
                              ads->AdUnitContinuationsGiven();
    if (settled || engine::Time::RealtimeSinceStartup() >= _windDownEnd) {
        // The counters are copied now because Verify runs after the session has shut down, when
        // the manager can no longer be asked.
        if (ads != nullptr) {
            _continuationsGiven = ads->AdUnitContinuationsGiven();
            _continuationsRun = ads->AdUnitContinuationsRun();
            _continuationsRepeated = ads->AdUnitContinuationsRepeated();
            _adsCounted = true;
        }
        _done = true;
        return false;
    }
    // Only close controls, one at random each time (some close a banner, not the ad that is
    // up); a native ad's close appears after its countdown.
    std::vector<const GameObject*> closes;
    for (const GameObject* control : VisibleControls()) {
        if (IsCloseControl(*control)) {
            closes.push_back(control);
        }
    }
    if (!closes.empty()) {
        _from = CenterOf(
            *closes[std::uniform_int_distribution<std::size_t>(0, closes.size() - 1)(_random)]);
        Input::FeedTouch(0, TouchPhase::Began, _from);
        _gesture = Gesture::Tap;
        return true;
    }
    // Nothing to close yet: look again after 30 frames, by when a close control may have appeared.
    _gesture = Gesture::Idle;
    _idleFrames = 30;
    return true;
}

// Samples the stage on every step and keeps the highest count, so a brief moment with too many
// slots is still there for Verify. Modes other than Dj are not counted.
void MonkeyRunner::TrackStage() {
    const ThemeManager* stage = GameManager::CurrentThemes.Get();
    if (stage == nullptr || UserData::ModeCurrentPlay != ModePlay::Dj) {
        return;
    }
    int sounding = 0;
    for (const engine::Ref<SoundSlotTheme>& slot : stage->SoundSlots()) {
        const SoundSlotTheme* live = slot.Get();
        const SoundBase* sound = live != nullptr ? live->CurrentSound() : nullptr;
        const engine::AudioSource* source = sound != nullptr ? sound->AudioSource() : nullptr;
        // A muted slot does not count even while its source plays, and neither does an active slot
        // whose source has stopped.
        if (live != nullptr && live->IsActive() && source != nullptr && source->IsPlaying() &&
            !live->IsMute()) {
            ++sounding;
        }
    }
    _mostDjSounding = std::max(_mostDjSounding, sounding);
}

// Collects every problem instead of stopping at the first. Apart from the files it opens, it
// relies only on what the run stored, so the game's objects need not exist any more.
std::vector<std::string> MonkeyRunner::Verify(const std::filesystem::path& dataFolder) const {
    std::vector<std::string> problems;
    // What the run logged, before the checks below add lines of their own.
    const std::vector<engine::LogLine> logged = _log->Lines();

    // The stores load as they are, and nothing was ever moved aside as unreadable. The
    // preferences load from a copy: a load that fails moves its file aside.
    const std::filesystem::path prefsFile = dataFolder / engine::PlayerPrefs::FileName;
    std::error_code error;
    if (engine::FileSystem::Exists(prefsFile)) {
        // The seed in the name keeps runs with different seeds from overwriting each other's copy
        // in the shared temporary folder.
        const std::filesystem::path copy =
            std::filesystem::temp_directory_path() /
            ("kivo-monkey-" + std::to_string(_seed) + "-" + engine::PlayerPrefs::FileName);
        std::filesystem::copy_file(prefsFile, copy,
                                   std::filesystem::copy_options::overwrite_existing, error);
        engine::LogCapture loadLog;
        engine::PreferenceStore store(copy);
        store.Load();
        // Three signs of failure: the copy could not be made, loading moved it aside, or loading
        // logged an error. loadLog is a capture of its own, so errors from the run itself do not
        // count here.
        if (error || !engine::FileSystem::Exists(copy) ||
            loadLog.Count(engine::LogLevel::Error) > 0) {
            problems.push_back("the preferences file does not load");
        }
        for (const auto& entry : std::filesystem::directory_iterator(copy.parent_path(), error)) {
            // Matching by prefix also removes a copy that was moved aside under a longer name.
            if (entry.path().filename().string().starts_with(copy.filename().string())) {
                std::filesystem::remove(entry.path(), error);
            }
        }
    } else {
        problems.push_back("no preferences file was saved");
    }
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder, error)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            problems.push_back("a store was found unreadable and kept aside: " +
                               entry.path().filename().string());
        }
    }

    const std::filesystem::path catalogue = dataFolder / DataJson::FileName;
    // A missing catalogue is no problem in itself, unlike missing preferences.
    if (engine::FileSystem::Exists(catalogue)) {
        auto text = engine::FileSystem::ReadAll(catalogue, engine::FileLimits::Catalogue);
        std::vector<PlayerData> records;
        std::string why;
        // If the file cannot be read, Parse is not called and records stays empty, so the message
        // comes from the read error rather than from why.
        if (!text || !DataJson::Parse(text.Value(), records, why)) {
            problems.push_back("the catalogue does not load: " +
                               (text ? why : text.Error().Message()));
        }
        std::set<int> ids;
        for (const PlayerData& record : records) {
            if (!ids.insert(record.playerId).second) {
                problems.push_back("beat id " + std::to_string(record.playerId) +
                                   " is in the catalogue twice");
            }
            const auto wav = dataFolder / ("GameAudio.wav_" + std::to_string(record.playerId));
            const auto size = engine::FileSystem::Size(wav);
            // A file of fewer than 44 bytes is reported just like a missing one.
            if (!size || size.Value() < 44) {
                problems.push_back("beat " + std::to_string(record.playerId) + " has no WAV file");
            }
        }
    }

    if (_mostDjSounding > SoundSlotTheme::MaxActiveDjSlots) {
        problems.push_back(std::to_string(_mostDjSounding) + " DJ slots sounded at once");
    }

    // Set only when WindDown finishes with an AdsManager alive, so a run cut short because the
    // game quit is reported here as well.
    if (!_adsCounted) {
        problems.push_back("the ad controller was gone before the end of the run");
    } else {
        if (_continuationsRepeated > 0) {
            problems.push_back(std::to_string(_continuationsRepeated) +
                               " ad continuations ran more than once");
        }
        // WindDown may have given up after its time limit. With 5 given, 4 run and none repeated,
        // the sums differ and the lost continuation is reported.
        if (_continuationsRun + _continuationsRepeated != _continuationsGiven) {
            problems.push_back(std::to_string(_continuationsGiven) + " ad requests, but " +
                               std::to_string(_continuationsRun) + " continuations ran");
        }
    }

    // Goes through the lines copied at the top, so errors logged by the checks above are not
    // blamed on the run.
    for (const engine::LogLine& line : logged) {
        if (line.level != engine::LogLevel::Error && line.level != engine::LogLevel::Exception) {
            continue;
        }
        const bool expected =
            std::any_of(ExpectedErrors().begin(), ExpectedErrors().end(),
                        [&](const std::string& text) { return line.text.find(text) == 0; });
        if (!expected) {
            // Long messages are cut to 300 characters to keep the report readable; shorter ones
            // pass whole.
            problems.push_back("logged: " + line.text.substr(0, 300));
        }
    }
    return problems;
}

}  // namespace app
