/*
 * Plays short scripts against a real UI scene and checks what the game objects, the host callbacks
 * and the error message show afterwards. The fixture sets up a screen, a canvas and a host that
 * records its calls; Play parses a script and alternates one runner step with one engine frame
 * until the script finishes or fails. PointerLog writes the pointer events into a list shared by
 * the test, so order, frame and position can be compared. The runner outlives Play, which lets a
 * test read its error and quit flag.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "game/runtime/KivoButton.h"
#include "tests/support/TestEngine.h"

namespace kivo::test::app {

using ::app::ScriptRunner;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using Status = ScriptRunner::Status;

// Notes every pointer event it hears as "kind@frame" and where the pointer was.
class PointerLog : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::IPointerClickHandler,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler {
  public:
    // kind is the object's name, a colon and the event, such as "_icon:drag"; position is in
    // screen pixels with y counted up from the bottom.
    struct Entry {
        std::string kind;
        std::int64_t frame;
        Vector2 position;
    };
    // The list belongs to the caller and may be shared by several components, which puts events of
    // different objects in one sequence.
    explicit PointerLog(std::vector<Entry>& log) : _log(log) {}

    void OnPointerDown(engine::PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(engine::PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(engine::PointerEventData& e) override { Note("click", e); }
    void OnBeginDrag(engine::PointerEventData& e) override { Note("begin", e); }
    void OnDrag(engine::PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(engine::PointerEventData& e) override { Note("end", e); }

  private:
    void Note(const char* kind, const engine::PointerEventData& e) {
        _log.push_back(
            {GetGameObject().GetName() + ":" + kind, engine::Time::FrameCount(), e.position});
    }
    std::vector<Entry>& _log;
};

// Turns its object on after a delay of game time.
class ShowLater : public engine::Component {
  public:
    // The delay is compared with the game time since the start, not since the component was added,
    // so 0.5 means the moment 0.5 s.
    ShowLater(GameObject& target, double delay) : _target(target), _delay(delay) {}

  protected:
    void Update() override {
        if (engine::Time::TimeSinceStart() >= _delay) {
            // The target may be destroyed before its time comes, so the reference is looked up
            // again on each use.
            if (GameObject* target = _target.Get()) {
                target->SetActive(true);
            }
        }
    }

  private:
    engine::Ref<GameObject> _target;
    double _delay;
};

// A 1080 x 1920 screen with one canvas; scripts run one step per frame.
class ScriptRunnerTest : public EngineTest {
  protected:
    // With the screen at 1080 x 1920, one canvas unit comes out as one pixel, which the expected
    // positions below rely on: an object at (-300, 0) has its centre at pixel (240, 960).
    ScriptRunnerTest() {
        engine::Screen::SetSize(1080, 1920);
        _ui = std::make_unique<engine::UiSystem>(Engine());
        canvas = &GameObject::Create<RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        host.screenshot = [this](const std::filesystem::path& file) {
            screenshots.push_back(file.string());
        };
        host.background = [this](double seconds) { backgrounds.push_back(seconds); };
    }
    // The network mode is global to the application, so a script's "network off" would leak into
    // later tests without this.
    void TearDown() override {
        engine::Application::SetNetworkMode(engine::NetworkMode::Auto);
        EngineTest::TearDown();
    }

    // The centre is relative to the parent's centre, with y up. The image gives the object
    // something to draw, so that it can be seen and touched.
    static GameObject& Rect(GameObject& parent, std::string name, Vector2 center, Vector2 size) {
        auto& object = parent.CreateChild<RectTransform>(std::move(name));
        auto& rect = static_cast<RectTransform&>(object.GetTransform());
        rect.SetAnchoredPosition(center);
        rect.SetSizeDelta(size);
        object.AddComponent<engine::UiImage>();
        return object;
    }

    // Runs the script to its end, a step before every frame; the runner stays for inspection.
    Status Play(std::string_view script, int maxFrames = 5000) {
        // A fresh runner replaces the last one, so changes a test makes to host count from its
        // next Play. A script that does not parse throws here and never reaches the loop.
        runner.emplace(::app::ParseScript(script), host, "test.kbs");
        // The step comes before the frame, so a script that ends on its first step uses no frame
        // at all. 5000 frames are about 83 seconds at 60 a second, well above the 10-second limits
        // the runner applies.
        for (int frame = 0; frame < maxFrames; ++frame) {
            const Status status = runner->Step();
            if (status != Status::Running) {
                return status;
            }
            StepFrames(1);
        }
        ADD_FAILURE() << "the script was still running after " << maxFrames << " frames";
        return Status::Running;
    }

    // Before the first Play there is no runner, and the text is empty.
    std::string Error() const { return runner ? runner->ErrorMessage() : std::string(); }

    GameObject* canvas = nullptr;
    ScriptRunner::Host host;
    std::optional<ScriptRunner> runner;
    std::vector<std::string> screenshots;
    std::vector<double> backgrounds;
    std::vector<PointerLog::Entry> log;

  private:
    std::unique_ptr<engine::UiSystem> _ui;
};

// The tap aims at the centre of _btnBack, x = 540. _cover is 200 wide around x = 640, so it spans
// 540 to 740 and its left edge just takes the touch.
TEST_F(ScriptRunnerTest, TapPressesAndReleasesOneFrameApartOnWhateverIsTopMost) {
    GameObject& back = Rect(*canvas, "_btnBack", {0, 0}, {300, 300});
    back.AddComponent<PointerLog>(log);
    // Drawn later, so on top: a finger at the centre of _btnBack lands on it.
    GameObject& cover = Rect(*canvas, "_cover", {100, 0}, {200, 200});
    cover.AddComponent<PointerLog>(log);

    ASSERT_EQ(Play("tap _btnBack\n"), Status::Finished) << Error();
    // Three events in total also means that _btnBack heard nothing.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, "_cover:down");
    EXPECT_EQ(log[1].kind, "_cover:up");
    EXPECT_EQ(log[2].kind, "_cover:click");
    EXPECT_EQ(log[1].frame, log[0].frame + 1);
    EXPECT_EQ(log[0].position, Vector2(540, 960));  // the screen centre, y up

    log.clear();
    ASSERT_EQ(Play("tap _cover\n"), Status::Finished) << Error();
    ASSERT_FALSE(log.empty());
    // The canvas centre at 540 plus the offset of 100.
    EXPECT_EQ(log[0].position, Vector2(640, 960));
}

TEST_F(ScriptRunnerTest, DragMovesInTenFramesAndReleasesOnTheGoal) {
    GameObject& icon = Rect(*canvas, "_icon", {-300, 0}, {100, 100});
    icon.AddComponent<PointerLog>(log);
    Rect(*canvas, "_goal", {300, 400}, {100, 100});

    // The goal's centre is 540 + 300 and 960 + 400, that is (840, 1360). The script's point (100,
    // 200) is 200 below the top, so y becomes 1920 - 200 = 1720.
    struct Case {
        const char* script;
        Vector2 end;  // screen pixels, y up
    };
    // Points in scripts are read off a screenshot: y counts down from the top.
    for (const Case& c :
         {Case{"drag _icon _goal\n", {840, 1360}}, Case{"drag _icon 100,200\n", {100, 1720}}}) {
        SCOPED_TRACE(c.script);
        // Both cases write to the same log, and the counts below must see one drag alone.
        log.clear();
        ASSERT_EQ(Play(c.script), Status::Finished) << Error();
        std::vector<const PointerLog::Entry*> drags;
        for (const auto& entry : log) {
            if (entry.kind == "_icon:drag") {
                drags.push_back(&entry);
            }
        }
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front().kind, "_icon:down");
        EXPECT_EQ(log.front().position, Vector2(240, 960));
        // Ten moves, one a frame; the first carries the pointer past the drag threshold.
        ASSERT_EQ(drags.size(), 10u);
        // Ten moves with 9 frames between first and last leave no gap and no two moves in one
        // frame.
        EXPECT_EQ(drags.back()->frame, drags.front()->frame + 9);
        EXPECT_EQ(drags.back()->position, c.end);
        EXPECT_EQ(log.back().kind, "_icon:end");
        EXPECT_EQ(log.back().position, c.end);
        // The release gets a frame of its own after the last move, so the drop happens with the
        // pointer already resting on the goal.
        EXPECT_EQ(log.back().frame, drags.back()->frame + 1);
    }
}

// At half speed one second of game time takes two real seconds, 120 frames, while waitreal still
// needs 60. "wait 0" is over on its first step.
TEST_F(ScriptRunnerTest, WaitCountsGameTimeAndWaitRealCountsRealTime) {
    engine::Time::SetTimeScale(0.5f);
    struct Case {
        const char* script;
        int frames;  // at 60 frames a second
    };
    for (const Case& c : {Case{"wait 1\n", 120}, Case{"waitreal 1\n", 60}, Case{"wait 0\n", 0}}) {
        SCOPED_TRACE(c.script);
        // The frame counter runs on from case to case, so the difference is compared and not the
        // count itself.
        const std::int64_t start = engine::Time::FrameCount();
        ASSERT_EQ(Play(c.script), Status::Finished) << Error();
        EXPECT_EQ(engine::Time::FrameCount() - start, c.frames);
    }

    // While game time stands still a game-time wait would never end: it fails instead.
    engine::Time::SetTimeScale(0.0f);
    const double realStart = engine::Time::RealtimeSinceStartup();
    ASSERT_EQ(Play("waitreal 0.5\nwait 1\n"), Status::Failed);
    EXPECT_NE(Error().find("test.kbs:2: game time has stood still for 10 s"), std::string::npos)
        << Error();
    // Half a second of waitreal plus the 10 s allowed for a standstill; the tolerance of 0.05 s is
    // three frames.
    EXPECT_NEAR(engine::Time::RealtimeSinceStartup() - realStart, 0.5 + 10.0, 0.05);
}

// The plays share one clock. The first ends at once, the second gives up after 0.2 s, and the
// third picks up from there and ends when ShowLater turns the panel on at 0.5 s.
TEST_F(ScriptRunnerTest, WaitForEndsWhenTheTargetTurnsUpOrFailsAtItsTimeout) {
    GameObject& panel = Rect(*canvas, "_panel", {0, 0}, {200, 200});
    panel.SetActive(false);
    canvas->AddComponent<ShowLater>(panel, 0.5);

    // A missing target counts as hidden.
    ASSERT_EQ(Play("waitfor _nothing hidden\n"), Status::Finished) << Error();
    EXPECT_EQ(Play("waitfor _panel visible 0.2\n"), Status::Failed);
    EXPECT_EQ(Error(), "test.kbs:1: waited 0.200000 s for '_panel' to be visible");

    const double start = engine::Time::TimeSinceStart();
    ASSERT_EQ(Play("waitfor _panel visible\n"), Status::Finished) << Error();
    // The runner looks once a frame, so it may notice the panel up to one frame late; the tiny
    // extra absorbs rounding.
    EXPECT_NEAR(engine::Time::TimeSinceStart(), 0.5, 1.0 / 60.0 + 1e-9);
    // Time must have passed during the wait, which rules out a panel that was visible from the
    // start.
    EXPECT_GT(engine::Time::TimeSinceStart(), start);
    // The panel now stays on, so waiting for it to hide runs into the timeout.
    EXPECT_EQ(Play("waitfor _panel hidden 0.1\n"), Status::Failed);
}

TEST_F(ScriptRunnerTest, ExpectChecksVisibilityControlsAndTexts) {
    Rect(*canvas, "_shown", {0, 0}, {100, 100});
    Rect(*canvas, "_off", {0, 0}, {100, 100}).SetActive(false);
    // Its centre lies at x = 540 + 3000, far past the right edge at 1080. It is active yet counts
    // as hidden.
    Rect(*canvas, "_outside", {3000, 0}, {100, 100});
    // An active object whose group has alpha 0 counts as hidden too.
    GameObject& faded = Rect(*canvas, "_faded", {0, 0}, {100, 100});
    faded.AddComponent<engine::CanvasGroup>().SetAlpha(0.0f);
    Rect(*canvas, "_btnOn", {0, 0}, {100, 100}).AddComponent<engine::Button>();
    Rect(*canvas, "_btnOff", {0, 0}, {100, 100})
        .AddComponent<engine::Button>()
        .SetInteractable(false);
    // The button itself stays interactable; the group around it is what makes it disabled.
    GameObject& locked = Rect(*canvas, "_btnLocked", {0, 0}, {100, 100});
    locked.AddComponent<engine::CanvasGroup>().SetInteractable(false);
    locked.AddComponent<engine::Button>();
    // The game's own button class has a separate interactable field, and the check must read that
    // one as well.
    Rect(*canvas, "_kivoOff", {0, 0}, {100, 100})
        .AddComponent<Kivo::Runtime::KivoButton>()
        .interactable = false;
    Rect(*canvas, "_label", {0, 0}, {100, 100}).AddComponent<engine::Text>().SetText("Hi there");
    // The text sits on a child, so a text check on the button has to look below it.
    GameObject& withChild = Rect(*canvas, "_btnSave", {0, 0}, {100, 100});
    Rect(withChild, "Label", {0, 0}, {100, 100}).AddComponent<engine::Text>().SetText("Save");
    // The child text is left empty, so "Beat 1" has to come from the input field itself.
    GameObject& fieldObject = Rect(*canvas, "_inputName", {0, 0}, {100, 100});
    Rect(fieldObject, "Text", {0, 0}, {100, 100}).AddComponent<engine::Text>();
    fieldObject.AddComponent<engine::InputField>().SetText("Beat 1");
    // Touching the right edge from inside, and half over it.
    Rect(*canvas, "_edge", {490, 0}, {100, 100});
    // The centre is at x = 1080, so the object runs from 1030 to 1130 and is half off the screen:
    // visible but not inside. _edge runs from 980 to 1080, and touching the border still counts as
    // inside. The failure text gives the top left corner with y down, hence 960 - 50 = 910.
    Rect(*canvas, "_overhang", {540, 0}, {100, 100});
    // A performer's sound one level down; with no audio engine it never starts.
    Rect(Rect(*canvas, "_singer", {0, 0}, {100, 100}), "voice", {0, 0}, {10, 10})
        .AddComponent<engine::AudioSource>();
    StepFrames(1);

    struct Case {
        const char* line;
        const char* failure;  // nullptr: holds
    };
    // The states are tested from both sides: a line that holds, and where it matters one that
    // fails with the state found. Texts must match whole, so "Hi" does not pass for "Hi there".
    const Case cases[] = {
        {"expect _shown visible", nullptr},
        {"expect _shown hidden", "to be hidden, it is visible"},
        {"expect _off hidden", nullptr},
        {"expect _outside hidden", nullptr},
        {"expect _faded hidden", nullptr},
        {"expect _off visible", "to be visible, it is hidden"},
        {"expect _btnOn enabled", nullptr},
        {"expect _btnOff disabled", nullptr},
        {"expect _btnLocked disabled", nullptr},
        {"expect _kivoOff disabled", nullptr},
        {"expect _btnOff enabled", "to be enabled, it is disabled"},
        {"expect _label text=Hi there", nullptr},
        {"expect _label text=Hi", "to show text \"Hi\", it shows \"Hi there\""},
        {"expect _btnSave text=Save", nullptr},
        {"expect _inputName text=Beat 1", nullptr},
        {"expect _shown text=x", "shows no text"},
        {"expect _missing visible", "no object matches target '_missing'"},
        {"expect _shown inside", nullptr},
        {"expect _edge inside", nullptr},
        {"expect _overhang visible", nullptr},
        {"expect _overhang inside",
         "to be inside the window, it is at (1030,910 100x100) of a game screen of 1080x1920"},
        {"expect _off inside", "to be inside the window, it is not shown"},
        {"expect _singer paused", "to be paused, it is stopped"},
        {"expect _singer playing", "to be playing, it is stopped"},
        {"expect _label playing", "plays no sound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Status status = Play(std::string("# check\n") + c.line + "\n");
        if (c.failure == nullptr) {
            EXPECT_EQ(status, Status::Finished) << Error();
        } else {
            EXPECT_EQ(status, Status::Failed);
            // Matching at position 0 ties the file name and line to the start of the message.
            EXPECT_EQ(Error().rfind("test.kbs:2: ", 0), 0u) << Error();
            EXPECT_NE(Error().find(c.failure), std::string::npos) << Error();
        }
    }
}

// HomePanel is 500 wide around the screen centre, so its corner is at 540 - 250 = 290 and 960 -
// 250 = 710. The button's is at 540 - 100 - 50 = 390 and 910. _btnHidden is inactive and appears
// neither in the list nor in the count.
TEST_F(ScriptRunnerTest, TreeListsTheVisibleObjectsUnderItsTargetWithTheirPlaces) {
    GameObject& home = Rect(*canvas, "HomePanel", {0, 0}, {500, 500});
    Rect(home, "_btnPlay", {-100, 0}, {100, 100});
    Rect(home, "_btnHidden", {0, 0}, {100, 100}).SetActive(false);
    Rect(*canvas, "_elsewhere", {0, 600}, {100, 100});
    std::vector<std::string> lines;
    host.print = [&lines](const std::string& line) { lines.push_back(line); };
    StepFrames(1);

    ASSERT_EQ(Play("tree HomePanel\n"), Status::Finished) << Error();
    const std::vector<std::string> expected = {
        "tree HomePanel: 2 visible",
        "  Canvas/HomePanel  (290,710 500x500)",
        "  Canvas/HomePanel/_btnPlay  (390,910 100x100)",
    };
    EXPECT_EQ(lines, expected);

    // Without a target, every loaded scene; places in screenshot pixels when the game sits
    // inside a larger window.
    lines.clear();
    host.screenshotOrigin = [] { return Vector2{100, 50}; };
    ASSERT_EQ(Play("tree\n"), Status::Finished) << Error();
    // One heading and four objects: the canvas, HomePanel, _btnPlay and _elsewhere.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "tree (everything): 4 visible");
    // Without the offset the corner would be x = 540 - 50 = 490 and y = 960 - 600 - 50 = 310; the
    // origin (100, 50) is added to both.
    EXPECT_EQ(lines[4], "  Canvas/_elsewhere  (590,360 100x100)");
    // A target that matches nothing is a failure, not an empty list.
    EXPECT_EQ(Play("tree _nothing\n"), Status::Failed);
}

TEST_F(ScriptRunnerTest, DragPointsAreReadOffTheWindowsScreenshot) {
    GameObject& icon = Rect(*canvas, "_icon", {-300, 0}, {100, 100});
    icon.AddComponent<PointerLog>(log);
    // The game's screen starts 200 pixels in and 40 down in the screenshot.
    host.screenshotOrigin = [] { return Vector2{200, 40}; };
    ASSERT_EQ(Play("drag _icon 300,240\n"), Status::Finished) << Error();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().kind, "_icon:end");
    // The origin is taken off first: (300 - 200, 240 - 40) is (100, 200) from the top left, and
    // with y turned up that is 1920 - 200 = 1720.
    EXPECT_EQ(log.back().position, Vector2(100, 1720));
}

// A target is compared with the tail of an object's path, name by name. Two objects called
// _btnPlay make the short target ambiguous, and the parent's name in front settles it.
TEST_F(ScriptRunnerTest, TargetsMatchWholeNamesAtTheEndOfThePath) {
    GameObject& home = Rect(*canvas, "HomePanel", {0, 0}, {500, 500});
    Rect(home, "_btnPlay", {0, 0}, {100, 100});
    GameObject& mode = Rect(*canvas, "ModePanel", {0, 0}, {500, 500});
    Rect(mode, "_btnPlay", {0, 0}, {100, 100}).SetActive(false);
    // Differs from its sibling by the underscore alone. Were names compared as plain text endings,
    // a search for "btnPlay" would find both.
    Rect(mode, "btnPlay", {0, 0}, {100, 100});
    mode.SetActive(false);

    struct Case {
        const char* line;
        const char* failure;
    };
    // The ambiguous cases fail although one of the two buttons is inactive: the runner does not
    // pick the visible one. The path with "Other" in front is longer than the real one and cannot
    // match.
    const Case cases[] = {
        {"expect HomePanel/_btnPlay visible", nullptr},
        {"expect Canvas/HomePanel/_btnPlay visible", nullptr},
        // Inactive objects are found too.
        {"expect ModePanel/_btnPlay hidden", nullptr},
        {"expect ModePanel/btnPlay hidden", nullptr},
        {"expect _btnPlay visible",
         "matches 2 objects: Canvas/HomePanel/_btnPlay, "
         "Canvas/ModePanel/_btnPlay"},
        // Names match whole, never as the end of a longer name.
        {"expect ePanel/_btnPlay visible", "no object matches"},
        {"expect Panel/_btnPlay visible", "no object matches"},
        {"expect Other/Canvas/HomePanel/_btnPlay visible", "no object matches"},
        {"tap _btnPlay", "matches 2 objects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Status status = Play(std::string(c.line) + "\n");
        if (c.failure == nullptr) {
            EXPECT_EQ(status, Status::Finished) << Error();
        } else {
            EXPECT_EQ(status, Status::Failed);
            EXPECT_NE(Error().find(c.failure), std::string::npos) << Error();
        }
    }
}

TEST_F(ScriptRunnerTest, TypeAndKeyGoToTheFocusedField) {
    GameObject& fieldObject = Rect(*canvas, "_inputName", {0, 0}, {400, 100});
    auto& field = fieldObject.AddComponent<engine::InputField>();
    // Collects the texts passed to onEndEdit, so a missing or repeated call shows up as a
    // different list.
    std::vector<std::string> ended;
    field.onEndEdit.AddListener([&ended](const std::string& text) { ended.push_back(text); });

    // Typing needs a focused field; the tap in the next script provides the focus.
    EXPECT_EQ(Play("type hello\n"), Status::Failed);
    EXPECT_NE(Error().find("test.kbs:1: no text field has the focus"), std::string::npos)
        << Error();

    ASSERT_EQ(Play("tap _inputName\ntype Việt  beat\nkey BackSpace\nkey Return\n"),
              Status::Finished)
        << Error();
    // BackSpace removed the final "t", while the two spaces and the accented letter came through
    // as typed. Return then ended the edit once and gave up the focus.
    EXPECT_EQ(field.GetText(), "Việt  bea");
    EXPECT_EQ(ended, std::vector<std::string>{"Việt  bea"});
    EXPECT_FALSE(field.IsFocused());
}

// The second press of Q comes without Shift, so seeing a plain "Q" there shows that the first key
// command let go of its modifier.
TEST_F(ScriptRunnerTest, KeyHoldsItsModifiersOverItsFrameAndPadPressesAButton) {
    // What the game sees each frame: a key's press with the modifiers then held.
    class Watcher : public engine::Component {
      public:
        std::vector<std::string> seen;

      protected:
        void Update() override {
            // GetKeyDown is true for the frame of the press, so one key command adds one entry.
            if (engine::Input::GetKeyDown("Q")) {
                seen.push_back(engine::Input::GetKey("Shift") ? "shift+Q" : "Q");
            }
            if (engine::Input::GetGamepadButtonDown("A")) {
                seen.push_back("A down");
            }
            if (engine::Input::GetGamepadButtonUp("A")) {
                // On the release frame the button must no longer count as held, or the entry reads
                // "A held" and the comparison fails.
                seen.push_back(engine::Input::GetGamepadButton("A") ? "A held" : "A up");
            }
        }
    };
    auto& watcher = GameObject::Create("Watcher").AddComponent<Watcher>();
    ASSERT_EQ(Play("key shift+Q\nkey Q\npad A\n"), Status::Finished) << Error();
    EXPECT_EQ(watcher.seen, (std::vector<std::string>{"shift+Q", "Q", "A down", "A up"}));
    EXPECT_FALSE(engine::Input::GetKey("Shift"));
}

// A script's network setting outlasts the script, which is why it can be checked after Play
// returns and why the second script has to turn it on again.
TEST_F(ScriptRunnerTest, HostCommandsNetworkAndQuit) {
    ASSERT_EQ(Play("screenshot a.png\nbackground 2.5\nnetwork off\n"), Status::Finished) << Error();
    EXPECT_EQ(screenshots, std::vector<std::string>{"a.png"});
    EXPECT_EQ(backgrounds, std::vector<double>{2.5});
    EXPECT_EQ(engine::Application::InternetReachability(),
              engine::NetworkReachability::NotReachable);
    // Reaching the end of a script is not the same as a quit command; the flag is set by the
    // latter.
    EXPECT_FALSE(runner->QuitRequested());

    // Nothing after quit runs, not even a line that would fail.
    ASSERT_EQ(Play("network on\nquit\nexpect _missing visible\n"), Status::Finished) << Error();
    EXPECT_TRUE(runner->QuitRequested());
    EXPECT_NE(engine::Application::InternetReachability(),
              engine::NetworkReachability::NotReachable);

    // A failing host is a failed line, not a crash.
    host.screenshot = [](const std::filesystem::path&) { throw std::runtime_error("disk full"); };
    EXPECT_EQ(Play("wait 0\nscreenshot b.png\n"), Status::Failed);
    EXPECT_EQ(Error(), "test.kbs:2: disk full");
    // A finished or failed runner stays where it ended.
    EXPECT_EQ(runner->Step(), Status::Failed);
}

}  // namespace kivo::test::app
