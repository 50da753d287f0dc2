#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/synth/ThemeSoundSpec.h"

namespace content::layouts {

// How performers of a stage are drawn.
enum class VisualKind { Skeleton, MultiPart, Image, Animator };

enum class TutorialKind { None, Default, Button6, Button9, Button7 };

enum class TwoStateKind { None, JingleBell, Marble };

// The stage side of a theme data file: its "stage" object. Fields: "slots" (normal mode; a DJ
// stage has one slot per sound), "lockableSlots", "visual" (skeleton, multi, image, animator),
// "tutorial" (default, button6, button9, button7), "twoState" (jingleBell, marble),
// "colourChange" {"changeAll", "changeBg"} (sound ids), "threeD", "logRat", "eventSounds"
// (performers that raise their loop event), "timeExitSounds" (special loops that restart on
// their own period). Any thread.
struct ThemeStageSpec {
    std::string name;
    synth::ThemeMode mode = synth::ThemeMode::Normal;
    int index = 0;
    int soundCount = 0;
    int slotCount = 0;
    std::vector<int> lockableSlots;
    VisualKind visual = VisualKind::Skeleton;
    TutorialKind tutorial = TutorialKind::None;
    TwoStateKind twoState = TwoStateKind::None;
    bool colourChange = false;
    int changeAllSound = -1;
    int changeBgSound = -1;
    bool threeD = false;
    bool logRat = false;
    std::vector<int> eventSounds;
    std::vector<int> timeExitSounds;
};

// Reads the "stage" object of a theme file. Throws synth::ThemeDataError naming the file and
// the field.
ThemeStageSpec ParseThemeStageSpec(std::string_view jsonText, const std::string& sourceName);

// The stage side of the built-in theme at `index` of `mode`'s list.
ThemeStageSpec LoadBuiltInThemeStageSpec(synth::ThemeMode mode, int index);

}  // namespace content::layouts
