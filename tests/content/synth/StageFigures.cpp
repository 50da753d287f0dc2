/*
 * Turns a stage mix into loudness, peak, tone, width and limiting figures, and into third-octave
 * levels. MeasureStage renders the stage, sends it through the final mix and hands the result to
 * MeasureMix, then adds the figures that need the unprocessed stage or single sounds. Its length
 * comes from StageFrames, as does that of FullStageThroughFinalMix, so figures and spectrum cover
 * the same audio. Buffers hold interleaved stereo, left sample first, and are copied before Filter
 * changes them in place.
 */
#include "tests/content/synth/StageFigures.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "content/synth/Filters.h"
#include "content/synth/Loudness.h"
#include "content/synth/StageMix.h"
#include "engine/audio/BusCompressor.h"
#include "engine/audio/Mixer.h"

namespace content::synth {

namespace {

// Each channel through one second-order section per Q, in place.
enum class Pass { Low, Band, High };
// Sections run in series, each Q filtering the result of the one before. A new filter for each
// channel and section keeps left, right and successive calls from sharing state.
void Filter(std::vector<float>& stereo, Pass pass, float cutoff, std::initializer_list<float> qs) {
    for (float q : qs) {
        for (int c = 0; c < 2; ++c) {
            StateVariableFilter filter(cutoff, q, static_cast<float>(SampleRate));
            for (std::size_t i = static_cast<std::size_t>(c); i < stereo.size(); i += 2) {
                const StateVariableFilter::Out out = filter.Process(stereo[i]);
                stereo[i] = pass == Pass::Low ? out.low : pass == Pass::High ? out.high : out.band;
            }
        }
    }
}

// A plain sum over both channels that grows with length, so callers use it in a ratio or divide by
// the frames.
double Energy(const std::vector<float>& stereo) {
    double sum = 0.0;
    for (float s : stereo) {
        sum += static_cast<double>(s) * s;
    }
    return sum;
}

// Rounds up to whole loops, and to four at least. At 48 kHz, 30 s is 1,440,000 frames: a
// 96,000-frame loop plays 15 times, one of 400,000 frames 4 times (3.6 rounded up). loopFrames
// must be above zero.
std::int64_t StageFrames(const ThemeSoundBank& bank) {
    const std::int64_t loops = (30 * SampleRate + bank.loopFrames - 1) / bank.loopFrames;
    return std::max<std::int64_t>(loops, 4) * bank.loopFrames;
}

}  // namespace

std::vector<float> FullStageThroughFinalMix(const ThemeSoundBank& bank) {
    const std::vector<int> ids = FullStageIds(bank);
    return ThroughFinalMix(MixStage(bank, ids, StageFrames(bank)));
}

// Expects an even number of samples. The family and limiter figures stay at zero here;
// MeasureStage fills them in.
StageFigures MeasureMix(const std::vector<float>& mix) {
    StageFigures figures;
    LoudnessMeter meter;
    meter.Add(mix);
    figures.lufs = meter.Integrated();
    figures.truePeakDb = 20.0 * std::log10(meter.TruePeak());
    // Counts samples, not frames, so a frame at full scale on both sides counts twice.
    figures.clipped = static_cast<std::size_t>(
        std::count_if(mix.begin(), mix.end(), [](float s) { return std::fabs(s) >= 1.0f; }));

    std::vector<float> small = mix;
    // Q 0.7071 makes this a Butterworth high-pass, 3 dB down at 250 Hz.
    Filter(small, Pass::High, 250.0f, {0.7071f});
    figures.smallSpeakerLossLu = figures.lufs - IntegratedLoudness(small);

    std::vector<float> band = mix;
    // These two Qs are the sections of a fourth-order Butterworth, which gives the 24 dB per
    // octave slope on each side without a bump at the corner.
    Filter(band, Pass::High, 2000.0f, {0.5412f, 1.3066f});
    Filter(band, Pass::Low, 6000.0f, {0.5412f, 1.3066f});
    figures.presenceShare = Energy(band) / Energy(mix);

    double mid = 0.0, side = 0.0;
    std::vector<float> mono(mix.size());
    for (std::size_t i = 0; i < mix.size(); i += 2) {
        // Left 0.8 and right 0.4 give mid 0.6 and side 0.2, a power ratio of 1/9 or about -9.5 dB.
        const double m = 0.5 * (mix[i] + mix[i + 1]);
        const double s = 0.5 * (mix[i] - mix[i + 1]);
        mid += m * m;
        side += s * s;
        // Written to both channels so the meter weighs it like the stereo mix: equal sides lose
        // nothing, while a sound on one side alone loses about 3 LU.
        mono[i] = mono[i + 1] = static_cast<float>(m);
    }
    // The floor on the side keeps the logarithm finite for a purely mono mix.
    figures.sideToMidDb = 10.0 * std::log10(std::max(side, 1e-30) / mid);
    figures.monoLossLu = figures.lufs - IntegratedLoudness(mono);
    return figures;
}

StageFigures MeasureStage(const ThemeSoundBank& bank) {
    const std::vector<int> ids = FullStageIds(bank);
    const std::int64_t frames = StageFrames(bank);
    const std::vector<float> stage = MixStage(bank, ids, frames);
    const std::vector<float> mix = ThroughFinalMix(stage);
    StageFigures figures = MeasureMix(mix);
    {
        // The compressor alone, in the same buffers: what the limiter then had to take off.
        std::vector<float> compressed = stage;
        // One compressor serves all the blocks in order, because its gain carries on from block to
        // block.
        engine::BusCompressor compressor;
        compressor.Configure(SampleRate, engine::Mixer::MasterBusSettings());
        // 1024 samples are 512 stereo frames; the last block may be shorter.
        for (std::size_t done = 0; done < compressed.size(); done += 1024) {
            compressor.Process(
                compressed.data() + done,
                static_cast<int>(std::min<std::size_t>(1024, compressed.size() - done) / 2), 2);
        }
        std::size_t limited = 0;
        for (std::size_t i = 0; i < mix.size(); ++i) {
            // Near silence the ratio says little, so samples below -60 dBFS are passed over. The
            // comparison relies on sample i being the same moment in both buffers: 1.2 brought
            // down to 0.9 reads 2.5 dB.
            if (std::fabs(compressed[i]) > 1e-3f) {
                const double db = 20.0 * std::log10(std::fabs(compressed[i] / mix[i]));
                figures.limitingDb = std::max(figures.limitingDb, db);
                limited += db > 1.0;
            }
        }
        // Divided by all samples, including the quiet ones passed over above.
        figures.limitedShare = static_cast<double>(limited) / static_cast<double>(mix.size());
    }

    // A family's loudness on the stage: the mean of its sounds', each heard alone.
    std::array<double, 4> sum{}, count{};
    for (int id : ids) {
        const std::array<int, 1> one{id};
        const auto family =
            static_cast<std::size_t>(bank.sounds[static_cast<std::size_t>(id)].family);
        // The enum's value picks the slot, so it must stay below 4. LUFS values are averaged as
        // they are, before the final mix: -18 and -22 give -20.
        sum[family] += IntegratedLoudness(MixStage(bank, one, frames));
        count[family] += 1.0;
    }
    double loudest = -1e9, quietest = 1e9;
    for (std::size_t family = 0; family < 4; ++family) {
        // A family with no sound on the stage is left out, which also avoids dividing by zero.
        if (count[family] > 0.0) {
            loudest = std::max(loudest, sum[family] / count[family]);
            quietest = std::min(quietest, sum[family] / count[family]);
        }
    }
    figures.familySpreadLu = loudest - quietest;
    return figures;
}

std::array<double, ThirdOctaveCentres.size()> ThirdOctaveLevels(const std::vector<float>& stereo) {
    std::array<double, ThirdOctaveCentres.size()> levels{};
    const double frames = static_cast<double>(stereo.size() / 2);
    for (std::size_t b = 0; b < ThirdOctaveCentres.size(); ++b) {
        // Every band starts from a fresh copy, or the filters would pile up.
        std::vector<float> band = stereo;
        // Two sections of Q 3: about a third of an octave wide at -3 dB, with skirts steep
        // enough that the kick's fundamental does not show far up the bands.
        Filter(band, Pass::Band, ThirdOctaveCentres[b], {3.0f, 3.0f});
        // A full-scale sine averages 0.5 per channel, so both channels make 1.0, or 0 dB. Silence
        // stops at -120 dB.
        levels[b] = 10.0 * std::log10(std::max(Energy(band) / frames, 1e-12));
    }
    return levels;
}

}  // namespace content::synth
