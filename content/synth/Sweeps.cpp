/*
 * Renders four kinds of sweep, sample by sample, into the instrument context's output. The three
 * noise sweeps share one stereo renderer, which calls a per-frame function, applies pan and short
 * edge fades, and adds the result at the note's start. Their filters live for one note, while the
 * random generator belongs to the context, so the order of draws decides the samples. The falling
 * sine takes its own path through the context's scratch buffer as mono.
 */
#include "content/synth/Sweeps.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "content/synth/Filters.h"

namespace content::synth::sweeps {

namespace {

constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

// Interleaved stereo of `frames` frames; each frame asks `source` for its left and right.
template <typename Source>
void RenderStereo(InstrumentContext& ctx, const NoteEvent& note, int frames, Source&& source) {
    std::vector<float> stereo(static_cast<std::size_t>(frames) * 2, 0.0f);
    const float pan = ctx.recipe.pan;
    // Pan only turns the far side down: 0 leaves both at 1, and 0.5 gives left 0.5 and right 1.
    const float left = std::min(1.0f, 1.0f - pan);
    const float right = std::min(1.0f, 1.0f + pan);
    for (int i = 0; i < frames; ++i) {
        float l = 0.0f, r = 0.0f;
        source(i, l, r);
        // A few milliseconds in and out: the sweep starts and stops without a click.
        const float edge = std::min({1.0f, i / 96.0f, static_cast<float>(frames - 1 - i) / 96.0f});
        stereo[static_cast<std::size_t>(i) * 2] = l * left * edge;
        stereo[static_cast<std::size_t>(i) * 2 + 1] = r * right * edge;
    }
    ctx.out.AddStereo(note.startFrame, stereo, note.velocity);
}

}  // namespace

void NoiseUp(InstrumentContext& ctx, const NoteEvent& note) {
    const SoundRecipe& r = ctx.recipe;
    const float gate = note.gateSeconds * ctx.sampleRate;
    // The release is added after the gate. There t stays at 1, so the tail holds the final cutoff
    // and level until the edge fade ends it.
    const int frames = static_cast<int>(gate + Param(r.release, 0.02f) * ctx.sampleRate);
    const float top = r.cutoff > 0.0f ? r.cutoff : 9000.0f;
    StateVariableFilter a, b;
    RenderStereo(ctx, note, frames, [&](int i, float& l, float& rr) {
        const float t = std::min(1.0f, i / gate);
        if (i % 16 == 0) {
            // The climb is even in pitch rather than in Hz, and the 1.4 power holds it back early:
            // with a top of 9000 Hz, halfway through the gate the cutoff is only about 850 Hz. It
            // is set once per 16 frames to spare the power functions.
            const float cutoff = 200.0f * std::pow(top / 200.0f, std::pow(t, 1.4f));
            a.Set(cutoff, 1.5f + 4.5f * t, ctx.sampleRate);
            b.Set(cutoff * 1.03f, 1.5f + 4.5f * t, ctx.sampleRate);
        }
        const float level = 0.15f + 0.85f * t * t;
        // Left draws before right in each frame; swapping or skipping a draw changes all the noise
        // that follows from this generator.
        l = a.Process(ctx.rng.Bipolar()).band * level;
        rr = b.Process(ctx.rng.Bipolar()).band * level;
    });
}

void NoiseDown(InstrumentContext& ctx, const NoteEvent& note) {
    const SoundRecipe& r = ctx.recipe;
    const float gate = note.gateSeconds * ctx.sampleRate;
    const int frames = static_cast<int>(gate + Param(r.release, 0.1f) * ctx.sampleRate);
    const float top = r.cutoff > 0.0f ? r.cutoff : 10000.0f;
    StateVariableFilter a, b;
    RenderStereo(ctx, note, frames, [&](int i, float& l, float& rr) {
        const float t = std::min(1.0f, i / gate);
        if (i % 16 == 0) {
            // The square root makes the fall quick at first: from 10000 Hz, a quarter of the way
            // through the gate is already about 1225 Hz, half of the way to 150 Hz in pitch.
            const float cutoff = top * std::pow(150.0f / top, std::sqrt(t));
            a.Set(cutoff, 2.5f, ctx.sampleRate);
            b.Set(cutoff * 0.97f, 2.5f, ctx.sampleRate);
        }
        // Falls from 1 to about 0.03 at the end of the gate, not to zero; the edge fade takes away
        // the rest.
        const float level = std::pow(1.0f - 0.9f * t, 1.5f);
        l = a.Process(ctx.rng.Bipolar()).band * level;
        rr = b.Process(ctx.rng.Bipolar()).band * level;
    });
}

void SubDrop(InstrumentContext& ctx, const NoteEvent& note) {
    const SoundRecipe& r = ctx.recipe;
    const float from = note.frequencies.empty() ? 110.0f : note.frequencies[0];
    const float decay = Param(r.decay, 0.8f);
    // The length comes from the decay alone; the note's gate plays no part here.
    const int n = static_cast<int>(decay * 1.5f * ctx.sampleRate);
    ctx.scratch.assign(static_cast<std::size_t>(n), 0.0f);
    const float drive = 1.0f + 3.0f * Param(r.brightness, 0.5f);
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        // Two octaves down over the decay, the last of it slowly.
        phase += from * std::exp2(-2.0f * (1.0f - std::exp(-t / (decay * 0.45f)))) / ctx.sampleRate;
        // Keeping the phase within one turn preserves float precision. The harmonics are whole
        // multiples of it, so the wrap makes no jump in them.
        phase -= std::floor(phase);
        // At 1.5 decays the exponential still stands near 0.065, so the last 1024 frames are faded
        // by hand to end without a step.
        const float env = std::exp(-t / (decay * 0.55f)) * std::min(1.0f, i / 48.0f) *
                          std::min(1.0f, static_cast<float>(n - 1 - i) / 1024.0f);
        // Its harmonics up to the sixth fall with it: what a phone speaker hears of the drop.
        const float x = TwoPi * phase;
        const float harmonics = 0.5f * std::sin(2.0f * x) + 0.35f * std::sin(3.0f * x) +
                                0.25f * std::sin(4.0f * x) + 0.15f * std::sin(6.0f * x);
        ctx.scratch[static_cast<std::size_t>(i)] =
            (std::tanh(drive * std::sin(x)) / std::tanh(drive) + harmonics) * env;
    }
    ctx.out.AddMono(note.startFrame, ctx.scratch, note.velocity, r.pan);
}

void ReverseCrash(InstrumentContext& ctx, const NoteEvent& note) {
    const float gate = note.gateSeconds * ctx.sampleRate;
    // The 48 extra frames are half of the renderer's 96-frame fade-out, so the fade is centred on
    // the end of the gate.
    const int frames = static_cast<int>(gate) + 48;
    const float bright = Param(ctx.recipe.brightness, 0.5f);
    StateVariableFilter a(4500.0f + 2000.0f * bright, 0.8f, ctx.sampleRate);
    StateVariableFilter b(4600.0f + 2000.0f * bright, 0.8f, ctx.sampleRate);
    RenderStereo(ctx, note, frames, [&](int i, float& l, float& r) {
        const float t = std::min(1.0f, i / gate);
        const float s = static_cast<float>(i) / ctx.sampleRate;
        const float ring = 0.2f * (std::sin(TwoPi * 3310.0f * s) + std::sin(TwoPi * 5120.0f * s));
        // The cube keeps most of the swell for the end: halfway through the gate the level is only
        // 0.125.
        const float level = t * t * t;
        l = (a.Process(ctx.rng.Bipolar()).high + ring) * level;
        r = (b.Process(ctx.rng.Bipolar()).high + ring) * level;
    });
}

}  // namespace content::synth::sweeps
