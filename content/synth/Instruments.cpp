/*
 * Maps instrument names to render functions and holds the functions for pitched sounds, effects
 * and voices. The usual path builds oscillators and filters for one tone, fills ctx.scratch
 * through RenderEnveloped or a loop of its own, and mixes the result into ctx.out with AddTone.
 * The scratch buffer is shared, so each tone or side has to be added before the next is rendered
 * over it. Random values come from ctx.rng in call order, so moving or adding a draw changes
 * whatever is rendered after it. The kind stored with each name decides how IsHitSymbol and
 * HitVelocity read pattern characters.
 */
#include "content/synth/Instruments.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <numbers>

#include "content/synth/ClubDrums.h"
#include "content/synth/Envelope.h"
#include "content/synth/Filters.h"
#include "content/synth/KarplusStrong.h"
#include "content/synth/Oscillator.h"
#include "content/synth/Sweeps.h"

// Pitched instruments, effects and voices. Each renders one note into the scratch buffer and
// adds it to the clip; chord instruments render one note per tone with a little stereo spread.

namespace content::synth {

namespace {

constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;
// How far apart (in pan) the detuned halves of a stab, brass or pad sit around their tone's pan.
constexpr float DetuneWidth = 0.35f;
// Share of the filter's band output that Brass mixes in beside the low-pass output; the next
// constant does the same for Pad.
constexpr float BrassEdge = 0.2f;
constexpr float PadAir = 0.4f;
// Pan of each of the two noise takes of a wide effect, and the gain that keeps its power.
constexpr float NoiseWidth = 0.5f;
// One over the square root of two: two unrelated signals at this gain carry 0.5 + 0.5 of the power
// of one.
constexpr float HalfPower = 0.70710678f;

// Frequency ratio of an interval: 1200 gives 2, 7 gives about 1.00405, and negative values give
// ratios below 1.
float Cents(float cents) {
    return std::exp2(cents / 1200.0f);
}

// Pan of tone `i` of `count`, spread around the recipe's pan.
float Spread(const InstrumentContext& ctx, std::size_t i, std::size_t count, float width) {
    // A single tone stays at the recipe's pan. The early return also keeps the divisor below from
    // being zero.
    if (count < 2) {
        return ctx.recipe.pan;
    }
    // Three tones with a width of 0.6 sit at -0.3, 0 and 0.3 from the recipe's pan.
    return ctx.recipe.pan + width * (static_cast<float>(i) / (count - 1) - 0.5f);
}

// Mixes whatever the last render left in ctx.scratch, so it belongs directly after that render.
// `gain` scales the note's velocity and is used to level layered takes.
void AddTone(InstrumentContext& ctx, const NoteEvent& note, float pan, float gain = 1.0f) {
    ctx.out.AddMono(note.startFrame, ctx.scratch, note.velocity * gain, pan);
}

// Each pitched note: an envelope shape and a per-sample source. The source gets the frequency
// and the time since the note began.
template <typename Source>
void RenderEnveloped(InstrumentContext& ctx, float gate, float attack, float decay, float sustain,
                     float release, Source&& source) {
    // Mind the order: the gate comes first in this helper's parameters but after the release in
    // the constructor. The envelope also sets the buffer length, so the source keeps running
    // through the release.
    Envelope env(attack, decay, sustain, release, gate, ctx.sampleRate);
    const int n = env.LengthSamples();
    ctx.scratch.assign(n, 0.0f);
    for (int i = 0; i < n; ++i) {
        // The source is called once per sample in rising order. The lambdas below depend on that,
        // because each call advances their oscillators, phases and filters by one step.
        ctx.scratch[i] = source(i) * env.Next();
    }
}

void Bass(InstrumentContext& ctx, const NoteEvent& note) {
    const SoundRecipe& r = ctx.recipe;
    const float f = note.frequencies[0];
    Oscillator saw(Oscillator::Shape::Saw, ctx.sampleRate);
    Oscillator sq(Oscillator::Shape::Pulse, ctx.sampleRate, 0.25f);
    Oscillator sub(Oscillator::Shape::Sine, ctx.sampleRate);
    Oscillator octave(Oscillator::Shape::Saw, ctx.sampleRate);
    StateVariableFilter lp;
    // Zero or a negative cutoff in the recipe selects the instrument's own default; the other
    // filtered instruments follow the same rule.
    const float cutoff = r.cutoff > 0.0f ? r.cutoff : 500.0f;
    // Time constant of the filter sweep, in samples. With the default cutoff the sweep starts at 4
    // * 500 = 2000 Hz, is near 1052 Hz after one constant and settles towards 500 Hz.
    const float filterDecay = Param(r.decay, 0.12f) * ctx.sampleRate;
    RenderEnveloped(ctx, note.gateSeconds, Param(r.attack, 0.004f), 0.25f, 0.75f,
                    Param(r.release, 0.05f), [&](int i) {
                        // Set computes a tangent, so it runs only every 16 samples. It has to run
                        // at i = 0: a default-constructed filter has zero coefficients and its low
                        // output would stay silent.
                        if (i % 16 == 0) {
                            lp.Set(cutoff * (1.0f + 3.0f * std::exp(-i / filterDecay)), 1.4f,
                                   ctx.sampleRate);
                        }
                        // An octave up and a little drive: harmonics above 200 Hz carry the
                        // line on a phone speaker that cannot play its fundamental.
                        const float raw =
                            saw.Next(f) * 0.6f + sq.Next(f) * 0.4f + octave.Next(2.0f * f) * 0.35f;
                        // The sub joins after the filter, so the cutoff never thins the
                        // fundamental, but before the drive, so both are saturated together.
                        const float body = lp.Process(raw).low + sub.Next(f) * 0.6f;
                        // However hot the mix gets, tanh holds the result within 0.75 before the
                        // envelope.
                        return std::tanh(1.8f * body) * 0.75f;
                    });
    AddTone(ctx, note, r.pan);
}

// Builds the tone from sines alone, without a filter, and plays only the note's first frequency.
// The sine weights add up to 2.15, and the drive then holds the sum within 0.7.
void SubBass(InstrumentContext& ctx, const NoteEvent& note) {
    const SoundRecipe& r = ctx.recipe;
    const float f = note.frequencies[0];
    Oscillator sine(Oscillator::Shape::Sine, ctx.sampleRate);
    Oscillator second(Oscillator::Shape::Sine, ctx.sampleRate);
    Oscillator third(Oscillator::Shape::Sine, ctx.sampleRate);
    Oscillator fourth(Oscillator::Shape::Sine, ctx.sampleRate);
    Oscillator sixth(Oscillator::Shape::Sine, ctx.sampleRate);
    RenderEnveloped(
        ctx, note.gateSeconds, Param(r.attack, 0.01f), 0.3f, 0.9f, Param(r.release, 0.08f),
        [&](int) {
            // Harmonics up to the sixth and the drive's odd ones: small speakers
            // still hear the line.
            return std::tanh(2.2f * (sine.Next(f) + 0.35f * second.Next(2.0f * f) +
                                     0.3f * third.Next(3.0f * f) + 0.3f * fourth.Next(4.0f * f) +
                                     0.2f * sixth.Next(6.0f * f))) *
                   0.7f;
        });
    AddTone(ctx, note, r.pan);
}

void Pluck(InstrumentContext& ctx, const NoteEvent& note) {
    const SoundRecipe& r = ctx.recipe;
    KarplusStrong string(ctx.sampleRate);
    for (std::size_t t = 0; t < note.frequencies.size(); ++t) {
        // The string model fills ctx.scratch itself, so no envelope is applied here; the release
        // is passed on as extra seconds on top of the gate.
        string.Render(note.frequencies[t], note.gateSeconds + Param(r.release, 0.15f),
                      Param(r.decay, 1.2f), Param(r.brightness, 0.7f), ctx.rng, ctx.scratch);
        AddTone(ctx, note, Spread(ctx, t, note.frequencies.size(), 0.5f));
    }
}

void Arp(InstrumentContext& ctx, const NoteEvent& note) {
    const SoundRecipe& r = ctx.recipe;
    const float f = note.frequencies[0];
    Oscillator pulse(Oscillator::Shape::Pulse, ctx.sampleRate);
    pulse.SetPulseWidth(0.3f);
    OnePoleFilter lp(r.cutoff > 0.0f ? r.cutoff : 3400.0f, ctx.sampleRate);
    RenderEnveloped(ctx, note.gateSeconds, Param(r.attack, 0.002f), Param(r.decay, 0.15f), 0.25f,
                    Param(r.release, 0.08f), [&](int) { return lp.LowPass(pulse.Next(f)); });
    // Successive hits alternate around the recipe's pan, even ones at -0.15 and odd ones at +0.15,
    // so a running pattern moves between two places.
    AddTone(ctx, note, r.pan + (note.hitIndex % 2 == 0 ? -0.15f : 0.15f));
}

void Lead(InstrumentContext& ctx, const NoteEvent& note) {
    const SoundRecipe& r = ctx.recipe;
    const float f = note.frequencies[0];
    Oscillator a(Oscillator::Shape::Saw, ctx.sampleRate, ctx.rng.Unit());
    Oscillator b(Oscillator::Shape::Pulse, ctx.sampleRate, ctx.rng.Unit());
    Oscillator vib(Oscillator::Shape::Sine, ctx.sampleRate);
    StateVariableFilter lp(r.cutoff > 0.0f ? r.cutoff : 3200.0f, 1.1f, ctx.sampleRate);
    const float delay = 0.2f * ctx.sampleRate;
    RenderEnveloped(
        ctx, note.gateSeconds, Param(r.attack, 0.01f), Param(r.decay, 0.3f), 0.7f,
        Param(r.release, 0.12f), [&](int i) {
            // Vibrato fades in over the first 0.2 s: the depth is 7 cents after 0.1 s and stays at
            // 14 from 0.2 s on.
            const float depth = 14.0f * std::min(1.0f, i / delay);
            // Both oscillators are derived from this one bent frequency, so they move together and
            // stay 12 cents apart throughout the vibrato.
            const float fm = f * Cents(depth * vib.Next(5.2f));
            return lp.Process(a.Next(fm * Cents(6)) * 0.5f + b.Next(fm * Cents(-6)) * 0.4f).low;
        });
    AddTone(ctx, note, r.pan);
}

void Pad(InstrumentContext& ctx, const NoteEvent& note) {
    const SoundRecipe& r = ctx.recipe;
    const float cutoff = r.cutoff > 0.0f ? r.cutoff : 1800.0f;
    for (std::size_t t = 0; t < note.frequencies.size(); ++t) {
        const float f = note.frequencies[t];
        // Drawn once per tone, outside the loop over the sides. The middle saw must start at the
        // same phase on both sides, or its two halves would not add up cleanly in mono.
        std::array<float, 3> phases{ctx.rng.Unit(), ctx.rng.Unit(), ctx.rng.Unit()};
        const float lfoPhase = ctx.rng.Unit();
        const float pan = Spread(ctx, t, note.frequencies.size(), 0.7f);
        const float detune = 9.0f;
        // The flat saw to one side and the sharp one to the other, the middle one in both: a
        // stereo pad whose mono sum is the same three saws.
        for (int side = 0; side < 2; ++side) {
            Oscillator outer(Oscillator::Shape::Saw, ctx.sampleRate, phases[side == 0 ? 0 : 2]);
            Oscillator middle(Oscillator::Shape::Saw, ctx.sampleRate, phases[1]);
            // Rebuilt from the same phase for each side, so both filters open and close together.
            Oscillator lfo(Oscillator::Shape::Sine, ctx.sampleRate, lfoPhase);
            StateVariableFilter lp;
            const float outerHz = f * Cents(side == 0 ? -detune : detune);
            RenderEnveloped(ctx, note.gateSeconds, Param(r.attack, 0.35f), Param(r.decay, 0.8f),
                            0.8f, Param(r.release, 0.6f), [&](int i) {
                                // Advanced on every sample although only each 32nd value is used,
                                // because the oscillator's rate is set per sample. Moved inside
                                // the block below, it would run 32 times too slowly.
                                const float wobble = lfo.Next(0.3f);
                                if (i % 32 == 0) {
                                    lp.Set(cutoff * (1.0f + 0.15f * wobble), 0.8f, ctx.sampleRate);
                                }
                                // The middle saw is at half level because it is in both sides:
                                // summed to mono, each of the three saws counts once.
                                const float s = outer.Next(outerHz) + 0.5f * middle.Next(f);
                                // A little of the band at the corner: an open, airy top.
                                const StateVariableFilter::Out out = lp.Process(s * 0.33f);
                                return out.low + PadAir * out.band;
                            });
            AddTone(ctx, note, pan + (side == 0 ? -DetuneWidth : DetuneWidth));
        }
    }
}

void Keys(InstrumentContext& ctx, const NoteEvent& note) {
    const SoundRecipe& r = ctx.recipe;
    for (std::size_t t = 0; t < note.frequencies.size(); ++t) {
        const float f = note.frequencies[t];
        float pc = 0.0f, pm = 0.0f, pt = 0.0f;
        const float indexDecay = Param(r.decay, 0.5f) * ctx.sampleRate;
        RenderEnveloped(ctx, note.gateSeconds, Param(r.attack, 0.003f), 1.4f, 0.35f,
                        Param(r.release, 0.25f), [&](int i) {
                            // Electric piano: a 1:1 FM tone plus a quick high tine.
                            const float index = 0.3f + 1.6f * std::exp(-i / indexDecay);
                            // Phases here are counted in cycles rather than radians. Carrier and
                            // modulator run at the same frequency, so the FM sidebands fall on
                            // harmonics of the note.
                            pm += f / ctx.sampleRate;
                            pc += f / ctx.sampleRate;
                            pt += 14.0f * f / ctx.sampleRate;
                            // Only the fraction of a cycle matters, and wrapping keeps the float
                            // precise on long notes.
                            pm -= std::floor(pm);
                            pc -= std::floor(pc);
                            pt -= std::floor(pt);
                            // The tine fades by a factor of e every 2400 samples, 50 ms at 48000
                            // Hz, whatever decay the recipe gives.
                            const float tine =
                                std::sin(TwoPi * pt) * 0.12f * std::exp(-i / 2400.0f);
                            // The index is in radians, so it is divided by TwoPi to match a phase
                            // in cycles. It starts at 1.9, a swing of about 0.30 cycles, and falls
                            // towards 0.3, about 0.05 cycles, so the tone mellows while it is
                            // held.
                            return FastSine(pc + index * FastSine(pm) / TwoPi) + tine;
                        });
        AddTone(ctx, note, Spread(ctx, t, note.frequencies.size(), 0.5f));
    }
}

// Two-operator FM with a decaying index: bells, mallets and glassy tones.
void RenderFm(InstrumentContext& ctx, const NoteEvent& note, float ratio, float index,
              float indexDecay, float decay) {
    for (std::size_t t = 0; t < note.frequencies.size(); ++t) {
        const float f = note.frequencies[t];
        // The length comes from the decay and not from the gate, so a struck note rings out
        // however briefly it is held. A decay of 1.8 s gives 2.72 s of sound.
        const int n = static_cast<int>((decay * 1.5f + 0.02f) * ctx.sampleRate);
        ctx.scratch.assign(n, 0.0f);
        float pc = 0.0f, pm = 0.0f;
        // Exponential decays as per-sample multipliers.
        const float indexFall = std::exp(-1.0f / (indexDecay * ctx.sampleRate));
        const float fall = std::exp(-6.9f / (decay * ctx.sampleRate));  // -60 dB after `decay`
        float currentIndex = index;
        float level = 1.0f;
        for (int i = 0; i < n; ++i) {
            pc += f / ctx.sampleRate;
            pm += f * ratio / ctx.sampleRate;
            pc -= std::floor(pc);
            pm -= std::floor(pm);
            // The first 96 samples rise from zero, so the strike does not start with a step.
            const float env = std::min(1.0f, i / 96.0f) * level;
            // Fades the last 512 samples in a straight line. The level is already around -90 dB by
            // then, so this only removes the remaining step at the end.
            const float tail = std::min(1.0f, static_cast<float>(n - i) / 512.0f);
            ctx.scratch[i] = FastSine(pc + currentIndex * FastSine(pm) / TwoPi) * env * tail;
            currentIndex *= indexFall;
            level *= fall;
        }
        AddTone(ctx, note, Spread(ctx, t, note.frequencies.size(), 0.6f));
    }
}

// A ratio of 3.5 puts partials between the harmonics: a 200 Hz note gets its first sidebands at
// 500 and 900 Hz, 2.5 and 4.5 times the pitch, which sounds metallic.
void Bell(InstrumentContext& ctx, const NoteEvent& note) {
    RenderFm(ctx, note, 3.5f, 2.4f, 0.5f, Param(ctx.recipe.decay, 1.8f));
}

// A whole ratio keeps the first sidebands on the third and fifth harmonics. The index falls with a
// 30 ms constant, from 1.3 to about 0.009 after 150 ms, so a bright knock turns into nearly a pure
// sine.
void Mallet(InstrumentContext& ctx, const NoteEvent& note) {
    RenderFm(ctx, note, 4.0f, 1.3f, 0.03f, Param(ctx.recipe.decay, 0.45f));
}

void Glass(InstrumentContext& ctx, const NoteEvent& note) {
    const SoundRecipe& r = ctx.recipe;
    // Inharmonic partials of a struck glass, the high ones dying first.
    static constexpr std::array<float, 4> Ratios{1.0f, 2.76f, 5.40f, 8.93f};
    // Starting level of each partial, paired by index with the ratios above; the two arrays and
    // the per-partial state below must stay the same length.
    static constexpr std::array<float, 4> Levels{1.0f, 0.5f, 0.25f, 0.12f};
    const float decay = Param(r.decay, 1.4f);
    for (std::size_t t = 0; t < note.frequencies.size(); ++t) {
        const float f = note.frequencies[t];
        const int n = static_cast<int>((decay * 1.3f + 0.02f) * ctx.sampleRate);
        ctx.scratch.assign(n, 0.0f);
        std::array<float, 4> phase{};
        std::array<float, 4> level{};
        std::array<float, 4> fall{};
        for (std::size_t k = 0; k < Ratios.size(); ++k) {
            level[k] = Levels[k];
            // The rates are 1, 2.5, 4 and 5.5 times the base. With a decay of 1.4 s the partials
            // reach -60 dB after about 1.4, 0.56, 0.35 and 0.25 s.
            fall[k] = std::exp(-6.9f * (1.0f + k * 1.5f) / (decay * ctx.sampleRate));
        }
        for (int i = 0; i < n; ++i) {
            float s = 0.0f;
            for (std::size_t k = 0; k < Ratios.size(); ++k) {
                phase[k] += f * Ratios[k] / ctx.sampleRate;
                phase[k] -= std::floor(phase[k]);
                s += FastSine(phase[k]) * level[k];
                level[k] *= fall[k];
            }
            // The buffer ends after about 1.3 decays, where the lowest partial is near -78 dB;
            // this ramp takes out what is left of it.
            const float tail = std::min(1.0f, static_cast<float>(n - i) / 512.0f);
            ctx.scratch[i] = s * std::min(1.0f, i / 48.0f) * tail;
        }
        AddTone(ctx, note, Spread(ctx, t, note.frequencies.size(), 0.6f));
    }
}

void Reed(InstrumentContext& ctx, const NoteEvent& note) {
    const SoundRecipe& r = ctx.recipe;
    for (std::size_t t = 0; t < note.frequencies.size(); ++t) {
        const float f = note.frequencies[t];
        // Accordion: two reeds tuned slightly apart (the musette beat) and a quiet low reed.
        Oscillator a(Oscillator::Shape::Pulse, ctx.sampleRate, ctx.rng.Unit());
        Oscillator b(Oscillator::Shape::Pulse, ctx.sampleRate, ctx.rng.Unit());
        Oscillator low(Oscillator::Shape::Pulse, ctx.sampleRate, ctx.rng.Unit());
        Oscillator bellows(Oscillator::Shape::Sine, ctx.sampleRate, ctx.rng.Unit());
        a.SetPulseWidth(0.35f);
        b.SetPulseWidth(0.35f);
        StateVariableFilter lp(r.cutoff > 0.0f ? r.cutoff : 2800.0f, 0.8f, ctx.sampleRate);
        // Fixed at 1100 Hz whatever the note, so it colours all pitches alike, as the body of one
        // instrument would.
        StateVariableFilter body(1100.0f, 1.5f, ctx.sampleRate);
        RenderEnveloped(ctx, note.gateSeconds, Param(r.attack, 0.04f), Param(r.decay, 0.3f), 0.85f,
                        Param(r.release, 0.08f), [&](int) {
                            // Seven cents either way puts the reeds about 3.6 Hz apart at 440 Hz,
                            // and that difference is the speed of the beat. The low reed sounds an
                            // octave below.
                            const float s = a.Next(f * Cents(-7)) + b.Next(f * Cents(7)) +
                                            0.5f * low.Next(f * 0.5f);
                            const float filtered = lp.Process(s * 0.3f).low;
                            // Moves the loudness by 8 percent up and down, once every two seconds.
                            // The phase is random per tone, so the notes of a chord do not swell
                            // in step.
                            const float swell = 1.0f + 0.08f * bellows.Next(0.5f);
                            return (filtered + 0.5f * body.Process(filtered).band) * swell;
                        });
        AddTone(ctx, note, Spread(ctx, t, note.frequencies.size(), 0.4f));
    }
}

void Brass(InstrumentContext& ctx, const NoteEvent& note) {
    const SoundRecipe& r = ctx.recipe;
    const float cutoff = r.cutoff > 0.0f ? r.cutoff : 2200.0f;
    for (std::size_t t = 0; t < note.frequencies.size(); ++t) {
        const float f = note.frequencies[t];
        const float pan = Spread(ctx, t, note.frequencies.size(), 0.4f);
        // Two players a few cents apart, one either side.
        for (const float cents : {4.0f, -4.0f}) {
            // The phase is drawn inside the loop, so the two players are unrelated. Pad, by
            // contrast, shares its phases between the sides.
            Oscillator saw(Oscillator::Shape::Saw, ctx.sampleRate, ctx.rng.Unit());
            StateVariableFilter lp;
            const float swell = 0.07f * ctx.sampleRate;
            RenderEnveloped(ctx, note.gateSeconds, Param(r.attack, 0.03f), Param(r.decay, 0.3f),
                            0.8f, Param(r.release, 0.12f), [&](int i) {
                                // Drives filter and pitch together over the first 70 ms. Halfway,
                                // at 0.5, the default cutoff gives 250 + 1100 = 1350 Hz and the
                                // note is still 20 cents flat.
                                const float open = std::min(1.0f, i / swell);
                                if (i % 16 == 0) {
                                    lp.Set(250.0f + cutoff * open, 0.9f, ctx.sampleRate);
                                }
                                // The lip scoop: the note starts a little flat.
                                const float scoop = Cents(-40.0f * (1.0f - open));
                                const StateVariableFilter::Out out =
                                    lp.Process(saw.Next(f * scoop * Cents(cents)));
                                // The bell of the horn: a brassy edge at the filter's corner.
                                return out.low * 0.5f + BrassEdge * out.band;
                            });
            AddTone(ctx, note, pan + (cents < 0.0f ? -DetuneWidth : DetuneWidth));
        }
    }
}

void Organ(InstrumentContext& ctx, const NoteEvent& note) {
    const SoundRecipe& r = ctx.recipe;
    static constexpr std::array<float, 5> Ratios{0.5f, 1.0f, 2.0f, 3.0f, 4.0f};
    // Levels of the sub-octave, the note itself and its harmonics two to four, in the order of the
    // ratios above.
    static constexpr std::array<float, 5> Drawbars{0.5f, 1.0f, 0.6f, 0.3f, 0.2f};
    for (std::size_t t = 0; t < note.frequencies.size(); ++t) {
        const float f = note.frequencies[t];
        std::array<float, 5> phase{};
        // The sustain is 1, so once the attack is over the level holds steady until the gate ends
        // and the decay time has no effect.
        RenderEnveloped(ctx, note.gateSeconds, Param(r.attack, 0.006f), 0.2f, 1.0f,
                        Param(r.release, 0.06f), [&](int) {
                            float s = 0.0f;
                            for (std::size_t k = 0; k < Ratios.size(); ++k) {
                                phase[k] += f * Ratios[k] / ctx.sampleRate;
                                phase[k] -= std::floor(phase[k]);
                                s += FastSine(phase[k]) * Drawbars[k];
                            }
                            // The drawbar levels add up to 2.6, so this factor keeps even a moment
                            // when all partials peak together at about 0.91.
                            return s * 0.35f;
                        });
        AddTone(ctx, note, Spread(ctx, t, note.frequencies.size(), 0.4f));
    }
}

void Riser(InstrumentContext& ctx, const NoteEvent& note) {
    const SoundRecipe& r = ctx.recipe;
    // Two takes of unrelated noise, one each side: wide, and nothing cancels in mono.
    for (const float side : {-NoiseWidth, NoiseWidth}) {
        const float gate = note.gateSeconds;
        // The riser works without a pitch and then uses 220 Hz for its tone.
        const float f = note.frequencies.empty() ? 220.0f : note.frequencies[0];
        StateVariableFilter band;
        Oscillator saw(Oscillator::Shape::Saw, ctx.sampleRate);
        const float gateSamples = gate * ctx.sampleRate;
        RenderEnveloped(ctx, gate, 0.01f, 1.0f, 1.0f, Param(r.release, 0.03f), [&](int i) {
            // Stays at 1 once the gate is over, so the release fades out at the top of the sweep.
            const float t = std::min(1.0f, i / gateSamples);
            if (i % 16 == 0) {
                // The power makes the sweep even in pitch rather than in Hz: 300 Hz at the start,
                // about 1643 Hz halfway and 9000 Hz at the end.
                band.Set(300.0f * std::pow(30.0f, t), 2.5f, ctx.sampleRate);
            }
            const float tone = saw.Next(f * std::exp2(t)) * 0.25f;
            // The noise grows with t squared and the tone with t cubed, so the tone comes in
            // later: halfway they stand at 0.25 and 0.125 of their final levels.
            return (band.Process(ctx.rng.Bipolar()).band + tone * t) * t * t;
        });
        AddTone(ctx, note, r.pan + side, HalfPower);
    }
}

void Downsweep(InstrumentContext& ctx, const NoteEvent& note) {
    const SoundRecipe& r = ctx.recipe;
    const float gateSamples = note.gateSeconds * ctx.sampleRate;
    StateVariableFilter band;
    float phase = 0.0f;
    RenderEnveloped(ctx, note.gateSeconds, 0.005f, 1.0f, 1.0f, Param(r.release, 0.2f), [&](int i) {
        const float t = std::min(1.0f, i / gateSamples);
        if (i % 16 == 0) {
            // Falls evenly in pitch from 8000 Hz through about 1265 Hz halfway to 200 Hz.
            band.Set(8000.0f * std::pow(1.0f / 40.0f, t), 2.0f, ctx.sampleRate);
        }
        // Adds up the momentary frequency sample by sample, from 400 Hz down two octaves to 100
        // Hz. Multiplying the current frequency by the elapsed time instead would give the wrong
        // pitch while it moves.
        phase += 400.0f * std::pow(0.25f, t) / ctx.sampleRate;
        // The loudness sinks to 0.3 of its start over the gate, and the release fades out the
        // rest.
        return (band.Process(ctx.rng.Bipolar()).band + 0.3f * std::sin(TwoPi * phase)) *
               (1.0f - 0.7f * t);
    });
    AddTone(ctx, note, r.pan);
}

void Wind(InstrumentContext& ctx, const NoteEvent& note) {
    const SoundRecipe& r = ctx.recipe;
    // Two takes of unrelated noise, one each side: wide, and nothing cancels in mono.
    for (const float side : {-NoiseWidth, NoiseWidth}) {
        StateVariableFilter a, b;
        // New phases for each side, so the gusts on the two sides do not move together.
        Oscillator lfoA(Oscillator::Shape::Sine, ctx.sampleRate, ctx.rng.Unit());
        Oscillator lfoB(Oscillator::Shape::Sine, ctx.sampleRate, ctx.rng.Unit());
        const float center = r.cutoff > 0.0f ? r.cutoff : 900.0f;
        RenderEnveloped(ctx, note.gateSeconds, Param(r.attack, 0.8f), 1.0f, 1.0f,
                        Param(r.release, 0.8f), [&](int i) {
                            // The two cycles last about 7.7 and 4.8 s, so the bands drift against
                            // each other and the pattern takes long to repeat.
                            const float ma = lfoA.Next(0.13f);
                            const float mb = lfoB.Next(0.21f);
                            if (i % 32 == 0) {
                                // With the default centre of 900 Hz this band wanders between 360
                                // and 1440 Hz, and the one below between 1035 and 3105 Hz.
                                a.Set(center * (1.0f + 0.6f * ma), 6.0f, ctx.sampleRate);
                                b.Set(center * 2.3f * (1.0f + 0.5f * mb), 5.0f, ctx.sampleRate);
                            }
                            // One noise value feeds both filters, so they pick out two bands of
                            // the same wind.
                            const float n = ctx.rng.Bipolar();
                            // The second oscillator moves the upper band and also swells the lower
                            // one between 0.4 and 1.0, which ties the two together.
                            return a.Process(n).band * (0.7f + 0.3f * mb) +
                                   b.Process(n).band * 0.5f;
                        });
        AddTone(ctx, note, r.pan + side, HalfPower);
    }
}

void Scratch(InstrumentContext& ctx, const NoteEvent& note) {
    const SoundRecipe& r = ctx.recipe;
    const float f = note.frequencies.empty() ? 300.0f : note.frequencies[0];
    // The record moves back and forth: pitch and loudness follow the hand's speed.
    Oscillator saw(Oscillator::Shape::Saw, ctx.sampleRate);
    StateVariableFilter band(1400.0f, 1.2f, ctx.sampleRate);
    const float strokes = 2.0f;
    const float gateSamples = note.gateSeconds * ctx.sampleRate;
    RenderEnveloped(ctx, note.gateSeconds, 0.003f, 1.0f, 1.0f, Param(r.release, 0.02f), [&](int i) {
        const float t = std::min(1.0f, i / gateSamples);
        // Two strokes make two humps over the gate: the speed is zero at the start, the middle and
        // the end, and peaks at a quarter and three quarters. It stays close to zero after the
        // gate, so the release is nearly silent.
        const float speed = std::fabs(std::sin(std::numbers::pi_v<float> * strokes * t));
        // The pitch runs from 0.3 times the frequency at rest to twice the frequency at full
        // speed, 90 to 600 Hz for the default of 300.
        const float s = saw.Next(f * (0.3f + 1.7f * speed)) * 0.6f + ctx.rng.Bipolar() * 0.4f;
        // The square root keeps slow movement audible: at a quarter of full speed the gain is
        // still half.
        return band.Process(s).band * std::sqrt(speed) * 1.5f;
    });
    AddTone(ctx, note, r.pan);
}

void Stab(InstrumentContext& ctx, const NoteEvent& note) {
    const SoundRecipe& r = ctx.recipe;
    const float cutoff = r.cutoff > 0.0f ? r.cutoff : 4500.0f;
    for (std::size_t t = 0; t < note.frequencies.size(); ++t) {
        const float f = note.frequencies[t];
        const float pan = Spread(ctx, t, note.frequencies.size(), 0.6f);
        // The two detuned saws on either side: the stab is wide, and folds down to mono whole.
        for (const float cents : {-8.0f, 8.0f}) {
            Oscillator saw(Oscillator::Shape::Saw, ctx.sampleRate, ctx.rng.Unit());
            StateVariableFilter lp;
            // Time constant of the closing filter, in samples. By default the cutoff starts at 700
            // + 4500 = 5200 Hz, is near 2355 Hz after 80 ms and settles at 700 Hz.
            const float close = 0.08f * ctx.sampleRate;
            // With a sustain of zero the stab dies away by itself, even when the gate is held
            // long.
            RenderEnveloped(ctx, note.gateSeconds, 0.002f, Param(r.decay, 0.16f), 0.0f,
                            Param(r.release, 0.08f), [&](int i) {
                                if (i % 16 == 0) {
                                    lp.Set(700.0f + cutoff * std::exp(-i / close), 1.3f,
                                           ctx.sampleRate);
                                }
                                return lp.Process(saw.Next(f * Cents(cents))).low * 0.5f;
                            });
            AddTone(ctx, note, pan + (cents < 0.0f ? -DetuneWidth : DetuneWidth));
        }
    }
}

void Zap(InstrumentContext& ctx, const NoteEvent& note) {
    // Starts three octaves above the note, or at 2500 Hz when there is none.
    const float top = note.frequencies.empty() ? 2500.0f : note.frequencies[0] * 8.0f;
    // The decay is the whole length here; the gate plays no part.
    const int n = static_cast<int>(Param(ctx.recipe.decay, 0.2f) * ctx.sampleRate);
    ctx.scratch.assign(n, 0.0f);
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / n;
        // Falls to a twentieth over the buffer: a 440 Hz note starts at 3520 Hz and ends near 176
        // Hz.
        phase += top * std::pow(0.05f, t) / ctx.sampleRate;
        phase -= std::floor(phase);
        // The straight fade reaches nearly zero on the last sample, so no separate tail ramp is
        // needed; the 48-sample rise removes the step at the start.
        ctx.scratch[i] = std::sin(TwoPi * phase) * (1.0f - t) * std::min(1.0f, i / 48.0f);
    }
    AddTone(ctx, note, ctx.recipe.pan);
}

void Impact(InstrumentContext& ctx, const NoteEvent& note) {
    const float decay = Param(ctx.recipe.decay, 1.0f);
    const int n = static_cast<int>(decay * 1.5f * ctx.sampleRate);
    ctx.scratch.assign(n, 0.0f);
    OnePoleFilter lp(1200.0f, ctx.sampleRate);
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        // The thump drops from 120 Hz towards 40 Hz with a time constant of 80 ms, independent of
        // the decay.
        phase += (40.0f + 80.0f * std::exp(-t / 0.08f)) / ctx.sampleRate;
        // Needed here, as the boom is not gone when the buffer ends: at 1.5 decays it is still at
        // exp(-3.75), about 0.024 of its level, and would stop with a click.
        const float tail = std::min(1.0f, static_cast<float>(n - i) / 1024.0f);
        // The boom lasts with the recipe's decay, while the noise burst always fades with a 0.15 s
        // constant, so a longer impact gets a longer boom but not a longer splash.
        ctx.scratch[i] = (std::sin(TwoPi * phase) * std::exp(-t / (decay * 0.4f)) +
                          lp.LowPass(ctx.rng.Bipolar()) * std::exp(-t / 0.15f)) *
                         std::min(1.0f, i / 24.0f) * tail;
    }
    AddTone(ctx, note, ctx.recipe.pan);
}

void Vinyl(InstrumentContext& ctx, const NoteEvent& note) {
    // Two takes of unrelated noise, one each side: wide, and nothing cancels in mono.
    for (const float side : {-NoiseWidth, NoiseWidth}) {
        OnePoleFilter hiss(3000.0f, ctx.sampleRate);
        OnePoleFilter crackle(5000.0f, ctx.sampleRate);
        RenderEnveloped(ctx, note.gateSeconds, 0.3f, 1.0f, 1.0f, 0.3f, [&](int) {
            // A chance of 0.0008 per sample makes about 38 pops a second on each side at 48000 Hz.
            // The pop's size is drawn only when one occurs, so pops also shift the noise that
            // follows.
            const float pop = ctx.rng.Unit() < 0.0008f ? ctx.rng.Bipolar() * 4.0f : 0.0f;
            // High-passing a pop of one sample leaves a sharp click with a short tail of the
            // opposite sign.
            return hiss.LowPass(ctx.rng.Bipolar()) * 0.15f + crackle.HighPass(pop);
        });
        AddTone(ctx, note, ctx.recipe.pan + side, HalfPower);
    }
}

void ReverseCymbal(InstrumentContext& ctx, const NoteEvent& note) {
    // Two takes of unrelated noise, one each side: wide, and nothing cancels in mono.
    for (const float side : {-NoiseWidth, NoiseWidth}) {
        StateVariableFilter hp(5000.0f, 0.8f, ctx.sampleRate);
        const float gateSamples = note.gateSeconds * ctx.sampleRate;
        RenderEnveloped(ctx, note.gateSeconds, 0.01f, 1.0f, 1.0f, 0.02f, [&](int i) {
            const float t = std::min(1.0f, i / gateSamples);
            // The cubed ramp stays low for long and then rushes up: halfway it is at 0.125, about
            // -18 dB. The 20 ms release then cuts it off.
            return hp.Process(ctx.rng.Bipolar()).high * t * t * t;
        });
        AddTone(ctx, note, ctx.recipe.pan + side, HalfPower);
    }
}

// An unknown name gives Aah: ParseVowel leaves the preset value alone on a miss, so its result
// need not be checked.
FormantVoice::Vowel VowelOf(std::string_view name) {
    FormantVoice::Vowel vowel = FormantVoice::Vowel::Aah;
    FormantVoice::ParseVowel(std::string(name), vowel);
    return vowel;
}

// Common path of all the voices: the caller passes a preset, and the recipe's values take
// precedence where given. Every tone is sung voicesPerTone times, and each take is rendered and
// mixed before the next one.
void Sing(InstrumentContext& ctx, const NoteEvent& note, FormantVoice::Settings settings,
          int voicesPerTone, float width) {
    const SoundRecipe& r = ctx.recipe;
    settings.attack = Param(r.attack, settings.attack);
    settings.release = Param(r.release, settings.release);
    // A negative brightness means none was given and keeps the preset's breath. Otherwise 0..1
    // maps to 0..0.4, so even full brightness leaves most of the source to the buzz.
    if (r.brightness >= 0.0f) {
        settings.breath = r.brightness * 0.4f;
    }
    const std::size_t total = note.frequencies.size() * voicesPerTone;
    for (std::size_t t = 0; t < note.frequencies.size(); ++t) {
        for (int v = 0; v < voicesPerTone; ++v) {
            // Two voices land at -6 and +6 cents. The formula is centred for two, the highest
            // count used below; more voices would need another centre.
            const float detune = voicesPerTone > 1 ? (v - 0.5f) * 12.0f : 0.0f;
            // ctx.voice carries its random state from call to call, so two takes of one tone get
            // their own phases, breath and drift.
            ctx.voice.Render(note.frequencies[t] * Cents(detune), note.gateSeconds, settings,
                             ctx.scratch);
            // Numbers the takes across all tones: two tones with two voices and a width of 0.8 sit
            // at about -0.4, -0.13, 0.13 and 0.4. The gain of 0.707 for two voices keeps the power
            // of one.
            AddTone(ctx, note, Spread(ctx, t * voicesPerTone + v, total, width),
                    1.0f / std::sqrt(static_cast<float>(voicesPerTone)));
        }
    }
}

void Voice(InstrumentContext& ctx, const NoteEvent& note) {
    FormantVoice::Settings s;
    s.vowel = s.glideTo = VowelOf(note.vowel);
    Sing(ctx, note, s, 1, 0.3f);
}

// Two detuned takes per tone, spread widely, with a slow attack and a shallower vibrato than the
// default, so that they blend instead of standing out singly.
void Choir(InstrumentContext& ctx, const NoteEvent& note) {
    FormantVoice::Settings s;
    s.vowel = s.glideTo = VowelOf(note.vowel);
    s.attack = 0.25f;
    s.release = 0.5f;
    s.vibratoCents = 18.0f;
    s.breath = 0.12f;
    Sing(ctx, note, s, 2, 0.8f);
}

void Hum(InstrumentContext& ctx, const NoteEvent& note) {
    FormantVoice::Settings s;
    // A hum ignores the note's vowel.
    s.vowel = s.glideTo = FormantVoice::Vowel::Mm;
    s.vibratoCents = 10.0f;
    s.breath = 0.04f;
    s.attack = 0.08f;
    Sing(ctx, note, s, 1, 0.3f);
}

void Chant(InstrumentContext& ctx, const NoteEvent& note) {
    FormantVoice::Settings s;
    // "aah" turns into "oh" here, even when the note asks for it by name; the other vowels pass
    // through.
    s.vowel = s.glideTo = VowelOf(note.vowel == "aah" ? "oh" : note.vowel);
    // Fixed instead of following the pitch, so high notes keep the resonances of a large voice.
    s.voiceRegister = FormantVoice::Register::Bass;
    s.vibratoCents = 6.0f;
    s.attack = 0.05f;
    s.release = 0.15f;
    Sing(ctx, note, s, 2, 0.3f);
}

void Falsetto(InstrumentContext& ctx, const NoteEvent& note) {
    FormantVoice::Settings s;
    s.vowel = s.glideTo = VowelOf(note.vowel == "aah" ? "ooh" : note.vowel);
    // Low notes get the soprano formants too, where Auto would have chosen a larger voice.
    s.voiceRegister = FormantVoice::Register::Soprano;
    s.vibratoCents = 32.0f;
    s.vibratoRate = 5.6f;
    s.breath = 0.22f;
    s.attack = 0.09f;
    s.release = 0.25f;
    Sing(ctx, note, s, 1, 0.3f);
}

// Edges of a few milliseconds suit very short gates. Vibrato is off, as it would only have begun
// to fade in during the first quarter of a second.
void Chop(InstrumentContext& ctx, const NoteEvent& note) {
    FormantVoice::Settings s;
    s.vowel = VowelOf(note.vowel);
    s.glideTo = s.vowel;
    s.attack = 0.004f;
    s.release = 0.03f;
    s.vibratoCents = 0.0f;
    s.breath = 0.05f;
    Sing(ctx, note, s, 1, 0.3f);
}

void Shout(InstrumentContext& ctx, const NoteEvent& note) {
    FormantVoice::Settings s;
    // The shout opens on Eh and glides to the note's vowel while the pitch falls by 350 cents.
    // Both movements are timed by the gate, so a shorter shout moves faster.
    s.vowel = FormantVoice::Vowel::Eh;
    s.glideTo = VowelOf(note.vowel);
    s.attack = 0.01f;
    s.release = 0.08f;
    s.breath = 0.3f;
    s.vibratoCents = 0.0f;
    s.pitchDropCents = 350.0f;
    Sing(ctx, note, s, 1, 0.3f);
}

// The array size is written out and has to change along with the entries. Single drums are Tonal
// as well: the kind tells how hit symbols are read, not whether a sound has a pitch.
constexpr std::array<InstrumentInfo, 46> Instruments{{
    {"kick", InstrumentKind::Tonal, false, false, drums::Kick},
    {"snare", InstrumentKind::Tonal, false, false, drums::Snare},
    {"clap", InstrumentKind::Tonal, false, false, drums::Clap},
    {"hat", InstrumentKind::Tonal, false, false, drums::Hat},
    {"openhat", InstrumentKind::Tonal, false, false, drums::OpenHat},
    {"tom", InstrumentKind::Tonal, false, false, drums::Tom},
    {"shaker", InstrumentKind::Tonal, false, false, drums::Shaker},
    {"rim", InstrumentKind::Tonal, false, false, drums::Rim},
    {"conga", InstrumentKind::Tonal, false, false, drums::Conga},
    {"cowbell", InstrumentKind::Tonal, false, false, drums::Cowbell},
    {"kit", InstrumentKind::Kit, false, false, drums::Kit},
    {"beatbox", InstrumentKind::Beatbox, false, false, drums::Beatbox},
    {"bass", InstrumentKind::Tonal, false, true, Bass},
    {"subbass", InstrumentKind::Tonal, false, true, SubBass},
    {"pluck", InstrumentKind::Tonal, true, true, Pluck},
    {"arp", InstrumentKind::Tonal, false, true, Arp},
    {"lead", InstrumentKind::Tonal, false, true, Lead},
    {"pad", InstrumentKind::Tonal, true, true, Pad},
    {"keys", InstrumentKind::Tonal, true, true, Keys},
    {"bell", InstrumentKind::Tonal, true, true, Bell},
    {"mallet", InstrumentKind::Tonal, true, true, Mallet},
    {"glass", InstrumentKind::Tonal, true, true, Glass},
    {"reed", InstrumentKind::Tonal, true, true, Reed},
    {"brass", InstrumentKind::Tonal, true, true, Brass},
    {"organ", InstrumentKind::Tonal, true, true, Organ},
    {"riser", InstrumentKind::Tonal, false, true, Riser},
    {"downsweep", InstrumentKind::Tonal, false, false, Downsweep},
    {"wind", InstrumentKind::Tonal, false, false, Wind},
    {"scratch", InstrumentKind::Tonal, false, true, Scratch},
    {"stab", InstrumentKind::Tonal, true, true, Stab},
    {"zap", InstrumentKind::Tonal, false, true, Zap},
    {"impact", InstrumentKind::Tonal, false, false, Impact},
    {"vinyl", InstrumentKind::Tonal, false, false, Vinyl},
    {"reversecymbal", InstrumentKind::Tonal, false, false, ReverseCymbal},
    {"voice", InstrumentKind::Tonal, true, true, Voice},
    {"choir", InstrumentKind::Tonal, true, true, Choir},
    {"hum", InstrumentKind::Tonal, true, true, Hum},
    {"chant", InstrumentKind::Tonal, true, true, Chant},
    {"falsetto", InstrumentKind::Tonal, true, true, Falsetto},
    {"chop", InstrumentKind::Tonal, false, true, Chop},
    {"shout", InstrumentKind::Tonal, false, true, Shout},
    // The DJ remixes' own kit and sweeps.
    {"clubkit", InstrumentKind::Kit, false, false, club::Kit},
    {"noiseup", InstrumentKind::Tonal, false, false, sweeps::NoiseUp},
    {"noisedown", InstrumentKind::Tonal, false, false, sweeps::NoiseDown},
    {"subdrop", InstrumentKind::Tonal, false, true, sweeps::SubDrop},
    {"reversecrash", InstrumentKind::Tonal, false, false, sweeps::ReverseCrash},
}};

}  // namespace

// Exact, case-sensitive search from the top, so the first of two equal names would win. Returns
// nullptr for an unknown name; otherwise the pointer leads into the constant table and stays valid
// for the whole run.
const InstrumentInfo* FindInstrument(std::string_view name) {
    for (const InstrumentInfo& info : Instruments) {
        if (name == info.name) {
            return &info;
        }
    }
    return nullptr;
}

// A view of the constant table in its own order, with nothing copied.
std::span<const InstrumentInfo> AllInstruments() {
    return Instruments;
}

bool IsHitSymbol(const InstrumentInfo& instrument, char symbol) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char can
    // hold.
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(symbol)));
    switch (instrument.kind) {
        case InstrumentKind::Tonal:
            // Tests the character as written and not its lower-case form, so a capital O is not a
            // hit.
            return symbol == 'x' || symbol == 'X' || symbol == 'o';
        case InstrumentKind::Kit:
            // Each letter stands for a drum and may come in either case; the case only sets the
            // loudness in HitVelocity.
            return std::strchr("kschlmorpgb", lower) != nullptr;
        case InstrumentKind::Beatbox:
            return std::strchr("btkph", lower) != nullptr;
    }
    return false;
}

// Does not check the symbol: anything unknown gets the normal level of its kind, so IsHitSymbol
// has to be asked first.
float HitVelocity(const InstrumentInfo& instrument, char symbol) {
    if (instrument.kind == InstrumentKind::Tonal) {
        // Accent, soft hit and normal hit: X gives 1.0, o gives 0.45 and x gives 0.8.
        return symbol == 'X' ? 1.0f : symbol == 'o' ? 0.45f : 0.8f;
    }
    // For kits and beatbox the letter already names the sound, so the accent is carried by its
    // case: K gives 1.0 and k gives 0.75.
    return std::isupper(static_cast<unsigned char>(symbol)) ? 1.0f : 0.75f;
}

}  // namespace content::synth
