#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "content/synth/ThemeSoundSpec.h"

namespace content::synth {

// A theme data file that cannot be used. The message names the file and the field, e.g.
// "rat.json: sounds[3].pattern: length 12 is not a whole number of bars (16 steps each)".
class ThemeDataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads the sound side of a theme data file (JSON). Fields this reader does not know (slots,
// visuals, flags) are left for their own readers. Throws ThemeDataError. Any thread.
//
// The song: "name", "mode" ("normal" or "dj"), "index", "bpm", "bars" (the loop; bars * 4 *
// 60 / bpm * 48000 must be whole), "key" ("C", "F#", "Bb"...), "scale" (major, minor, dorian,
// phrygian, lydian, mixolydian, harmonic_minor, melodic_minor), "progression" (chord roots as
// scale degrees 1..7, sharing the loop evenly), optional "seed".
// "sounds": one object per sound, listed by "id" from 0: "name", "family" (beats, effects,
// melodies, voices), "instrument" (see Instruments.cpp), "pattern" (16 steps per bar), and
// optionally "notes", "vowels", "harmony" (chord, chordscale, scale, fixed), "octave",
// "voicing", "vowel", "gainDb", "pan", "reverb", "echo", "echoSteps", "chorus", "legato",
// "attack", "decay", "release", "cutoff", "brightness", "punch", "periodBars" (own special period),
// "halfClip" (one clip over two loops), "variations" (further clips: objects with "pattern",
// "notes", "vowels" overriding the first clip's). See ThemeSoundSpec.h for their meaning.
ThemeSoundSpec ParseThemeSoundSpec(std::string_view jsonText, const std::string& sourceName);
ThemeSoundSpec LoadThemeSoundSpecFile(const std::filesystem::path& path);

}  // namespace content::synth
