#include "engine/audio/AudioClipRequest.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/stat.h>

#include "engine/platform/FileSystem.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::AudioClipRequest;

class AudioClipRequestTest : public kivo::test::EngineTest {
  protected:
    // Writes a 16-bit WAV of `frames` frames, frame i of channel c = (i + c) / 1000.
    std::filesystem::path WriteWav(const std::string& name, int frames, int channels, int rate) {
        auto path = DataDir() / name;
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr);
        // Samples are interleaved: channel c of frame i sits at index i * channels + c, the layout
        // that clip.Data() is read with later.
        std::vector<float> samples;
        for (int i = 0; i < frames; ++i) {
            for (int c = 0; c < channels; ++c) {
                samples.push_back(static_cast<float>(i + c) / 1000.0f);
            }
        }
        // This call counts frames, not single values, so it reads frames * channels floats from
        // the buffer.
        sf_writef_float(file, samples.data(), frames);
        // Closing completes the file on disk before its path is handed out.
        sf_close(file);
        return path;
    }

    // Steps frames until the request is done (the worker needs real time), at most 5 s.
    void WaitFor(const AudioClipRequest& request) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!request.IsDone() && std::chrono::steady_clock::now() < deadline) {
            // The pause gives the worker real time; stepping alone could run through many frames
            // before it has read anything.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            StepFrames(1);
        }
        ASSERT_TRUE(request.IsDone());
    }
};

TEST_F(AudioClipRequestTest, LoadsAFileOnALaterFrame) {
    auto path = WriteWav("drum.wav", 4410, 2, 44100);
    auto request = AudioClipRequest::Load("file://" + path.string());
    int completions = 0;
    request->OnCompleted([&](const AudioClipRequest&) { ++completions; });
    // Long enough for the worker to get ahead, yet no frame is stepped, so the request must still
    // be pending.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(request->IsDone());  // never within the frame that asked
    WaitFor(*request);
    EXPECT_EQ(completions, 1);
    // A fatal check, because the clip is dereferenced next.
    ASSERT_TRUE(request->Clip()) << request->Error();
    const auto& clip = *request->Clip();
    EXPECT_EQ(clip.Channels(), 2);
    EXPECT_EQ(clip.Frequency(), 44100);
    EXPECT_EQ(clip.Samples(), 4410);
    EXPECT_FLOAT_EQ(clip.Length(), 0.1f);
    EXPECT_EQ(clip.Name(), "drum");
    // Index 2 * 100 + 1 is frame 100 of channel 1, written as (100 + 1) / 1000. The tolerance
    // covers 16-bit rounding of about 0.00003.
    EXPECT_NEAR(clip.Data()[2 * 100 + 1], 0.101f, 1e-4f);
}

TEST_F(AudioClipRequestTest, BadFilesGiveAnErrorText) {
    auto good = WriteWav("good.wav", 48000, 1, 48000);
    std::string bytes = engine::FileSystem::ReadAll(good).Value();
    const auto write = [&](const std::string& name, const std::string& content) {
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the URL is returned.
        std::ofstream(DataDir() / name, std::ios::binary) << content;
        return "file://" + (DataDir() / name).string();
    };
    // A FIFO with no writer would block a plain read forever; a huge file would fill memory.
    const std::filesystem::path fifo = DataDir() / "fifo.wav";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path huge = DataDir() / "huge.wav";
    std::ofstream(huge, std::ios::binary).put('R');
    // One byte over the limit is the smallest size that must be refused.
    std::filesystem::resize_file(huge, engine::FileLimits::Audio + 1);  // sparse: no bytes written
    struct Case {
        std::string url;
        std::string errorPart;
    };
    // Half of a good file keeps a header that promises more data than follows, while 30 bytes end
    // inside the header itself. Both count as truncated; bytes that are no WAV at all fail in
    // decoding instead.
    const std::vector<Case> cases = {
        {"file://" + fifo.string(), "not a regular file"},
        {"file://" + huge.string(), "over the limit"},
        {write("truncated.wav", bytes.substr(0, bytes.size() / 2)), "truncated"},
        {write("header-only.wav", bytes.substr(0, 30)), "truncated"},
        {write("garbage.wav", std::string(4096, '\x5a')), "cannot decode"},
        {write("empty.wav", ""), "cannot decode"},
        {"file://" + (DataDir() / "missing.wav").string(), "missing.wav"},
        {"https://example.invalid/a.wav", "only file://"},
    };
    for (const auto& c : cases) {
        auto request = AudioClipRequest::Load(c.url);
        WaitFor(*request);
        EXPECT_EQ(request->Clip(), nullptr) << c.url;
        EXPECT_NE(request->Error().find(c.errorPart), std::string::npos)
            << c.url << ": " << request->Error();
    }
}

}  // namespace
