#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "content/synth/FormantVoice.h"
#include "content/synth/LoopBuffer.h"
#include "content/synth/Rng.h"
#include "content/synth/ThemeSoundSpec.h"

namespace content::synth {

// One note (or drum hit) of a sound, placed on the clip's grid.
struct NoteEvent {
    std::int64_t startFrame = 0;
    float gateSeconds = 0.1f;        // how long the note is held
    float velocity = 1.0f;           // 0..1
    std::vector<float> frequencies;  // Hz; several for chord instruments
    char symbol = 'x';               // the pattern letter (which drum for kits)
    std::string_view vowel = "aah";  // voices
    int hitIndex = 0;                // position among the clip's hits
};

// What an instrument renders with. Borrowed for one clip; any thread, one per clip.
struct InstrumentContext {
    const SoundRecipe& recipe;
    float sampleRate;
    float stepSeconds;  // length of one grid step
    Rng& rng;
    LoopBuffer& out;
    std::vector<float>& scratch;
    FormantVoice& voice;
    // Where a kick's pitch sweep ends (Hz): a note of the key, so the kick sits with the bass.
    float kickHz = 48.0f;
};

using RenderFn = void (*)(InstrumentContext&, const NoteEvent&);

enum class InstrumentKind {
    Tonal,    // pitched (or single drum) hits: 'x', 'X', 'o'
    Kit,      // one letter per drum: k s c h o l m r p g b
    Beatbox,  // mouth sounds: b t k p h
};

struct InstrumentInfo {
    const char* name;
    InstrumentKind kind;
    bool chordal;  // sounds the recipe's voicing (a chord) on every hit
    bool pitched;  // false: a drum that keeps its own pitch unless the recipe gives notes
    RenderFn render;
};

// The instrument called `name` in the data files, or null.
const InstrumentInfo* FindInstrument(std::string_view name);
std::span<const InstrumentInfo> AllInstruments();
// Whether `symbol` starts a hit in a pattern of this instrument.
bool IsHitSymbol(const InstrumentInfo& instrument, char symbol);
// Velocity of a hit letter: upper case / 'X' accent, 'o' ghost (tonal only).
float HitVelocity(const InstrumentInfo& instrument, char symbol);

// A recipe value, or the instrument's default when the data file left it out (negative).
inline float Param(float value, float fallback) {
    return value < 0.0f ? fallback : value;
}

namespace drums {
void Kick(InstrumentContext& ctx, const NoteEvent& note);
void Snare(InstrumentContext& ctx, const NoteEvent& note);
void Clap(InstrumentContext& ctx, const NoteEvent& note);
void Hat(InstrumentContext& ctx, const NoteEvent& note);
void OpenHat(InstrumentContext& ctx, const NoteEvent& note);
void Tom(InstrumentContext& ctx, const NoteEvent& note);
void Shaker(InstrumentContext& ctx, const NoteEvent& note);
void Rim(InstrumentContext& ctx, const NoteEvent& note);
void Conga(InstrumentContext& ctx, const NoteEvent& note);
void Cowbell(InstrumentContext& ctx, const NoteEvent& note);
void Kit(InstrumentContext& ctx, const NoteEvent& note);
void Beatbox(InstrumentContext& ctx, const NoteEvent& note);
}  // namespace drums

}  // namespace content::synth
