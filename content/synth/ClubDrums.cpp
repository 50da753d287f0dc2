#include "content/synth/ClubDrums.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

#include "content/synth/Filters.h"

// Club drums differ from the stage kit on purpose: the kick is longer and tuned lower with a
// sharp click, hats are plain banded noise (no metallic squares), the clap has four bursts and
// a room, the percussion is short sine blips. A DJ remix then never sounds like its twin's kit.

namespace content::synth::club {

namespace {

constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;
// The kick's partials and knock, against a body of 0.9 (see RenderKick).
constexpr float KickFifthPartial = 1.6f;
constexpr float KickSeventhPartial = 0.8f;
constexpr float KickKnockHz = 3200.0f;
constexpr float KickKnock = 3.0f;
constexpr float KickCeiling = 1.3f;
constexpr float TomRing = 2.2f;
constexpr float TomCeiling = 1.2f;
// The hands' ring (about 3-6 kHz) against the slap: the clap's presence.
constexpr float HandsRing = 1.0f;
// How far either take of a clap sits from its pan, and each take's share of the power.
constexpr float HandsSpread = 0.45f;
constexpr float HalfPower = 0.70710678f;
// A tom's stick (when the recipe asks for it): a crack of noise around 3 kHz, a take each side.
constexpr float StickHz = 3100.0f;
constexpr float StickLevel = 4.0f;
// A hat's or a shaker's centre against the recipe's cutoff, when it gives one.
constexpr float UnderTop = 0.7f;

int Samples(const InstrumentContext& ctx, float seconds) {
    return static_cast<int>(seconds * ctx.sampleRate);
}

// Softens the first samples and ends the hit on exact silence.
void Edges(std::vector<float>& s) {
    const int n = static_cast<int>(s.size());
    for (int i = 0; i < std::min(n, 16); ++i) {
        s[i] *= static_cast<float>(i + 1) / 16.0f;
    }
    for (int i = 0; i < std::min(n, 256); ++i) {
        s[n - 1 - i] *= static_cast<float>(i) / 256.0f;
    }
}

// A recipe's cutoff is where the kit stops: every hit is low-passed there (24 dB per octave),
// for a kit that keeps its edge in the presence band and leaves the air to others.
void TopOff(InstrumentContext& ctx) {
    if (ctx.recipe.cutoff <= 0.0f) {
        return;
    }
    StateVariableFilter first(ctx.recipe.cutoff, 0.7f, ctx.sampleRate);
    StateVariableFilter second(ctx.recipe.cutoff, 0.7f, ctx.sampleRate);
    for (float& s : ctx.scratch) {
        s = second.Process(first.Process(s).low).low;
    }
}

// Where a hat or a shaker is banded: its own centre, or just under the recipe's cutoff.
float NoiseCentre(const SoundRecipe& r, float own) {
    return r.cutoff > 0.0f ? r.cutoff * UnderTop : own;
}

void Emit(InstrumentContext& ctx, const NoteEvent& note, float pan, float gain = 1.0f) {
    TopOff(ctx);
    Edges(ctx.scratch);
    ctx.out.AddMono(note.startFrame, ctx.scratch, note.velocity * gain,
                    std::clamp(ctx.recipe.pan + pan, -1.0f, 1.0f));
}

// Long sub body from a high, fast sweep, hard-clipped a little, with a bright click on top.
// A phone speaker plays nothing of a 50 Hz body, so the kick also rings its fifth and seventh
// partials (odd ones, as a driven sub has, where the stage kit rings even ones) and knocks at
// 3.2 kHz; the sum is rounded off softly so the kick is no peakier than its loudness needs.
void RenderKick(InstrumentContext& ctx, float punch, float decay) {
    const int n = Samples(ctx, decay * 2.2f);
    ctx.scratch.assign(n, 0.0f);
    const float low = ctx.kickHz;
    const float drive = 1.6f + 3.0f * punch;
    StateVariableFilter click(2600.0f, 0.8f, ctx.sampleRate);
    StateVariableFilter knock(KickKnockHz, 1.4f, ctx.sampleRate);
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        const float freq = low + (240.0f + 120.0f * punch) * std::exp(-t / 0.018f) +
                           low * 0.4f * std::exp(-t / 0.09f);
        phase += freq / ctx.sampleRate;
        phase -= std::floor(phase);
        const float env = t < 0.05f ? 1.0f : std::exp(-(t - 0.05f) / decay);
        const float body = std::tanh(drive * std::sin(TwoPi * phase) * env) / std::tanh(drive);
        const float ring =
            KickFifthPartial * std::sin(TwoPi * 5.0f * phase) * std::exp(-t / (0.6f * decay)) +
            KickSeventhPartial * std::sin(TwoPi * 7.0f * phase) * std::exp(-t / (0.45f * decay));
        const float tick = click.Process(ctx.rng.Bipolar()).band * std::exp(-t / 0.004f);
        const float thud = knock.Process(ctx.rng.Bipolar()).band * std::exp(-t / 0.015f);
        const float hit = 0.9f * body + ring + tick * (0.5f + 0.4f * punch) + thud * KickKnock;
        ctx.scratch[i] = KickCeiling * std::tanh(hit / KickCeiling);
    }
}

// Four short bursts then a room tail, in two bands (the slap and the hands' ring).
void RenderClap(InstrumentContext& ctx, float decay, float tone) {
    const int n = Samples(ctx, 0.05f + decay * 3.0f);
    ctx.scratch.assign(n, 0.0f);
    StateVariableFilter slap(tone, 1.8f, ctx.sampleRate);
    StateVariableFilter ring(tone * 2.1f, 3.0f, ctx.sampleRate);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        float env = 0.0f;
        for (float burst : {0.0f, 0.008f, 0.017f, 0.027f}) {
            if (t >= burst) {
                env = std::max(env, std::exp(-(t - burst) / 0.004f));
            }
        }
        if (t > 0.03f) {
            env = std::max(env, 0.6f * std::exp(-(t - 0.03f) / decay));
        }
        const float noise = ctx.rng.Bipolar();
        ctx.scratch[i] =
            (slap.Process(noise).band * 1.4f + ring.Process(noise).band * HandsRing) * env;
    }
}

// Plain noise banded to `centre` (high-passed, then a gentle low-pass): no metallic ring.
// Nothing much above 12 kHz: up there a hat only costs headroom between samples.
void RenderNoiseHat(InstrumentContext& ctx, float centre, float decay) {
    const int n = Samples(ctx, decay * 3.5f + 0.005f);
    ctx.scratch.assign(n, 0.0f);
    StateVariableFilter hp(centre * 0.8f, 0.7f, ctx.sampleRate);
    StateVariableFilter lp(std::min(centre * 1.3f, 12000.0f), 0.7f, ctx.sampleRate);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        const float env = t < 0.001f ? t / 0.001f : std::exp(-(t - 0.001f) / decay);
        ctx.scratch[i] = lp.Process(hp.Process(ctx.rng.Bipolar()).high).low * env * 1.3f;
    }
}

// A ride: noise around 5 kHz ringing with two inharmonic sines.
void RenderRide(InstrumentContext& ctx) {
    const int n = Samples(ctx, 0.5f);
    ctx.scratch.assign(n, 0.0f);
    StateVariableFilter band(5200.0f, 1.5f, ctx.sampleRate);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        const float ping = std::sin(TwoPi * 3150.0f * t) + 0.6f * std::sin(TwoPi * 4730.0f * t);
        ctx.scratch[i] = (band.Process(ctx.rng.Bipolar()).band * 0.8f + ping * 0.15f) *
                         (0.3f * std::exp(-t / 0.01f) + 0.7f * std::exp(-t / 0.16f));
    }
}

// A sine blip falling from 1.5x its pitch, with a noise edge: ticks, toms, blocks. `ring`
// adds its octave and twelfth, dying faster: a low tom a phone speaker can still play.
void RenderBlip(InstrumentContext& ctx, float freq, float decay, float noise, float ring = 0.0f) {
    const int n = Samples(ctx, decay * 4.0f);
    ctx.scratch.assign(n, 0.0f);
    StateVariableFilter edge(freq * 3.0f, 1.0f, ctx.sampleRate);
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        phase += freq * (1.0f + 0.5f * std::exp(-t / 0.006f)) / ctx.sampleRate;
        phase -= std::floor(phase);
        const float overtones =
            ring * (0.7f * std::sin(TwoPi * 2.0f * phase) + 0.4f * std::sin(TwoPi * 3.0f * phase)) *
            std::exp(-t / (0.7f * decay));
        // Rounded off like the kick: the overtones ride on the first swing without a spike.
        const float head = (std::sin(TwoPi * phase) + overtones) * std::exp(-t / decay);
        ctx.scratch[i] = (ring > 0.0f ? TomCeiling * std::tanh(head / TomCeiling) : head) +
                         edge.Process(ctx.rng.Bipolar()).band * noise * std::exp(-t / 0.004f);
    }
}

// A shaker grain that swells for a few milliseconds, as a shaken bead does.
void RenderGrain(InstrumentContext& ctx, float centre) {
    const int n = Samples(ctx, 0.09f);
    ctx.scratch.assign(n, 0.0f);
    StateVariableFilter band(centre, 1.6f, ctx.sampleRate);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        const float env = t < 0.015f ? t / 0.015f : std::exp(-(t - 0.015f) / 0.02f);
        ctx.scratch[i] = band.Process(ctx.rng.Bipolar()).band * env * 1.2f;
    }
}

// A clap or a snap as two takes of the hands, one each side: wide, and nothing cancels in a mono
// fold-down (the takes are unrelated noise). The knock is alike in both, so it stays in the
// middle at `knock` (the takes add up in phase, their noise by power).
void EmitHands(InstrumentContext& ctx, const NoteEvent& note, float pan, float decay, float tone,
               float knock) {
    for (const float side : {-HandsSpread, HandsSpread}) {
        RenderClap(ctx, decay, tone);
        for (std::size_t i = 0; knock > 0.0f && i < ctx.scratch.size(); ++i) {
            const float t = static_cast<float>(i) / ctx.sampleRate;
            ctx.scratch[i] +=
                knock * HalfPower * std::sin(TwoPi * 210.0f * t) * std::exp(-t / 0.03f);
        }
        Emit(ctx, note, pan + side, HalfPower);
    }
}

// The stick of a tom as two takes of unrelated noise, one each side of the tom: the crack a
// phone speaker hears, wide, and whole in a mono fold-down.
void EmitStick(InstrumentContext& ctx, const NoteEvent& note, float pan, float level) {
    for (const float side : {-HandsSpread, HandsSpread}) {
        const int n = Samples(ctx, 0.06f);
        ctx.scratch.assign(n, 0.0f);
        StateVariableFilter band(StickHz, 1.2f, ctx.sampleRate);
        StateVariableFilter lp(StickHz * 1.5f, 0.7f, ctx.sampleRate);
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / ctx.sampleRate;
            ctx.scratch[i] =
                lp.Process(band.Process(ctx.rng.Bipolar()).band).low * std::exp(-t / 0.02f);
        }
        Emit(ctx, note, pan + side, HalfPower * level * StickLevel);
    }
}

// A tom: its head, then (when the recipe gives it a brightness) its stick.
void EmitTom(InstrumentContext& ctx, const NoteEvent& note, float freq, float decay, float pan) {
    RenderBlip(ctx, freq, decay, 0.5f, TomRing);
    Emit(ctx, note, pan);
    if (ctx.recipe.brightness >= 0.0f) {
        EmitStick(ctx, note, pan, ctx.recipe.brightness);
    }
}

}  // namespace

void Kit(InstrumentContext& ctx, const NoteEvent& note) {
    const SoundRecipe& r = ctx.recipe;
    const float brightness = Param(r.brightness, 0.5f);
    switch (std::tolower(static_cast<unsigned char>(note.symbol))) {
        case 'k':
            RenderKick(ctx, r.punch, Param(r.decay, 0.3f));
            return Emit(ctx, note, 0.0f);
        case 'c':
            return EmitHands(ctx, note, 0.08f, Param(r.decay, 0.14f), 1500.0f + 600.0f * brightness,
                             0.0f);
        case 's':
            // The snap's body: a short tuned knock under the hands.
            return EmitHands(ctx, note, -0.05f, 0.06f, 2200.0f + 600.0f * brightness, 0.6f);
        case 'h':
            RenderNoiseHat(ctx, NoiseCentre(r, 7500.0f + 2000.0f * brightness),
                           Param(r.decay, 0.018f) * (note.velocity < 0.8f ? 0.7f : 1.0f));
            return Emit(ctx, note, note.hitIndex % 2 == 0 ? 0.35f : 0.25f, 0.9f);
        case 'o':
            RenderNoiseHat(ctx, NoiseCentre(r, 6500.0f + 2000.0f * brightness),
                           Param(r.decay, 0.12f));
            return Emit(ctx, note, -0.3f, 0.8f);
        case 'r':
            RenderRide(ctx);
            return Emit(ctx, note, 0.4f, 0.6f);
        case 'p':
            RenderBlip(ctx, 1250.0f, 0.012f, 0.5f);
            return Emit(ctx, note, -0.4f, 0.8f);
        case 'g':
            RenderGrain(ctx, NoiseCentre(r, 8800.0f));
            return Emit(ctx, note, 0.45f, 0.8f);
        // Toms a twelfth and an octave and a fifth above the kick: in key with it.
        case 'l':
            return EmitTom(ctx, note, 3.0f * ctx.kickHz, 0.09f, -0.35f);
        case 'm':
            return EmitTom(ctx, note, 4.5f * ctx.kickHz, 0.07f, 0.35f);
        case 'b':
            RenderBlip(ctx, 1900.0f, 0.02f, 0.2f);
            return Emit(ctx, note, 0.3f, 0.8f);
        default:
            return;
    }
}

}  // namespace content::synth::club
