// Checks what a scripted recording session left in its data folder:
//   kivo_e2e_beat_check DATA saved ID NAME   the catalogue holds exactly that beat, and its WAV
//                                            file reads as 48 kHz stereo as long as its
//                                            recorded time, and is not silent
//   kivo_e2e_beat_check DATA deleted ID      the catalogue is an empty array and the WAV is gone
#include <sndfile.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/recording/PlayerData.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s DATA saved ID NAME | DATA deleted ID\n", argv[0]);
        return 2;
    }
    const std::filesystem::path data = argv[1];
    const std::string mode = argv[2];
    const int id = std::stoi(argv[3]);
    const auto catalogue = data / "playerData.json";
    const auto wav = data / ("GameAudio.wav_" + std::to_string(id));
    if (!std::filesystem::exists(catalogue)) {
        return Fail("no catalogue at " + catalogue.string());
    }
    const std::string text = ReadText(catalogue);

    if (mode == "deleted") {
        if (text != "[]") {
            return Fail("the catalogue should be [] but is " + text);
        }
        if (std::filesystem::exists(wav)) {
            return Fail(wav.string() + " should be gone");
        }
        return 0;
    }
    if (mode != "saved" || argc != 5) {
        return Fail("unknown check");
    }
    const auto records = nlohmann::json::parse(text, nullptr, false);
    if (!records.is_array() || records.size() != 1) {
        return Fail("the catalogue should hold one beat: " + text);
    }
    const auto& record = records[0];
    if (record.value("playerId", -1) != id || record.value("playerName", "") != argv[4]) {
        return Fail("unexpected record: " + record.dump());
    }
    const auto total = PlayerData::ParseTimeSpan(record.value("TotalTime", ""));
    if (!total) {
        return Fail("unreadable TotalTime: " + record.dump());
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        return Fail("libsndfile cannot read " + wav.string() + ": " + sf_strerror(nullptr));
    }
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t read = sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    double sumSquares = 0.0;
    for (float sample : samples) {
        sumSquares += static_cast<double>(sample) * sample;
    }
    const double rms = samples.empty() ? 0.0 : std::sqrt(sumSquares / samples.size());
    // A stage with sounds on it is heard: well above the noise floor of 16-bit audio.
    if (read != info.frames || rms < 1e-3) {
        return Fail("the WAV is silent or short (rms " + std::to_string(rms) + ", " +
                    std::to_string(read) + " of " + std::to_string(info.frames) + " frames)");
    }
    if (info.samplerate != 48000 || info.channels != 2) {
        return Fail("the WAV is " + std::to_string(info.samplerate) + " Hz, " +
                    std::to_string(info.channels) + " channels; the mix is 48000 Hz stereo");
    }
    const double seconds = static_cast<double>(info.frames) / info.samplerate;
    const double recorded = std::chrono::duration<double>(*total).count();
    // The capture and the wall-clock measure agree to within a frame or two of the run.
    if (std::abs(seconds - recorded) > 0.1) {
        return Fail("the WAV lasts " + std::to_string(seconds) +
                    " s but the beat was recorded for " + std::to_string(recorded) + " s");
    }
    if (recorded < 29.0 || recorded > 32.0) {
        return Fail("the beat should be about 30 s long, not " + std::to_string(recorded) + " s");
    }
    std::printf("beat %d: %.3f s, %d Hz, %d channels, rms %.4f\n", id, seconds, info.samplerate,
                info.channels, rms);
    return 0;
}
