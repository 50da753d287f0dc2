#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

#include "content/synth/Filters.h"
#include "content/synth/Instruments.h"
#include "content/synth/Oscillator.h"

// The drum kit and the beatboxer: every hit is rendered from scratch (sines with pitch
// envelopes, filtered noise, metallic square clusters), so each sound has its own seeded grain.

namespace content::synth::drums {

namespace {

constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float KickFifthUp = 0.85f;
constexpr float KickOctavesUp = 0.35f;
constexpr float KickBeater = 3.0f;
constexpr float KickCeiling = 1.6f;
constexpr float ClapSpread = 0.45f;
constexpr float SnareSpread = 0.3f;
// Each of a snare's two takes carries this much of the wires, so together they keep the
// balance of shell and wires of a single take.
constexpr float SnareWiresPerTake = 1.41421356f;

int Samples(const InstrumentContext& ctx, float seconds) {
    return static_cast<int>(seconds * ctx.sampleRate);
}

// Ends every hit on exact silence and softens the very first samples.
void Edges(std::vector<float>& s) {
    const int n = static_cast<int>(s.size());
    for (int i = 0; i < std::min(n, 24); ++i) {
        s[i] *= static_cast<float>(i + 1) / 24.0f;
    }
    for (int i = 0; i < std::min(n, 256); ++i) {
        s[n - 1 - i] *= static_cast<float>(i) / 256.0f;
    }
}

void Emit(InstrumentContext& ctx, const NoteEvent& note, float panOffset = 0.0f) {
    Edges(ctx.scratch);
    ctx.out.AddMono(note.startFrame, ctx.scratch, note.velocity, ctx.recipe.pan + panOffset);
}

// A pan offset of `width` for a percussion hit, away from the centre on the side the recipe
// already pans to (or on `width`'s own side for a centred recipe): the kit spreads out.
float Side(const InstrumentContext& ctx, float width) {
    if (ctx.recipe.pan == 0.0f) {
        return width;
    }
    return ctx.recipe.pan > 0.0f ? std::fabs(width) : -std::fabs(width);
}

// Pitch of the hit: its note if the recipe gives notes, otherwise the drum's own.
float Pitch(const NoteEvent& note, float fallback) {
    return note.frequencies.empty() ? fallback : note.frequencies[0];
}

void RenderKick(InstrumentContext& ctx, float punch, float decay, float lowHz) {
    const int n = Samples(ctx, decay * 1.6f);
    ctx.scratch.assign(n, 0.0f);
    float phase = 0.0f;
    const float sweep = 110.0f + 90.0f * punch;
    const float drive = 1.0f + 2.5f * punch;
    OnePoleFilter clickTone(3000.0f, ctx.sampleRate);
    // The beater on the skin: a short knock around 2.5 kHz.
    StateVariableFilter beater(2500.0f, 1.2f, ctx.sampleRate);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        const float freq = lowHz + sweep * std::exp(-t / (0.03f - 0.008f * punch));
        phase += freq / ctx.sampleRate;
        float body = std::sin(TwoPi * phase) * std::exp(-t / decay);
        body = std::tanh(drive * body) / std::tanh(drive);
        // The shell rings two octaves and a fifth and three octaves above the note: a phone
        // speaker that cannot play 50 Hz still hears the kick's pitch and its knock.
        const float shell =
            KickFifthUp * std::sin(TwoPi * 6.0f * phase) * std::exp(-t / (0.36f * decay)) +
            KickOctavesUp * std::sin(TwoPi * 8.0f * phase) * std::exp(-t / (0.23f * decay));
        const float click = clickTone.HighPass(ctx.rng.Bipolar()) * std::exp(-t / 0.0025f);
        const float thwack = beater.Process(ctx.rng.Bipolar()).band * std::exp(-t / 0.02f);
        // Rounded off together: the shell and the beater ride on the thump's first swing,
        // and a kick no peakier than its loudness needs leaves the stage its headroom.
        const float hit = body + shell + click * (0.25f + 0.35f * punch) + thwack * KickBeater;
        ctx.scratch[i] = KickCeiling * std::tanh(hit / KickCeiling);
    }
}

void RenderSnare(InstrumentContext& ctx, float punch, float decay, float wires = 1.0f) {
    const int n = Samples(ctx, decay * 2.2f);
    ctx.scratch.assign(n, 0.0f);
    // The rattle of the wires as a band around 4 kHz, not white noise up to the top.
    StateVariableFilter band(4200.0f, 0.7f, ctx.sampleRate);
    float p1 = 0.0f, p2 = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        p1 += (180.0f + 60.0f * std::exp(-t / 0.01f)) / ctx.sampleRate;
        p2 += 330.0f / ctx.sampleRate;
        const float body = (0.6f * std::sin(TwoPi * p1) * std::exp(-t / 0.05f) +
                            0.3f * std::sin(TwoPi * p2) * std::exp(-t / 0.035f));
        const float noise =
            band.Process(ctx.rng.Bipolar()).band * 1.4f * wires * std::exp(-t / decay);
        ctx.scratch[i] = std::tanh((body * (1.0f + punch) + noise * 0.9f) * (1.0f + punch));
    }
}

void RenderClap(InstrumentContext& ctx, float decay) {
    const int n = Samples(ctx, 0.04f + decay * 2.0f);
    ctx.scratch.assign(n, 0.0f);
    // Wider and higher than a single hand: the smack of several claps sits at 1-4 kHz.
    StateVariableFilter band(1700.0f, 0.9f, ctx.sampleRate);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        float env = 0.0f;
        for (float burst : {0.0f, 0.011f, 0.022f}) {
            if (t >= burst) {
                env = std::max(env, std::exp(-(t - burst) / 0.0055f));
            }
        }
        if (t > 0.03f) {
            env = std::max(env, 0.7f * std::exp(-(t - 0.03f) / decay));
        }
        ctx.scratch[i] = band.Process(ctx.rng.Bipolar()).band * env * 1.6f;
    }
}

void RenderHat(InstrumentContext& ctx, float decay, float brightness) {
    const int n = Samples(ctx, decay * 3.0f + 0.01f);
    ctx.scratch.assign(n, 0.0f);
    // Six detuned squares: the metallic ring of a cymbal without a sample.
    static constexpr std::array<float, 6> Metal{205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
    std::array<float, 6> phases{};
    StateVariableFilter hp(4500.0f + 3000.0f * brightness, 0.9f, ctx.sampleRate);
    // Banded to about 5-12 kHz: a hat's sizzle and body live there, and the air above only
    // costs headroom between samples.
    StateVariableFilter lp1(11000.0f + 2000.0f * brightness, 0.54f, ctx.sampleRate);
    StateVariableFilter lp2(11000.0f + 2000.0f * brightness, 1.31f, ctx.sampleRate);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        float metal = 0.0f;
        for (std::size_t k = 0; k < Metal.size(); ++k) {
            phases[k] += Metal[k] * 1.72f / ctx.sampleRate;
            phases[k] -= std::floor(phases[k]);
            metal += phases[k] < 0.5f ? 1.0f : -1.0f;
        }
        const float source = metal * 0.08f + ctx.rng.Bipolar() * 0.6f;
        const float banded = lp2.Process(lp1.Process(hp.Process(source).high).low).low;
        ctx.scratch[i] = banded * std::exp(-t / decay);
    }
}

void RenderTom(InstrumentContext& ctx, float freq, float decay) {
    const int n = Samples(ctx, decay * 2.0f);
    ctx.scratch.assign(n, 0.0f);
    float phase = 0.0f;
    OnePoleFilter lp(2000.0f, ctx.sampleRate);
    StateVariableFilter stick(3000.0f, 1.0f, ctx.sampleRate);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        phase += freq * (1.0f + 0.5f * std::exp(-t / 0.035f)) / ctx.sampleRate;
        // Driven, with a louder stick: the overtones carry a low tom on small speakers.
        const float skin = std::tanh(3.0f * std::sin(TwoPi * phase)) / std::tanh(3.0f);
        // Higher modes of the head (about 2.3 and 3.5 times the note) ring shorter than the note.
        const float modes = 0.5f * std::sin(TwoPi * 2.3f * phase) * std::exp(-t / (0.5f * decay)) +
                            0.4f * std::sin(TwoPi * 3.5f * phase) * std::exp(-t / (0.3f * decay));
        ctx.scratch[i] = skin * std::exp(-t / decay) + modes +
                         lp.LowPass(ctx.rng.Bipolar()) * 0.4f * std::exp(-t / 0.03f) +
                         stick.Process(ctx.rng.Bipolar()).band * 0.8f * std::exp(-t / 0.012f);
    }
}

void RenderBandNoise(InstrumentContext& ctx, float center, float q, float attack, float decay,
                     float gain) {
    const int n = Samples(ctx, attack + decay * 3.0f);
    ctx.scratch.assign(n, 0.0f);
    StateVariableFilter band(center, q, ctx.sampleRate);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        const float env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
        ctx.scratch[i] = band.Process(ctx.rng.Bipolar()).band * env * gain;
    }
}

void RenderRim(InstrumentContext& ctx) {
    const int n = Samples(ctx, 0.09f);
    ctx.scratch.assign(n, 0.0f);
    StateVariableFilter band(3200.0f, 2.0f, ctx.sampleRate);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        // The wooden body rings a little after the crack: more rim for the same peak.
        ctx.scratch[i] = std::sin(TwoPi * 1700.0f * t) * std::exp(-t / 0.014f) * 0.6f +
                         std::sin(TwoPi * 820.0f * t) * std::exp(-t / 0.022f) * 0.35f +
                         band.Process(ctx.rng.Bipolar()).band * std::exp(-t / 0.008f);
    }
}

void RenderConga(InstrumentContext& ctx, float freq) {
    const int n = Samples(ctx, 0.4f);
    ctx.scratch.assign(n, 0.0f);
    float phase = 0.0f;
    StateVariableFilter band(2500.0f, 1.0f, ctx.sampleRate);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        phase += freq * (1.0f + 0.3f * std::exp(-t / 0.015f)) / ctx.sampleRate;
        // The open tone's overtone and a longer slap: a hand drum, not a sine.
        const float tone = std::sin(TwoPi * phase) * std::exp(-t / 0.12f) +
                           0.45f * std::sin(TwoPi * 2.1f * phase) * std::exp(-t / 0.05f);
        ctx.scratch[i] = std::tanh(1.5f * tone) / std::tanh(1.5f) +
                         band.Process(ctx.rng.Bipolar()).band * std::exp(-t / 0.012f) * 0.8f;
    }
}

void RenderCowbell(InstrumentContext& ctx) {
    const int n = Samples(ctx, 0.35f);
    ctx.scratch.assign(n, 0.0f);
    Oscillator a(Oscillator::Shape::Pulse, ctx.sampleRate);
    Oscillator b(Oscillator::Shape::Pulse, ctx.sampleRate);
    StateVariableFilter band(2000.0f, 1.5f, ctx.sampleRate);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        const float env = 0.4f * std::exp(-t / 0.015f) + 0.6f * std::exp(-t / 0.09f);
        ctx.scratch[i] = band.Process(a.Next(540.0f) + b.Next(800.0f)).band * env;
    }
}

}  // namespace

void Kick(InstrumentContext& ctx, const NoteEvent& note) {
    RenderKick(ctx, ctx.recipe.punch, Param(ctx.recipe.decay, 0.22f), Pitch(note, ctx.kickHz));
    Emit(ctx, note);
}

void Snare(InstrumentContext& ctx, const NoteEvent& note) {
    // Two takes of the wires, one each side; the shell is alike in both, so it stays in the
    // middle (at its level: the takes add up in phase, the wires' unrelated noise by power).
    for (const float side : {-SnareSpread, SnareSpread}) {
        RenderSnare(ctx, ctx.recipe.punch, Param(ctx.recipe.decay, 0.09f), SnareWiresPerTake);
        Edges(ctx.scratch);
        ctx.out.AddMono(note.startFrame, ctx.scratch, note.velocity * 0.5f, ctx.recipe.pan + side);
    }
}

void Clap(InstrumentContext& ctx, const NoteEvent& note) {
    // Two hands' worth of noise, one each side: a wide clap that still folds down to mono (the
    // two are unrelated noise, so nothing cancels).
    for (const float side : {-ClapSpread, ClapSpread}) {
        RenderClap(ctx, Param(ctx.recipe.decay, 0.11f));
        Edges(ctx.scratch);
        ctx.out.AddMono(note.startFrame, ctx.scratch, note.velocity * 0.7071f,
                        ctx.recipe.pan + side);
    }
}

void Hat(InstrumentContext& ctx, const NoteEvent& note) {
    const float decay = Param(ctx.recipe.decay, 0.025f) * (note.velocity < 0.6f ? 0.6f : 1.0f);
    RenderHat(ctx, decay, Param(ctx.recipe.brightness, 0.5f));
    Emit(ctx, note, Side(ctx, -0.4f) + (note.hitIndex % 2 == 0 ? -0.15f : 0.15f));
}

void OpenHat(InstrumentContext& ctx, const NoteEvent& note) {
    RenderHat(ctx, Param(ctx.recipe.decay, 0.16f), Param(ctx.recipe.brightness, 0.4f));
    Emit(ctx, note, Side(ctx, -0.4f));
}

void Tom(InstrumentContext& ctx, const NoteEvent& note) {
    RenderTom(ctx, Pitch(note, 120.0f), Param(ctx.recipe.decay, 0.22f));
    Emit(ctx, note);
}

void Shaker(InstrumentContext& ctx, const NoteEvent& note) {
    RenderBandNoise(ctx, 5500.0f, 0.9f, 0.012f, Param(ctx.recipe.decay, 0.04f), 1.0f);
    Emit(ctx, note, Side(ctx, 0.45f));
}

void Rim(InstrumentContext& ctx, const NoteEvent& note) {
    RenderRim(ctx);
    Emit(ctx, note, Side(ctx, 0.35f));
}

void Conga(InstrumentContext& ctx, const NoteEvent& note) {
    RenderConga(ctx, Pitch(note, 220.0f));
    Emit(ctx, note, Side(ctx, -0.4f));
}

void Cowbell(InstrumentContext& ctx, const NoteEvent& note) {
    RenderCowbell(ctx);
    Emit(ctx, note, Side(ctx, 0.4f));
}

void Kit(InstrumentContext& ctx, const NoteEvent& note) {
    const float punch = ctx.recipe.punch;
    switch (std::tolower(static_cast<unsigned char>(note.symbol))) {
        case 'k':
            RenderKick(ctx, punch, 0.22f, ctx.kickHz);
            return Emit(ctx, note);
        case 's':
            RenderSnare(ctx, punch, 0.09f);
            return Emit(ctx, note);
        case 'c':
            RenderClap(ctx, 0.11f);
            return Emit(ctx, note, 0.05f);
        case 'h':
            RenderHat(ctx, 0.025f, 0.5f);
            return Emit(ctx, note, 0.35f);
        case 'o':
            RenderHat(ctx, 0.16f, 0.4f);
            return Emit(ctx, note, 0.35f);
        case 'l':
            RenderTom(ctx, 95.0f, 0.25f);
            return Emit(ctx, note, -0.45f);
        case 'm':
            RenderTom(ctx, 140.0f, 0.2f);
            return Emit(ctx, note, 0.35f);
        case 'r':
            RenderRim(ctx);
            return Emit(ctx, note, -0.1f);
        case 'p':
            RenderBandNoise(ctx, 5500.0f, 0.9f, 0.012f, 0.04f, 1.0f);
            return Emit(ctx, note, 0.45f);
        case 'g':
            RenderConga(ctx, 240.0f);
            return Emit(ctx, note, -0.4f);
        case 'b':
            RenderCowbell(ctx);
            return Emit(ctx, note, 0.4f);
        default:
            return;
    }
}

void Beatbox(InstrumentContext& ctx, const NoteEvent& note) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(note.symbol)));
    if (c == 'b') {
        // Lips: a soft low thump with a short "oo" of air on top.
        RenderKick(ctx, 0.0f, 0.12f, 70.0f);
        std::vector<float> body = ctx.scratch;
        RenderBandNoise(ctx, 600.0f, 1.5f, 0.004f, 0.03f, 1.4f);
        for (std::size_t i = 0; i < body.size() && i < ctx.scratch.size(); ++i) {
            body[i] += ctx.scratch[i];
        }
        ctx.scratch = std::move(body);
    } else if (c == 't') {
        RenderBandNoise(ctx, 5500.0f, 1.0f, 0.002f, 0.03f, 1.0f);
    } else if (c == 'k') {
        // A "k" click into a short hiss: the mouth snare.
        RenderBandNoise(ctx, 2300.0f, 2.5f, 0.001f, 0.045f, 1.4f);
        for (std::size_t i = 0; i < ctx.scratch.size(); ++i) {
            const float t = static_cast<float>(i) / ctx.sampleRate;
            ctx.scratch[i] += std::sin(TwoPi * 420.0f * t) * std::exp(-t / 0.008f) * 0.5f;
        }
    } else if (c == 'p') {
        RenderBandNoise(ctx, 900.0f, 1.0f, 0.001f, 0.02f, 1.4f);
    } else if (c == 'h') {
        // An inhaled snare: the air swells before it stops.
        RenderBandNoise(ctx, 1600.0f, 0.8f, 0.05f, 0.04f, 1.0f);
    } else {
        return;
    }
    Emit(ctx, note);
}

}  // namespace content::synth::drums
