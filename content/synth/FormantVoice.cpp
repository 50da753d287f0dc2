/*
 * Sings a note by feeding one source of buzz and noise to parallel band-pass filters and summing
 * their outputs. Render settles the register from the pitch, looks up the start and end vowels,
 * lets the envelope fix the buffer length and then runs one loop over the samples. Inside it the
 * filters are refreshed every 32 samples and the pitch every 8, while source and envelope advance
 * on each sample. The random generator lives in the object, so a note carries on the sequence
 * where the previous one left it.
 */
#include "content/synth/FormantVoice.h"

#include <array>
#include <cmath>
#include <numbers>

#include "content/synth/Envelope.h"
#include "content/synth/Filters.h"
#include "content/synth/Oscillator.h"

namespace content::synth {

namespace {

// Five resonances matched by index: centre in Hz, level in dB relative to the first one, and width
// in Hz. Render also takes the level of its air band from the third entry.
struct Formants {
    std::array<float, 5> freq;
    std::array<float, 5> gainDb;
    std::array<float, 5> bandwidth;
};

// Classic measured vowel formants (bass, tenor and soprano singers); "Mm" is a nasal murmur
// with one strong low resonance.
Formants Table(FormantVoice::Register reg, FormantVoice::Vowel vowel) {
    using R = FormantVoice::Register;
    using V = FormantVoice::Vowel;
    // Answered before the registers, so a hum has the same resonances at every voice size. It also
    // means that only Ooh reaches the default branches below.
    if (vowel == V::Mm) {
        return {{250, 1000, 2200, 3000, 3600}, {0, -20, -26, -32, -44}, {60, 120, 150, 200, 200}};
    }
    if (reg == R::Bass) {
        switch (vowel) {
            case V::Aah:
                return {
                    {600, 1040, 2250, 2450, 2750}, {0, -7, -9, -9, -20}, {60, 70, 110, 120, 130}};
            case V::Eh:
                return {
                    {400, 1620, 2400, 2800, 3100}, {0, -12, -9, -12, -18}, {40, 80, 100, 120, 120}};
            case V::Ee:
                return {{250, 1750, 2600, 3050, 3340},
                        {0, -30, -16, -22, -28},
                        {60, 90, 100, 120, 120}};
            case V::Oh:
                return {
                    {400, 750, 2400, 2600, 2900}, {0, -11, -21, -20, -40}, {40, 80, 100, 120, 120}};
            default:
                return {
                    {350, 600, 2400, 2675, 2950}, {0, -20, -32, -28, -36}, {40, 80, 100, 120, 120}};
        }
    }
    if (reg == R::Tenor) {
        switch (vowel) {
            case V::Aah:
                return {
                    {650, 1080, 2650, 2900, 3250}, {0, -6, -7, -8, -22}, {80, 90, 120, 130, 140}};
            case V::Eh:
                return {{400, 1700, 2600, 3200, 3580},
                        {0, -14, -12, -14, -20},
                        {70, 80, 100, 120, 120}};
            case V::Ee:
                return {{290, 1870, 2800, 3250, 3540},
                        {0, -15, -18, -20, -30},
                        {40, 90, 100, 120, 120}};
            case V::Oh:
                return {
                    {400, 800, 2600, 2800, 3000}, {0, -10, -12, -12, -26}, {40, 80, 100, 120, 120}};
            default:
                return {
                    {350, 600, 2700, 2900, 3300}, {0, -20, -30, -30, -36}, {40, 60, 100, 120, 120}};
        }
    }
    // Soprano ends up here. An unresolved Auto would too, which is why Pick has to run first.
    switch (vowel) {
        case V::Aah:
            return {{800, 1150, 2900, 3900, 4950}, {0, -6, -32, -20, -50}, {80, 90, 120, 130, 140}};
        case V::Eh:
            return {
                {350, 2000, 2800, 3600, 4950}, {0, -20, -15, -40, -56}, {60, 100, 120, 150, 200}};
        case V::Ee:
            return {
                {270, 2140, 2950, 3900, 4950}, {0, -12, -26, -26, -44}, {60, 90, 100, 120, 120}};
        case V::Oh:
            return {{450, 800, 2830, 3800, 4950}, {0, -11, -22, -22, -50}, {70, 80, 100, 130, 135}};
        default:
            return {{325, 700, 2700, 3800, 4950}, {0, -16, -35, -40, -60}, {50, 60, 170, 180, 200}};
    }
}

// Resolves Auto by pitch and leaves an explicit choice alone: 110 Hz gives Bass, 220 Hz Tenor and
// 440 Hz Soprano. The limits belong to the upper register, so exactly 330 Hz is already Soprano.
FormantVoice::Register Pick(FormantVoice::Register reg, float frequency) {
    if (reg != FormantVoice::Register::Auto) {
        return reg;
    }
    if (frequency < 170.0f) {
        return FormantVoice::Register::Bass;
    }
    return frequency < 330.0f ? FormantVoice::Register::Tenor : FormantVoice::Register::Soprano;
}

}  // namespace

FormantVoice::FormantVoice(float sampleRate, std::uint64_t seed)
    : _sampleRate(sampleRate), _rng(seed) {}

// Exact, case-sensitive match. On a miss `vowel` keeps its value, so a caller can preset its
// fallback.
bool FormantVoice::ParseVowel(const std::string& text, Vowel& vowel) {
    static const std::array<std::pair<const char*, Vowel>, 6> names{{{"aah", Vowel::Aah},
                                                                     {"ooh", Vowel::Ooh},
                                                                     {"ee", Vowel::Ee},
                                                                     {"oh", Vowel::Oh},
                                                                     {"eh", Vowel::Eh},
                                                                     {"mm", Vowel::Mm}}};
    for (const auto& [name, value] : names) {
        if (text == name) {
            vowel = value;
            return true;
        }
    }
    return false;
}

void FormantVoice::Render(float frequency, float gateSeconds, const Settings& settings,
                          std::vector<float>& out) {
    const Register reg = Pick(settings.voiceRegister, frequency);
    const Formants from = Table(reg, settings.vowel);
    const Formants to = Table(reg, settings.glideTo);
    Envelope env(settings.attack, 0.3f, 0.85f, settings.release, gateSeconds, _sampleRate);
    // Gate plus release: a 1 s gate with a 0.2 s release at 48000 Hz makes 48000 + 9600 samples.
    const int length = env.LengthSamples();
    out.assign(length, 0.0f);

    Oscillator glottis(Oscillator::Shape::Saw, _sampleRate, _rng.Unit());
    Oscillator vibrato(Oscillator::Shape::Sine, _sampleRate, _rng.Unit());
    OnePoleFilter tilt(5000.0f, _sampleRate);
    constexpr int PitchEvery = 8;
    // This filter is stepped once every 8 samples, so it must be given that lower rate. With the
    // full rate its 3 Hz cutoff would really act at 0.375 Hz.
    OnePoleFilter drift(3.0f, _sampleRate / PitchEvery);
    float f0 = frequency;
    // Chosen from the starting vowel alone; a glide to or from Mm does not move this cutoff.
    OnePoleFilter nasal(settings.vowel == Vowel::Mm ? 1200.0f : 9000.0f, _sampleRate);
    std::array<StateVariableFilter, 5> bank;
    std::array<float, 5> amp{};
    // A band of air and consonant edge around 4 kHz (the "singer's formant"), so voices carry
    // on a small speaker; it follows the vowel's own third formant, so "ooh" stays darker than
    // "ee" and a hum keeps its lips closed.
    constexpr float AirHz = 4000.0f;
    StateVariableFilter air(AirHz, AirHz / 700.0f, _sampleRate);
    // Four dB under the start vowel's third formant, but at most -14 dB. Bass Aah gives -9 - 4 =
    // -13, held to -14; bass Ooh gives -32 - 4 = -36.
    const float airDb = std::fmin(from.gainDb[2] - 4.0f, -14.0f);
    const float airAmp = std::pow(10.0f, airDb / 20.0f) * AirHz / 300.0f;
    const float vibratoDelay = 0.25f * _sampleRate;
    // A 350 cent drop over a 0.5 s gate at 48000 Hz is 350 / 24000, about 0.0146 cents per sample.
    // The fall is not stopped at the gate, so it goes on at the same rate through the release.
    const float dropPerSample =
        settings.pitchDropCents / std::fmax(1.0f, gateSeconds * _sampleRate);

    // The formants of the last refresh: a vowel that does not glide (most notes), or has
    // finished gliding, keeps its filters as they are instead of working them out again.
    std::array<float, 5> lastFc{}, lastBw{}, lastDb{};
    // No table frequency is negative, so the first pass is sure to set every filter and gain.
    lastFc.fill(-1.0f);
    for (int i = 0; i < length; ++i) {
        if (i % 32 == 0) {
            // Reaches 1 at the end of the gate and stays there, so the release holds the target
            // vowel.
            const float t = std::fmin(1.0f, static_cast<float>(i) / (gateSeconds * _sampleRate));
            for (int f = 0; f < 5; ++f) {
                const float fc = from.freq[f] + (to.freq[f] - from.freq[f]) * t;
                const float bw = from.bandwidth[f] + (to.bandwidth[f] - from.bandwidth[f]) * t;
                const float db = from.gainDb[f] + (to.gainDb[f] - from.gainDb[f]) * t;
                // Exact float comparison works here: without a glide the difference is zero, so
                // the same values come out each time.
                if (fc == lastFc[f] && bw == lastBw[f] && db == lastDb[f]) {
                    continue;
                }
                lastFc[f] = fc;
                lastBw[f] = bw;
                lastDb[f] = db;
                // Q is centre over width, 600 / 60 = 10 for the first bass Aah formant. Set
                // changes the coefficients but not the filter's memory, so a refresh in mid-note
                // does not restart it.
                bank[f].Set(fc, fc / bw, _sampleRate);
                // The buzz falls 6 dB per octave; lifting each formant by its frequency gives
                // the table's levels at the spectrum peaks, as a flat source would.
                amp[f] = std::pow(10.0f, db / 20.0f) * fc / 300.0f;
            }
        }
        if (i % PitchEvery == 0) {
            // Pitch moves slowly; refreshing it every few samples sounds the same and is cheaper.
            const float depth = settings.vibratoCents * std::fmin(1.0f, i / vibratoDelay);
            // The oscillator is stepped once per 8 samples, so its rate is multiplied by 8 to keep
            // the vibrato at the requested speed.
            const float cents = depth * vibrato.Next(settings.vibratoRate * PitchEvery) +
                                drift.LowPass(_rng.Bipolar()) * 60.0f -
                                dropPerSample * static_cast<float>(i);
            f0 = frequency * std::exp2(cents / 1200.0f);
        }
        const float level = env.Next();
        const float buzz = tilt.LowPass(glottis.Next(f0));
        // Drawn even when breath is zero, so the breath setting does not shift the random
        // sequence.
        const float noise = _rng.Bipolar();
        // Breath rides on the envelope and a little on the pulse, as air through real folds.
        const float source = buzz * (1.0f - settings.breath) +
                             noise * settings.breath * (0.6f + 0.4f * std::fabs(buzz));
        float voiced = 0.0f;
        for (int f = 0; f < 5; ++f) {
            voiced += bank[f].Process(source).band * amp[f];
        }
        voiced += air.Process(source).band * airAmp;
        // The envelope comes after the filters, so their ringing fades with the note and the last
        // sample is exactly zero.
        out[i] = nasal.LowPass(voiced) * level;
    }
}

}  // namespace content::synth
