#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content::synth {

// The sound side of one theme, as read from its data file: the song (tempo, key, chords, loop)
// and one recipe per sound. Plain data; any thread.

enum class ThemeMode { Normal, Dj };

// Families layer by register: beats (sub and top), melodies (low and mid), voices (mid),
// effects (high and wide).
enum class Family { Beats, Effects, Melodies, Voices };

// How a recipe's note numbers become pitches.
enum class Harmony {
    Chord,       // chord-tone index of the current chord: 0 root, 1 third, 2 fifth, 3 seventh...
    ChordScale,  // scale steps counted from the current chord's root
    Scale,       // scale steps counted from the key's tonic
    Fixed,       // semitones from the key's tonic
};

// What one clip of a sound plays. `pattern` is a 16-steps-per-bar grid repeated over the clip:
// '.' rest, '-' hold the previous note, 'x' hit, 'X' accent, 'o' ghost; kit and beatbox
// instruments use one letter per drum instead (upper case = accent). Every hit takes the next
// entry of `notes` (cycled) and of `vowels` (cycled).
struct ClipRecipe {
    std::string pattern;
    std::vector<int> notes;
    std::vector<std::string> vowels;
};

struct SoundRecipe {
    int id = 0;
    std::string name;
    Family family = Family::Beats;
    std::string instrument;
    ClipRecipe clip;
    // Further clips: the second state of a two-state theme, or the clips a performer plays
    // one per loop. Fields left out repeat `clip`'s.
    std::vector<ClipRecipe> variations;
    Harmony harmony = Harmony::Chord;
    int octave = 4;             // octave of note 0 (4 = the octave from middle C)
    std::vector<int> voicing;   // chord instruments: tones sounding together (Chord indices)
    std::string vowel = "aah";  // voices: default vowel
    float gainDb = 0.0f;        // peak relative to the family's target peak
    float pan = 0.0f;           // -1 left .. +1 right
    float reverb = 0.0f;        // send level 0..1
    float echo = 0.0f;          // send level 0..1
    int echoSteps = 3;          // echo time in grid steps
    float chorus = 0.0f;        // stereo chorus level 0..1 (0 = none): widens a centred sound
    float legato = 0.9f;        // share of a note's grid length that is held
    int periodBars = 0;         // special loop: own period in bars (0 = the theme loop)
    bool halfClip = false;      // one clip spanning two loops, played half per loop
    // Tone shaping; a negative value (or 0 for cutoff) keeps the instrument's default.
    float attack = -1.0f;      // seconds
    float decay = -1.0f;       // seconds
    float release = -1.0f;     // seconds
    float cutoff = 0.0f;       // Hz
    float brightness = -1.0f;  // 0..1
    float punch = 0.0f;        // 0..1, drums: harder transient and saturation
};

struct ThemeSoundSpec {
    std::string name;        // the theme's analytics name, also its file name
    std::string sourceName;  // where it was read from, for messages
    ThemeMode mode = ThemeMode::Normal;
    int index = 0;  // position in the mode's theme list
    double bpm = 120.0;
    int bars = 4;  // loop length in 4/4 bars
    std::string key = "C";
    int keyRoot = 0;  // semitones above C
    std::string scale = "major";
    std::vector<int> scaleSteps;   // semitones of the seven scale degrees
    std::vector<int> progression;  // chord roots as scale degrees 1..7, evenly over the loop
    // Where the off-beat 16th of each 8th falls, in percent of the 8th: 50 straight, up to 62
    // for a lazy shuffle.
    double swing = 50.0;
    std::uint64_t seed = 0;
    std::vector<SoundRecipe> sounds;  // position = sound id

    // Frames of one loop at 48 kHz; the data file's tempo is chosen so this is whole.
    std::int64_t LoopFrames() const;
    double LoopSeconds() const { return bars * 4 * 60.0 / bpm; }
};

}  // namespace content::synth
