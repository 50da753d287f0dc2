#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileSystem.h"
#include "game/recording/InGameAudioRecorder.h"
#include "tests/engine/audio/AudioTestKit.h"

namespace kivo::test {

// Offline audio, a listener carrying the recorder (after the capture filter, so both hear the
// same buffers) and a looping source to record.
class RecorderTest : public OfflineAudioTest {
  protected:
    RecorderTest() {
        engine::DataFolder::Set(DataDir());
        recorder = &listener->AddComponent<InGameAudioRecorder>();
        source = &engine::GameObject::Create("Performer").AddComponent<engine::AudioSource>();
        source->SetClip(RampClip(48000));
        source->SetLoop(true);
        source->Play();
        StepFrames(1);
    }
    void TearDown() override {
        engine::FileSystem::ResetFaults();
        OfflineAudioTest::TearDown();
        engine::DataFolder::Reset();
    }

    [[nodiscard]] std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) const {
        auto bytes = engine::FileSystem::ReadBytes(path);
        return bytes ? bytes.Value() : std::vector<std::uint8_t>{};
    }
    [[nodiscard]] std::filesystem::path RawPath() const { return DataDir() / "GameAudio.raw"; }
    [[nodiscard]] std::filesystem::path WavPath(int id) const {
        return DataDir() / ("GameAudio.wav_" + std::to_string(id));
    }
    // The capture filter's samples [from, to) as the recorder converts them.
    [[nodiscard]] std::vector<std::uint8_t> Captured(long fromSample, long toSample) const {
        return InGameAudioRecorder::ConvertToByteArray(std::span<const float>(
            capture->samples.data() + fromSample, static_cast<std::size_t>(toSample - fromSample)));
    }

    InGameAudioRecorder* recorder = nullptr;
    engine::AudioSource* source = nullptr;
};

}  // namespace kivo::test
