#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ScriptCommand.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace app {

// Plays a parsed script against the running game, as a finger and a keyboard would. The main
// loop calls Step() once before every engine frame; a step carries out commands until one needs
// frames to pass (a tap's release, a wait), so input fed in a step is seen by the next frame's
// Input phase. Pointer input is touch (finger 0) at the target's centre on screen; `tap`
// releases one frame after the press, `drag` moves in ten steps, one a frame. Main thread.
class ScriptRunner {
  public:
    enum class Status { Running, Finished, Failed };

    // What the runner asks of the application around it.
    struct Host {
        // Draws the current frame and writes it as a PNG; throws with the reason on failure.
        std::function<void(const std::filesystem::path&)> screenshot;
        // The application goes to the background for that many seconds, then comes back.
        std::function<void(double seconds)> background;
        // Where the game's screen starts in a screenshot (its top-left corner, in screenshot
        // pixels): a window wider or taller than the game shows the backdrop around it. (0, 0)
        // when not set.
        std::function<engine::Vector2()> screenshotOrigin;
        // Writes a line of `tree` output; standard output when not set.
        std::function<void(const std::string&)> print;
    };

    // `name` prefixes error messages ("demo.kbs:3: ...").
    ScriptRunner(std::vector<ScriptCommand> commands, Host host, std::string name = "script");

    // Reads and parses the file; throws ScriptError (line 0 for an unreadable file).
    [[nodiscard]] static std::vector<ScriptCommand> LoadFile(const std::filesystem::path& path);

    Status Step();
    // Step() for a run loop: the exit code once the script has ended (0 finished, 1 failed,
    // with its error logged), nothing while it runs on.
    [[nodiscard]] std::optional<int> StepForExit();

    [[nodiscard]] Status GetStatus() const { return _status; }
    // "name:LINE: message" once Failed, else empty.
    [[nodiscard]] const std::string& ErrorMessage() const { return _error; }
    // The script ended with `quit` (rather than by running out of lines).
    [[nodiscard]] bool QuitRequested() const { return _quit; }
    // Index of the command being carried out (== command count when finished).
    [[nodiscard]] std::size_t CurrentIndex() const { return _index; }

    // Drags move in this many steps, one a frame.
    static constexpr int DragSteps = 10;

  private:
    // Carries the current command on; true when it is complete.
    bool Advance(const ScriptCommand& command);
    bool AdvanceWait(const ScriptCommand& command);
    bool AdvanceTap(const ScriptCommand& command);
    bool AdvanceDrag(const ScriptCommand& command);
    bool AdvanceWaitFor(const ScriptCommand& command);
    void Expect(const ScriptCommand& command) const;
    void Type(const ScriptCommand& command) const;
    void PrintTree(const ScriptCommand& command) const;
    // Prints the ad inspector's report (to the log as well) or shows / hides its overlay.
    void Ads(const ScriptCommand& command) const;
    // A note-on or control change from the in-memory controller (--midi memory).
    static void Midi(const ScriptCommand& command);
    [[nodiscard]] engine::Vector2 ScreenshotOrigin() const;

    std::vector<ScriptCommand> _commands;
    Host _host;
    std::string _name;
    Status _status = Status::Running;
    std::string _error;
    bool _quit = false;

    std::size_t _index = 0;
    // Progress of the current command.
    int _phase = 0;
    double _until = 0.0;
    double _lastGameTime = 0.0;  // game-time waits: when game time last moved, in real time
    double _lastProgress = 0.0;
    engine::Vector2 _from;
    engine::Vector2 _to;
};

}  // namespace app
