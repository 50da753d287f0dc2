#include "content/synth/ThemeSynth.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cmath>
#include <exception>
#include <functional>
#include <numbers>
#include <optional>
#include <thread>

#include "content/synth/EchoDelay.h"
#include "content/synth/FormantVoice.h"
#include "content/synth/Instruments.h"
#include "content/synth/JobPool.h"
#include "content/synth/KickDuck.h"
#include "content/synth/LoopBuffer.h"
#include "content/synth/Loudness.h"
#include "content/synth/MusicTheory.h"
#include "content/synth/Reverb.h"
#include "content/synth/Rng.h"
#include "content/synth/StageHeadroom.h"
#include "content/synth/StageLevel.h"
#include "content/synth/StageMix.h"
#include "content/synth/StereoChorus.h"

namespace content::synth {

namespace {

constexpr int StepsPerBar = 16;
// Loudness of one sound by family (LUFS, before the recipe's gainDb and the stage's headroom
// gain): a sound added to a full stage is heard whatever its peak. Beats sit a little forward.
constexpr std::array<double, 4> FamilyTargetLufs{
    -20.0,  // beats
    -22.0,  // effects
    -21.0,  // melodies
    -21.0,  // voices
};
// A full stage (the first seven sounds of either kind of theme) through the final mix.
constexpr double FullStageLufs = -14.0;
// About what the bus adds to a full stage (make-up gain less compression): the first guess.
constexpr double StageIntoBusLu = 7.0;
// However the performers line up, the sum stays within +9.5 dBFS, the most the bus compressor
// and the limiter are asked to take.
constexpr float StageCeiling = 3.0f;
constexpr int StageSize = 7;
// Workers of a build by default: more hold more clips' scratch at once (a launch with an empty
// sound cache then passes 150 MB) for little gain, as the stage level and the longest sounds
// bound the build's time.
constexpr unsigned DefaultMostThreads = 10;
constexpr double DcCutoffHz = 10.0;
// The most a humanised beat moves off the grid, either way.
constexpr double HumanTimingSeconds = 0.0015;
// More than the chorus's delays remember.
constexpr double ChorusPrimeSeconds = 0.05;

std::uint64_t NameHash(const std::string& text) {
    std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a
    for (unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ULL;
    }
    return hash;
}

double FramesPerStep(const ThemeSoundSpec& spec) {
    return 60.0 * SampleRate / spec.bpm / 4.0;
}

// Where grid step `step` of a clip starts: the off-beat 16th of every 8th sits late by the
// theme's swing.
std::int64_t StepFrame(const ThemeSoundSpec& spec, int step) {
    const double late = step % 2 == 1 ? (spec.swing / 50.0 - 1.0) : 0.0;
    return std::llround((step + late) * FramesPerStep(spec));
}

bool IsKickHit(const SoundRecipe& sound, const InstrumentInfo& instrument, char symbol) {
    if (sound.instrument == "kick") {
        return IsHitSymbol(instrument, symbol);
    }
    return instrument.kind == InstrumentKind::Kit &&
           std::tolower(static_cast<unsigned char>(symbol)) == 'k';
}

// Where the theme's kicks start in a clip of `clipSteps` grid steps: every hit of a kick
// sound's pattern and every 'k' of a kit's. Each kick sound counts, playing or not, so a bass
// ducks the same on any stage.
std::vector<std::int64_t> KickFrames(const ThemeSoundSpec& spec, int clipSteps) {
    std::vector<bool> hit(static_cast<std::size_t>(clipSteps), false);
    for (const SoundRecipe& sound : spec.sounds) {
        const InstrumentInfo* instrument = FindInstrument(sound.instrument);
        const std::string& pattern = sound.clip.pattern;
        if (instrument == nullptr || pattern.empty()) {
            continue;
        }
        for (int step = 0; step < clipSteps; ++step) {
            const char symbol = pattern[static_cast<std::size_t>(step) % pattern.size()];
            if (IsKickHit(sound, *instrument, symbol)) {
                hit[static_cast<std::size_t>(step)] = true;
            }
        }
    }
    std::vector<std::int64_t> frames;
    for (int step = 0; step < clipSteps; ++step) {
        if (hit[static_cast<std::size_t>(step)]) {
            frames.push_back(StepFrame(spec, step));
        }
    }
    return frames;
}

// The key's root, or its fifth when the root has no octave between 45 and 66 Hz: the kick then
// lands on a note the bass plays instead of beating against it.
float KickHz(const ThemeSoundSpec& spec) {
    for (int semitones : {spec.keyRoot, spec.keyRoot + 7}) {
        for (int octave = 0; octave < 3; ++octave) {
            const int midi = 12 * (octave + 1) + semitones % 12;
            const float hz = theory::MidiToHz(static_cast<float>(midi));
            if (hz >= 45.0f && hz < 66.0f) {
                return hz;
            }
        }
    }
    return 48.0f;
}

int ClipBars(const ThemeSoundSpec& spec, const SoundRecipe& sound) {
    if (sound.periodBars > 0) {
        return sound.periodBars;
    }
    return spec.bars * (sound.halfClip ? 2 : 1);
}

class PitchMap {
  public:
    PitchMap(const ThemeSoundSpec& spec, const SoundRecipe& sound)
        : _spec(spec),
          _sound(sound),
          _chordSteps(spec.bars * StepsPerBar / static_cast<int>(spec.progression.size())) {}

    float Frequency(int value, int step) const {
        int root = _spec.progression[(step / _chordSteps) % _spec.progression.size()] - 1;
        // Chords whose root lies above the fifth are voiced below the tonic: smoother lines.
        if (_spec.scaleSteps[root] > 6) {
            root -= 7;
        }
        int semitones = 0;
        switch (_sound.harmony) {
            case Harmony::Chord:
                semitones = theory::DegreeToSemitones(_spec.scaleSteps, root + 2 * value);
                break;
            case Harmony::ChordScale:
                semitones = theory::DegreeToSemitones(_spec.scaleSteps, root + value);
                break;
            case Harmony::Scale:
                semitones = theory::DegreeToSemitones(_spec.scaleSteps, value);
                break;
            case Harmony::Fixed:
                semitones = value;
                break;
        }
        const int midi = 12 * (_sound.octave + 1) + _spec.keyRoot + semitones;
        return theory::MidiToHz(static_cast<float>(midi));
    }

  private:
    const ThemeSoundSpec& _spec;
    const SoundRecipe& _sound;
    int _chordSteps;
};

// Adds the reverb and echo sends to a clip in place, as if the clip before it (itself, for a
// clip that repeats) had just played: the effects first hear `before`, that clip's last
// seconds, so the echoes at the start are the tail of the previous pass.
void ApplySends(const SoundRecipe& recipe, double stepFrames, const std::vector<float>& before,
                std::vector<float>& dry) {
    std::optional<Reverb> room;
    std::optional<EchoDelay> echo;
    if (recipe.reverb > 0.0f) {
        room.emplace(static_cast<float>(SampleRate), 0.75f, 0.4f);
    }
    if (recipe.echo > 0.0f) {
        echo.emplace(static_cast<int>(std::llround(recipe.echoSteps * stepFrames)), 0.42f,
                     static_cast<float>(SampleRate));
    }
    if (!room && !echo) {
        return;
    }
    // In runs: the room through each run at once, the echo frame by frame, both hearing the
    // run as it was before either added to it; then the room's and the echo's parts are added
    // in that order, as a frame at a time would.
    constexpr std::size_t Run = 1024;
    std::vector<float> roomWet(Run * 2);
    std::vector<float> echoWet(Run * 2);
    // With `out` (the same buffer as `stereo`), the sends are added to it.
    auto process = [&](std::span<const float> stereo, float* out) {
        for (std::size_t at = 0; at < stereo.size(); at += Run * 2) {
            const std::span<const float> run =
                stereo.subspan(at, std::min(Run * 2, stereo.size() - at));
            const std::size_t frames = run.size() / 2;
            if (room) {
                room->Process(run, std::span<float>(roomWet).first(run.size()));
            }
            if (echo) {
                for (std::size_t f = 0; f < frames; ++f) {
                    echo->Process(run[f * 2], run[f * 2 + 1], echoWet[f * 2], echoWet[f * 2 + 1]);
                }
            }
            if (out == nullptr) {
                continue;
            }
            float* to = out + at;
            for (std::size_t f = 0; f < frames; ++f) {
                if (room) {
                    to[f * 2] += roomWet[f * 2] * recipe.reverb;
                    to[f * 2 + 1] += roomWet[f * 2 + 1] * recipe.reverb;
                }
                if (echo) {
                    to[f * 2] += echoWet[f * 2] * recipe.echo;
                    to[f * 2 + 1] += echoWet[f * 2 + 1] * recipe.echo;
                }
            }
        }
    };
    process(before, nullptr);
    process(dry, dry.data());
}

// The last `seconds` of a looping clip (repeated if the clip is shorter), what the sends
// must have heard before it starts again.
std::vector<float> Tail(const std::vector<float>& clip, double seconds) {
    const std::int64_t frames = static_cast<std::int64_t>(clip.size() / 2);
    const std::int64_t length = static_cast<std::int64_t>(seconds * SampleRate);
    std::vector<float> tail(length * 2);
    for (std::int64_t i = 0; i < length; ++i) {
        const std::int64_t f = (((i - length) % frames) + frames) % frames;
        tail[i * 2] = clip[f * 2];
        tail[i * 2 + 1] = clip[f * 2 + 1];
    }
    return tail;
}

// Adds the stereo chorus to a clip in place, having first heard `before`, the end of the clip
// that plays before it: the start of the clip then sounds as it does after a repeat.
void ApplyChorus(const SoundRecipe& recipe, const std::vector<float>& before,
                 std::vector<float>& clip) {
    const auto frames = static_cast<std::int64_t>(clip.size() / 2);
    StereoChorus chorus(static_cast<float>(SampleRate), frames);
    chorus.Seek(-static_cast<std::int64_t>(before.size() / 2));
    float l = 0.0f, r = 0.0f;
    for (std::size_t f = 0; f < before.size() / 2; ++f) {
        chorus.Process(before[f * 2], before[f * 2 + 1], l, r);
    }
    for (std::size_t f = 0; f < clip.size() / 2; ++f) {
        chorus.Process(clip[f * 2], clip[f * 2 + 1], l, r);
        clip[f * 2] += l * recipe.chorus;
        clip[f * 2 + 1] += r * recipe.chorus;
    }
}

// The clip's notes without sends. With `keepSpill` what runs past its end is kept aside for
// the clip that follows; otherwise it wraps onto its own start.
LoopBuffer RenderDry(const ThemeSoundSpec& spec, const SoundRecipe& sound, const ClipRecipe& clip,
                     std::uint64_t seed, bool keepSpill) {
    const InstrumentInfo* instrument = FindInstrument(sound.instrument);
    const double stepFrames = FramesPerStep(spec);
    const int clipSteps = ClipBars(spec, sound) * StepsPerBar;
    const std::int64_t frames = std::llround(clipSteps * stepFrames);
    LoopBuffer buffer(frames, keepSpill);
    if (instrument == nullptr || clip.pattern.empty()) {
        return buffer;
    }
    Rng rng(seed);
    // The player's feel on its own stream, so it never shifts the instrument's noise.
    Rng feel(Rng::Mix(seed ^ 0xFEE1ULL));
    FormantVoice voice(static_cast<float>(SampleRate), Rng::Mix(seed + 1));
    std::vector<float> scratch;
    InstrumentContext ctx{sound,
                          static_cast<float>(SampleRate),
                          static_cast<float>(stepFrames / SampleRate),
                          rng,
                          buffer,
                          scratch,
                          voice,
                          KickHz(spec)};
    const PitchMap pitch(spec, sound);
    const int patternSteps = static_cast<int>(clip.pattern.size());
    const bool humanise = sound.family == Family::Beats;
    NoteEvent note;
    int hit = 0;
    for (int step = 0; step < clipSteps; ++step) {
        const char symbol = clip.pattern[step % patternSteps];
        if (!IsHitSymbol(*instrument, symbol)) {
            continue;
        }
        // Holds may run over the end of the pattern and wrap onto its start.
        int length = 1;
        while (length < clipSteps && clip.pattern[(step + length) % patternSteps] == '-') {
            ++length;
        }
        note.startFrame = StepFrame(spec, step);
        note.gateSeconds = static_cast<float>((length - 1.0 + sound.legato) * ctx.stepSeconds);
        note.velocity = HitVelocity(*instrument, symbol);
        if (humanise) {
            note.velocity *= 1.0f + 0.05f * rng.Bipolar();
            // A drummer's hands drift a little off the grid; the beat of the bar and the kick
            // stay on it (the basses duck on the kick grid). Baked in, so every loop is alike.
            if (step % 4 != 0 && !IsKickHit(sound, *instrument, symbol)) {
                note.startFrame += std::llround(feel.Bipolar() * HumanTimingSeconds * SampleRate);
            }
        }
        note.symbol = symbol;
        note.hitIndex = hit;
        note.vowel = clip.vowels.empty() ? std::string_view(sound.vowel)
                                         : std::string_view(clip.vowels[hit % clip.vowels.size()]);
        note.frequencies.clear();
        if (instrument->pitched || !clip.notes.empty()) {
            const int value = clip.notes.empty() ? 0 : clip.notes[hit % clip.notes.size()];
            if (instrument->chordal && !sound.voicing.empty()) {
                for (int tone : sound.voicing) {
                    note.frequencies.push_back(pitch.Frequency(value + tone, step));
                }
            } else {
                note.frequencies.push_back(pitch.Frequency(value, step));
            }
        }
        instrument->render(ctx, note);
        ++hit;
    }
    return buffer;
}

// A DC blocker over the clips as the cycle they play in. Its steady state over one period is
// periodic, so the seams stay as they were, and its mean is exactly zero: a pulse wave's offset
// (and any other) goes, within a few milliseconds of each note.
void BlockDc(std::vector<std::vector<float>>& clips) {
    const double pole = std::exp(-2.0 * std::numbers::pi * DcCutoffHz / SampleRate);
    // Both channels in one loop: two independent filters, so the processor overlaps them.
    double lastL = clips.back()[clips.back().size() - 2];
    double lastR = clips.back()[clips.back().size() - 1];
    double outL = 0.0;
    double outR = 0.0;
    // The first pass only settles the state: the filter forgets it within ~0.1 s.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::vector<float>& clip : clips) {
            for (std::size_t i = 0; i + 1 < clip.size(); i += 2) {
                const double inL = clip[i];
                const double inR = clip[i + 1];
                outL = inL - lastL + pole * outL;
                outR = inR - lastR + pole * outR;
                lastL = inL;
                lastR = inR;
                if (pass == 1) {
                    clip[i] = static_cast<float>(outL);
                    clip[i + 1] = static_cast<float>(outR);
                }
            }
        }
    }
}

// One sound on its way through the build: its clips rendered dry one job each, then its sends
// one job per clip, then finished (duck, DC, level) in one step. The steps follow one another
// in the order the whole sound took when it was made in one go, so the samples are the same.
struct SoundWork {
    const SoundRecipe* recipe = nullptr;
    std::uint64_t seed = 0;
    std::vector<const ClipRecipe*> clips;
    std::vector<std::vector<float>> dry;
    std::vector<std::vector<float>> spill;
    std::vector<std::vector<float>> tails;
    std::atomic<int> pending{0};  // jobs of the current step still running
    double cost = 0.0;            // a rough guess of the dry render's work, for the order

    [[nodiscard]] bool HasSends() const { return recipe->reverb > 0.0f || recipe->echo > 0.0f; }
    [[nodiscard]] std::uint64_t ClipSeed(std::size_t c) const {
        return c == 0 ? seed : Rng::Mix(seed + c);
    }
};

void PrepareSound(SoundWork& work, const SoundRecipe& recipe, std::uint64_t themeSeed) {
    work.recipe = &recipe;
    work.seed = Rng::Mix(themeSeed ^ (0x100000001B3ULL * (recipe.id + 1)));
    work.clips = {&recipe.clip};
    for (const ClipRecipe& variation : recipe.variations) {
        work.clips.push_back(&variation);
    }
    const std::size_t count = work.clips.size();
    work.dry.resize(count);
    work.spill.resize(count);
    // Held notes, chords and sends cost in proportion to how long they sound.
    const InstrumentInfo* instrument = FindInstrument(recipe.instrument);
    const double tones = instrument != nullptr && instrument->chordal && !recipe.voicing.empty()
                             ? static_cast<double>(recipe.voicing.size())
                             : 1.0;
    double steps = 0.0;
    for (const ClipRecipe* clip : work.clips) {
        for (char symbol : clip->pattern) {
            steps += symbol == '.' ? 0.0 : 1.0;
        }
    }
    work.cost = steps * tones * (work.HasSends() ? 1.5 : 1.0);
}

// The clip `c` without sends (its own seed, so clips render in any order).
void RenderDryClip(const ThemeSoundSpec& spec, SoundWork& work, std::size_t c) {
    LoopBuffer buffer = RenderDry(spec, *work.recipe, *work.clips[c], work.ClipSeed(c),
                                  work.clips.size() > 1);
    work.dry[c] = std::move(buffer.Samples());
    work.spill[c] = std::move(buffer.Spill());
}

// What ran past the end of each clip goes to the start of the next, and the sends get the
// tails they hear first. Cheap; after every clip is dry and before any send.
void JoinDryClips(const ThemeSoundSpec& spec, SoundWork& work) {
    const std::size_t count = work.dry.size();
    if (count > 1) {
        for (std::size_t c = 0; c < count; ++c) {
            std::vector<float>& next = work.dry[(c + 1) % count];
            const std::vector<float>& spill = work.spill[c];
            // The spill may be shorter than the clip: what it leaves out is silence.
            const std::size_t size = std::min(next.size(), spill.size());
            for (std::size_t i = 0; i < size; ++i) {
                next[i] += spill[i];
            }
            std::vector<float>().swap(work.spill[c]);
        }
    }
    if (work.HasSends()) {
        const double stepFrames = FramesPerStep(spec);
        const double prime =
            std::max(3.0, work.recipe->echoSteps * stepFrames / SampleRate * 12.0);
        for (std::size_t c = 0; c < count; ++c) {
            work.tails.push_back(Tail(work.dry[c], prime));
        }
    }
}

void ApplyClipSends(const ThemeSoundSpec& spec, SoundWork& work, std::size_t c) {
    const std::size_t count = work.dry.size();
    std::vector<float>& before = work.tails[(c + count - 1) % count];
    ApplySends(*work.recipe, FramesPerStep(spec), before, work.dry[c]);
    // Each tail primes one clip's sends only.
    std::vector<float>().swap(before);
}

SynthSound FinishSound(const ThemeSoundSpec& spec, SoundWork& work) {
    const SoundRecipe& recipe = *work.recipe;
    std::vector<std::vector<float>>().swap(work.tails);
    SynthSound sound;
    sound.id = recipe.id;
    sound.name = recipe.name;
    sound.family = recipe.family;
    sound.halfClip = recipe.halfClip;
    if (recipe.periodBars > 0) {
        sound.periodSeconds = recipe.periodBars * 4 * 60.0 / spec.bpm;
    }
    std::vector<std::vector<float>>& dry = work.dry;
    const std::size_t count = dry.size();
    // The chorus hears the clip before it with its sends, as the clips play in a cycle.
    if (recipe.chorus > 0.0f) {
        std::vector<std::vector<float>> tails;
        for (std::size_t c = 0; c < count; ++c) {
            tails.push_back(Tail(dry[c], ChorusPrimeSeconds));
        }
        for (std::size_t c = 0; c < count; ++c) {
            ApplyChorus(recipe, tails[(c + count - 1) % count], dry[c]);
        }
    }
    // Basses make room for the kick: the two would otherwise pile up in the same 40-65 Hz.
    // A special loop drifts against the kick grid, so it keeps its level.
    const bool bass = recipe.instrument == "bass" || recipe.instrument == "subbass";
    if (bass && recipe.periodBars <= 0) {
        const std::vector<std::int64_t> kicks =
            KickFrames(spec, ClipBars(spec, recipe) * StepsPerBar);
        for (std::vector<float>& clip : dry) {
            KickDuck{}.Apply(clip, kicks, SampleRate);
        }
    }
    BlockDc(dry);
    for (std::size_t c = 0; c < count; ++c) {
        sound.clips.push_back(SynthClip{std::move(dry[c])});
    }
    // One gain for all clips of a sound keeps its variations at their relative levels.
    LoudnessMeter meter(LoudnessMeter::Measures::LoudnessOnly);
    for (const SynthClip& clip : sound.clips) {
        meter.Add(clip.samples);
    }
    const double lufs = meter.Integrated();
    if (std::isfinite(lufs)) {
        const double target = FamilyTargetLufs[static_cast<std::size_t>(recipe.family)] +
                              static_cast<double>(recipe.gainDb);
        const auto gain = static_cast<float>(std::pow(10.0, (target - lufs) / 20.0));
        for (SynthClip& clip : sound.clips) {
            for (float& s : clip.samples) {
                s *= gain;
            }
        }
    }
    return sound;
}

}  // namespace

std::int64_t ThemeSoundSpec::LoopFrames() const {
    return std::llround(bars * 4 * 60.0 * SampleRate / bpm);
}

std::size_t ThemeSoundBank::Bytes() const {
    std::size_t bytes = 0;
    for (const SynthSound& sound : sounds) {
        for (const SynthClip& clip : sound.clips) {
            bytes += clip.samples.size() * sizeof(float);
        }
    }
    return bytes;
}

int MaxSimultaneousSounds(const ThemeSoundSpec& spec) {
    // Seven slots on a normal stage; seven active pads at most on a DJ stage.
    return std::min<int>(StageSize, static_cast<int>(spec.sounds.size()));
}

ThemeSoundBank BuildThemeSounds(const ThemeSoundSpec& spec, const BuildOptions& options) {
    ThemeSoundBank bank;
    bank.themeName = spec.name;
    bank.mode = spec.mode;
    bank.index = spec.index;
    bank.bpm = spec.bpm;
    bank.bars = spec.bars;
    bank.loopFrames = spec.LoopFrames();
    bank.loopSeconds = spec.LoopSeconds();
    bank.sounds.resize(spec.sounds.size());
    const std::uint64_t themeSeed = spec.seed != 0 ? spec.seed : NameHash(spec.name);
    const std::size_t count = spec.sounds.size();

    int threads = options.threads;
    if (threads <= 0) {
        threads = static_cast<int>(
            std::clamp(std::thread::hardware_concurrency(), 1u, DefaultMostThreads));
    }
    std::vector<SoundWork> works(count);
    std::size_t jobs = 0;
    for (std::size_t i = 0; i < count; ++i) {
        PrepareSound(works[i], spec.sounds[i], themeSeed);
        jobs += works[i].clips.size();
    }
    threads = std::min<int>(threads, static_cast<int>(std::max<std::size_t>(jobs, 1)));

    // The full stage is set where the game's final mix brings it to FullStageLufs: the bus
    // compressor meets every theme at its own crest and density, so the level is found by
    // listening through it (twice: the compressor gives back part of each correction). It
    // needs only the stage's own sounds, so it starts as soon as those are done, while the
    // others are still being made: those come first, and the level before anything else.
    const std::vector<int> stage = FullStageIds(bank);
    const int maxActive = MaxSimultaneousSounds(spec);
    std::vector<SoundPeakEnvelope> peaks(count);
    double gainDb = 0.0;
    std::atomic<int> stageLeft{static_cast<int>(stage.size())};
    // Every sound, and the level, before the stage gain can be applied.
    std::atomic<int> beforeGain{static_cast<int>(count) + 1};
    std::atomic<int> soundsLeft{static_cast<int>(count)};
    auto soundsMade = [&] {
        if (options.soundsMade) {
            options.soundsMade();
        }
    };
    if (count == 0) {
        soundsMade();
    }

    constexpr double LevelPriority = 1e12;
    constexpr double StagePriority = 1e9;
    constexpr double ChainPriority = 1e6;  // a started sound's next step goes before new work
    auto priorityOf = [&](std::size_t i) {
        return (i < stage.size() ? StagePriority : 0.0) + works[i].cost;
    };

    JobPool pool;
    auto applyGain = [&] {
        const float bound = StagePeakBound(peaks, maxActive) * bank.stageGain;
        if (bound > StageCeiling) {
            bank.stageGain *= StageCeiling / bound;
        }
        if (bank.stageGain == 1.0f) {
            return;
        }
        for (SynthSound& sound : bank.sounds) {
            for (SynthClip& clip : sound.clips) {
                pool.Add(LevelPriority, [&bank, &clip] {
                    for (float& s : clip.samples) {
                        s *= bank.stageGain;
                    }
                });
            }
        }
    };
    auto oneMoreBeforeGain = [&] {
        if (--beforeGain == 0) {
            applyGain();
        }
    };
    auto level = [&] {
        gainDb = StageLevelGainDb(bank, stage, bank.loopFrames * 4, FullStageLufs, StageIntoBusLu);
        bank.stageGain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
        oneMoreBeforeGain();
    };
    if (stage.empty()) {
        pool.Add(LevelPriority, level);
    }
    auto finish = [&](std::size_t i) {
        bank.sounds[i] = FinishSound(spec, works[i]);
        peaks[i] = FoldSoundPeaks(bank.sounds[i], bank.loopFrames);
        if (i < stage.size() && --stageLeft == 0) {
            pool.Add(LevelPriority, level);
        }
        if (--soundsLeft == 0) {
            soundsMade();
        }
        oneMoreBeforeGain();
    };
    auto afterDry = [&](std::size_t i) {
        SoundWork& work = works[i];
        JoinDryClips(spec, work);
        if (!work.HasSends()) {
            finish(i);
            return;
        }
        work.pending = static_cast<int>(work.clips.size());
        for (std::size_t c = 0; c < work.clips.size(); ++c) {
            pool.Add(priorityOf(i) + ChainPriority, [&, i, c] {
                ApplyClipSends(spec, works[i], c);
                if (--works[i].pending == 0) {
                    finish(i);
                }
            });
        }
    };
    for (std::size_t i = 0; i < count; ++i) {
        works[i].pending = static_cast<int>(works[i].clips.size());
        for (std::size_t c = 0; c < works[i].clips.size(); ++c) {
            pool.Add(priorityOf(i), [&, i, c] {
                RenderDryClip(spec, works[i], c);
                if (--works[i].pending == 0) {
                    afterDry(i);
                }
            });
        }
    }
    pool.Run(threads, options.slowed, std::max(options.slowedThreads, 1));
    return bank;
}

}  // namespace content::synth
