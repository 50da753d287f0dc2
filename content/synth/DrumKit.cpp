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
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        const float freq = lowHz + sweep * std::exp(-t / (0.03f - 0.008f * punch));
        phase += freq / ctx.sampleRate;
        float body = std::sin(TwoPi * phase) * std::exp(-t / decay);
        body = std::tanh(drive * body) / std::tanh(drive);
        const float click = clickTone.HighPass(ctx.rng.Bipolar()) * std::exp(-t / 0.0025f);
        ctx.scratch[i] = body + click * (0.25f + 0.35f * punch);
    }
}

void RenderSnare(InstrumentContext& ctx, float punch, float decay) {
    const int n = Samples(ctx, decay * 2.2f);
    ctx.scratch.assign(n, 0.0f);
    // The rattle of the wires as a band around 4 kHz, not white noise up to the top.
    StateVariableFilter wires(4200.0f, 0.7f, ctx.sampleRate);
    float p1 = 0.0f, p2 = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        p1 += (180.0f + 60.0f * std::exp(-t / 0.01f)) / ctx.sampleRate;
        p2 += 330.0f / ctx.sampleRate;
        const float body = (0.6f * std::sin(TwoPi * p1) * std::exp(-t / 0.05f) +
                            0.3f * std::sin(TwoPi * p2) * std::exp(-t / 0.035f));
        const float noise = wires.Process(ctx.rng.Bipolar()).band * 1.4f * std::exp(-t / decay);
        ctx.scratch[i] = std::tanh((body * (1.0f + punch) + noise * 0.9f) * (1.0f + punch));
    }
}

void RenderClap(InstrumentContext& ctx, float decay) {
    const int n = Samples(ctx, 0.04f + decay * 2.0f);
    ctx.scratch.assign(n, 0.0f);
    StateVariableFilter band(1200.0f, 1.4f, ctx.sampleRate);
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
    StateVariableFilter hp(6000.0f + 3000.0f * brightness, 0.9f, ctx.sampleRate);
    // Banded to about 7-12 kHz: a hat's sizzle lives there, and the air above only costs
    // headroom between samples.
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
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        phase += freq * (1.0f + 0.5f * std::exp(-t / 0.035f)) / ctx.sampleRate;
        // Driven, with a louder stick: the overtones carry a low tom on small speakers.
        const float skin = std::tanh(3.0f * std::sin(TwoPi * phase)) / std::tanh(3.0f);
        ctx.scratch[i] = skin * std::exp(-t / decay) +
                         lp.LowPass(ctx.rng.Bipolar()) * 0.4f * std::exp(-t / 0.03f);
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
    const int n = Samples(ctx, 0.06f);
    ctx.scratch.assign(n, 0.0f);
    StateVariableFilter band(3200.0f, 2.0f, ctx.sampleRate);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / ctx.sampleRate;
        ctx.scratch[i] = std::sin(TwoPi * 1700.0f * t) * std::exp(-t / 0.01f) * 0.7f +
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
        ctx.scratch[i] = std::sin(TwoPi * phase) * std::exp(-t / 0.12f) +
                         band.Process(ctx.rng.Bipolar()).band * std::exp(-t / 0.006f) * 0.5f;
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
    RenderSnare(ctx, ctx.recipe.punch, Param(ctx.recipe.decay, 0.09f));
    Emit(ctx, note);
}

void Clap(InstrumentContext& ctx, const NoteEvent& note) {
    RenderClap(ctx, Param(ctx.recipe.decay, 0.11f));
    Emit(ctx, note);
}

void Hat(InstrumentContext& ctx, const NoteEvent& note) {
    const float decay = Param(ctx.recipe.decay, 0.025f) * (note.velocity < 0.6f ? 0.6f : 1.0f);
    RenderHat(ctx, decay, Param(ctx.recipe.brightness, 0.5f));
    Emit(ctx, note, Side(ctx, -0.3f) + (note.hitIndex % 2 == 0 ? -0.1f : 0.1f));
}

void OpenHat(InstrumentContext& ctx, const NoteEvent& note) {
    RenderHat(ctx, Param(ctx.recipe.decay, 0.16f), Param(ctx.recipe.brightness, 0.4f));
    Emit(ctx, note, Side(ctx, -0.3f));
}

void Tom(InstrumentContext& ctx, const NoteEvent& note) {
    RenderTom(ctx, Pitch(note, 120.0f), Param(ctx.recipe.decay, 0.22f));
    Emit(ctx, note);
}

void Shaker(InstrumentContext& ctx, const NoteEvent& note) {
    RenderBandNoise(ctx, 6500.0f, 0.9f, 0.012f, Param(ctx.recipe.decay, 0.04f), 1.0f);
    Emit(ctx, note, Side(ctx, 0.35f));
}

void Rim(InstrumentContext& ctx, const NoteEvent& note) {
    RenderRim(ctx);
    Emit(ctx, note, Side(ctx, 0.25f));
}

void Conga(InstrumentContext& ctx, const NoteEvent& note) {
    RenderConga(ctx, Pitch(note, 220.0f));
    Emit(ctx, note, Side(ctx, -0.3f));
}

void Cowbell(InstrumentContext& ctx, const NoteEvent& note) {
    RenderCowbell(ctx);
    Emit(ctx, note, Side(ctx, 0.3f));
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
            return Emit(ctx, note, 0.2f);
        case 'o':
            RenderHat(ctx, 0.16f, 0.4f);
            return Emit(ctx, note, 0.2f);
        case 'l':
            RenderTom(ctx, 95.0f, 0.25f);
            return Emit(ctx, note, -0.25f);
        case 'm':
            RenderTom(ctx, 140.0f, 0.2f);
            return Emit(ctx, note, 0.15f);
        case 'r':
            RenderRim(ctx);
            return Emit(ctx, note, -0.1f);
        case 'p':
            RenderBandNoise(ctx, 6500.0f, 0.9f, 0.012f, 0.04f, 1.0f);
            return Emit(ctx, note, 0.3f);
        case 'g':
            RenderConga(ctx, 240.0f);
            return Emit(ctx, note, -0.3f);
        case 'b':
            RenderCowbell(ctx);
            return Emit(ctx, note, 0.25f);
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
        RenderBandNoise(ctx, 350.0f, 2.0f, 0.004f, 0.03f, 1.2f);
        for (std::size_t i = 0; i < body.size() && i < ctx.scratch.size(); ++i) {
            body[i] += ctx.scratch[i];
        }
        ctx.scratch = std::move(body);
    } else if (c == 't') {
        RenderBandNoise(ctx, 7500.0f, 1.2f, 0.002f, 0.03f, 1.0f);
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
