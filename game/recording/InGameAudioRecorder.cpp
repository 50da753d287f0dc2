/*
 * Captures the audio engine's output to a raw scratch file and converts it into one WAV file per
 * beat. Samples pass through _ring to a writer thread, which alone holds the file stream; the
 * other methods open and close it by posting a request through AskWriter and waiting for the
 * answer. A take goes from StartRecording through pauses and resumes to StopRecording, which
 * converts on the calling thread, or SaveInBackground, which converts on a worker whose result
 * FinishSave collects. SyncCapture turns the recording, file and pause flags into the single
 * _capturing switch.
 */
#include "game/recording/InGameAudioRecorder.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/Pcm16.h"
#include "engine/core/Engine.h"
#include "engine/platform/AppendStream.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "game/recording/WavConverter.h"

namespace {

// Room in the ring, in seconds of output: a writer may stall for this long and lose nothing.
constexpr int RingSeconds = 4;
// The writer's wait ends early only for a request, so captured samples are picked up when this
// time runs out.
constexpr auto WriterPeriod = std::chrono::milliseconds(5);

}  // namespace

InGameAudioRecorder::InGameAudioRecorder() = default;

// Destroying a std::thread that is still joinable ends the program, so the writer is joined here
// too; after OnDestroy this does nothing.
InGameAudioRecorder::~InGameAudioRecorder() {
    StopWriter();
}

// Without a running engine every reading is the same zero time, so measured stretches come out as
// zero.
engine::LocalTime InGameAudioRecorder::Now() {
    return engine::Engine::TryCurrent() ? engine::Time::LocalNow() : engine::LocalTime{};
}

void InGameAudioRecorder::ComputePaths() {
    rawFilePath = (engine::DataFolder::Path() / "GameAudio.raw").string();
    wavFilePath = (engine::DataFolder::Path() / "GameAudio.wav").string();
}

void InGameAudioRecorder::Awake() {
    // The paths are needed by the first call, which may come before the first frame.
    ComputePaths();
    StartWriter();
}

// Does nothing while a writer exists, so AskWriter can call it each time and also bring back a
// writer that was stopped.
void InGameAudioRecorder::StartWriter() {
    if (_writer.joinable()) {
        return;
    }
    // Used when no audio engine is up yet: 4 s * 48000 * 2 channels * 2 bytes asks for a ring of
    // 768,000 bytes.
    int rate = 48000;
    int channels = 2;
    if (engine::AudioEngine* audio = engine::AudioEngine::TryCurrent()) {
        rate = audio->OutputSampleRate();
        channels = audio->OutputChannels();
    }
    _ring = std::make_unique<engine::ByteRing>(static_cast<std::size_t>(RingSeconds) * rate *
                                               channels * 2);
    // Started only after the ring exists, since the loop drains it on its first pass.
    _writer = std::thread([this] { WriterLoop(); });
}

void InGameAudioRecorder::Start() {
    ComputePaths();
}

void InGameAudioRecorder::OnEnable() {
    if (engine::AudioEngine* audio = engine::AudioEngine::TryCurrent()) {
        audio->AddTap(*this);
        // A headless frame after time in the background renders all of it at once: the
        // capture must not outrun the writer within that one frame.
        audio->SetBetweenOfflineBuffers([this] {
            if (isRecording && !isPaused) {
                WaitForWriter();
            }
        });
        _tapAttached = true;
        // Lets OnDisable recognise the engine that was given the tap.
        _audioSerial = audio->Serial();
    }
}

void InGameAudioRecorder::OnDisable() {
    engine::AudioEngine* audio = engine::AudioEngine::TryCurrent();
    // If the audio engine has been replaced since, the serial differs and the new engine's taps
    // and callback are left alone.
    if (_tapAttached && audio && audio->Serial() == _audioSerial) {
        audio->RemoveTap(*this);
        audio->SetBetweenOfflineBuffers({});
    }
    _tapAttached = false;
}

void InGameAudioRecorder::OnDestroy() {
    // Must come before FinishSave, which waits for the worker: a worker still held would never
    // finish.
    _holdSave->store(false);
    FinishSave();
    OnDisable();
    _capturing.store(false);
    if (_fileOpen) {
        // The writer empties the ring into the file before it closes it, so the tap is removed and
        // the capture switched off first.
        if (auto closed = AskWriter(Request::Close); !closed) {
            engine::Debug::LogError("Failed to stop recording: " + closed.Error().Message());
        }
        _fileOpen = false;
    }
    StopWriter();
}

// To be called after a change to any of the three flags, and before asking the writer to close, so
// that the writer's last drain finds everything that was captured.
void InGameAudioRecorder::SyncCapture() {
    _capturing.store(isRecording && _fileOpen && !isPaused, std::memory_order_seq_cst);
    // A buffer that read the old flag may still be converting: let it finish, so that nothing
    // reaches the ring once this returns.
    _hookEpoch.WaitForPass();
}

int InGameAudioRecorder::GetChannelCount(engine::AudioSpeakerMode mode) {
    switch (mode) {
        case engine::AudioSpeakerMode::Mono:
            return 1;
        case engine::AudioSpeakerMode::Stereo:
            return 2;
        case engine::AudioSpeakerMode::Quad:
            return 4;
        case engine::AudioSpeakerMode::Surround:
            return 5;
        case engine::AudioSpeakerMode::Mode5point1:
            return 6;
        case engine::AudioSpeakerMode::Mode7point1:
            return 8;
        // A mode not listed counts as stereo.
        default:
            return 2;
    }
}

// Each sample becomes two bytes, so 3 floats give 6 bytes.
std::vector<std::uint8_t> InGameAudioRecorder::ConvertToByteArray(std::span<const float> data) {
    std::vector<std::uint8_t> bytes(data.size() * 2);
    engine::ConvertToPcm16(data.data(), data.size(), bytes.data());
    return bytes;
}

RecordingOutcome InGameAudioRecorder::StartRecording() {
    // The scratch file is the save's input until the worker is done with it.
    FinishSave();
    // A take already running is kept and reported as success; its file is not truncated.
    if (isRecording) {
        engine::Debug::LogWarning("Already recording. Stop the current recording first.");
        return RecordingOutcome::Success();
    }
    ForgetBackgroundPause();
    if (_fileOpen) {
        // Left open by a discard.
        _fileOpen = false;
        SyncCapture();
        if (auto closed = AskWriter(Request::Close); !closed) {
            engine::Debug::LogError("Failed to start recording: " + closed.Error().Message());
            return RecordingOutcome::Failed(closed.Error());
        }
    }
    if (!_tapAttached && IsActiveAndEnabled()) {
        OnEnable();  // the audio engine came up after this component
    }
    // Taken before the file is opened; a failed open leaves isRecording false, so the caller can
    // simply try again.
    startTime = Now();
    _totalTimeReCord = TimeSpan{0};
    // Opening empties the scratch file. Capture is switched on only after the writer has answered,
    // so no sample of this take arrives while there is no file for it.
    if (auto opened = AskWriter(Request::Open); !opened) {
        engine::Debug::LogError("Failed to start recording: " + opened.Error().Message());
        return RecordingOutcome::Failed(opened.Error());
    }
    _fileOpen = true;
    isRecording = true;
    SyncCapture();
    engine::Debug::Log("Recording started...");
    return RecordingOutcome::Success();
}

void InGameAudioRecorder::PauseRecording() {
    if (!isRecording || isPaused) {
        if (isPaused) {
            // A dialog or the ad break pauses while away: its pause outlives the return.
            ForgetBackgroundPause();
        }
        engine::Debug::LogWarning("Recording is not active or already paused.");
        return;
    }
    // The pause is now also the caller's: coming back must not lift it.
    ForgetBackgroundPause();
    isPaused = true;
    SyncCapture();
    // Adds the stretch that ends here. ResumeRecording moves startTime, so the pause itself is
    // left out: after 10 s of sound and a 3 s pause the total stays 10 s and the next stretch
    // counts from the return.
    _totalTimeReCord += std::chrono::duration_cast<TimeSpan>(Now() - startTime);
    engine::Debug::Log("Recording paused. Data writing halted.");
}

void InGameAudioRecorder::ResumeRecording() {
    if (!isRecording || !isPaused) {
        engine::Debug::LogWarning("Recording is not paused or not active.");
        return;
    }
    ForgetBackgroundPause();
    startTime = Now();
    isPaused = false;
    SyncCapture();
    engine::Debug::Log("Recording resumed. Data writing continues.");
}

// Destroy discards the take: capture stops, but the scratch file stays open until the next
// StartRecording closes it. DungChuaSave closes the file without converting and leaves isRecording
// set, so that a later save still finds a take. With neither, the file is closed and converted
// before the call returns, which blocks the caller meanwhile.
RecordingOutcome InGameAudioRecorder::StopRecording(bool Destroy, bool DungChuaSave) {
    ForgetBackgroundPause();
    if (Destroy) {
        isRecording = false;
        isPaused = false;
        SyncCapture();
        return RecordingOutcome::Success();
    }
    if (DungChuaSave) {
        RecordingOutcome outcome;
        if (_fileOpen) {
            // Cleared first so that SyncCapture switches the capture off before the writer's final
            // drain.
            _fileOpen = false;
            SyncCapture();
            auto closed = AskWriter(Request::Close);
            endTime = Now();
            if (!closed) {
                engine::Debug::LogError("Failed to stop recording: " + closed.Error().Message());
                outcome = RecordingOutcome::Failed(closed.Error());
            }
        }
        // Although isRecording is still true, the capture stays off because _fileOpen is false.
        isPaused = false;
        SyncCapture();
        return outcome;
    }
    if (RecordingOutcome closed = CloseForSave(); !closed) {
        return closed;
    }
    // The id is read from the preferences at this moment: 3 gives "GameAudio.wav_3".
    // SaveInBackground takes its id from the caller instead.
    const std::string wavPath =
        wavFilePath + "_" + std::to_string(engine::PlayerPrefs::GetInt("IdOfNameSong"));
    const auto [sampleRate, channels] = OutputFormat();
    RecordingOutcome converted =
        WavConverter::ConvertRawToWav(rawFilePath, wavPath, sampleRate, channels);
    if (!converted) {
        return converted;  // the converter has logged why
    }
    engine::Debug::Log("WAV file saved to: " + wavFilePath);
    return converted;
}

// The step shared by both ways of saving. It fails when there is no take, and afterwards the raw
// file is complete and no longer written to, as the converter needs.
RecordingOutcome InGameAudioRecorder::CloseForSave() {
    if (!isRecording) {
        engine::Debug::LogWarning("No active recording to stop.");
        return RecordingOutcome::Failed(engine::FileError{.step = engine::FileStep::Open,
                                                          .errorNumber = ENOENT,
                                                          .path = rawFilePath,
                                                          .detail = "no recording to save"});
    }
    isRecording = false;
    isPaused = false;
    SyncCapture();
    // Already closed when a DungChuaSave stop came first; then only the flags change.
    if (_fileOpen) {
        _fileOpen = false;
        if (auto closed = AskWriter(Request::Close); !closed) {
            engine::Debug::LogError("Failed to stop recording: " + closed.Error().Message());
            return RecordingOutcome::Failed(closed.Error());
        }
    }
    engine::Debug::Log("Recording stopped. RAW file saved to: " + rawFilePath);
    return RecordingOutcome::Success();
}

// The scratch file is given nothing but the ring's samples, so the rate and channel count for the
// WAV have to come from the audio engine, or from the defaults of 48000 and stereo without one.
std::pair<int, int> InGameAudioRecorder::OutputFormat() const {
    int sampleRate = 48000;
    engine::AudioSpeakerMode mode = engine::AudioSpeakerMode::Stereo;
    if (engine::AudioEngine* audio = engine::AudioEngine::TryCurrent()) {
        sampleRate = audio->OutputSampleRate();
        mode = audio->SpeakerMode();
    }
    return {sampleRate, GetChannelCount(mode)};
}

// Success means only that the worker has started. The result of the conversion goes to `done`, on
// the thread that calls FinishSave, while `before` and `after` run on the worker, `after` only
// when the WAV was written.
RecordingOutcome InGameAudioRecorder::SaveInBackground(int id,
                                                       std::function<void(RecordingOutcome)> done,
                                                       std::function<void()> before,
                                                       std::function<void()> after) {
    ForgetBackgroundPause();
    // Checked before CloseForSave, so a refused save leaves the current take recording.
    if (IsSaving()) {
        engine::Debug::LogWarning("A save is already running.");
        return RecordingOutcome::Failed(engine::FileError{.step = engine::FileStep::Open,
                                                          .errorNumber = EBUSY,
                                                          .path = rawFilePath,
                                                          .detail = "a save is already running"});
    }
    if (RecordingOutcome closed = CloseForSave(); !closed) {
        return closed;
    }
    // Not a structured binding: clang 14 (the fuzz build) cannot capture one.
    const std::pair<int, int> format = OutputFormat();
    _saveDone = std::move(done);
    // The worker gets copies of the paths and format and its own handle to the hold flag, so it
    // never reads the component's fields from another thread.
    auto work = [rawPath = rawFilePath, wavPath = wavFilePath + "_" + std::to_string(id), format,
                 hold = _holdSave, before = std::move(before), after = std::move(after)] {
        if (before) {
            before();
        }
        while (hold->load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        RecordingOutcome converted =
            WavConverter::ConvertRawToWav(rawPath, wavPath, format.first, format.second);
        if (converted) {
            engine::Debug::Log("WAV file saved to: " + wavPath);
            if (after) {
                after();
            }
        }
        return converted;  // the converter has logged a failure
    };
    // The async policy matters: a deferred task would run only inside get(), and SaveWritten would
    // never see it as ready.
    _save = std::async(std::launch::async, std::move(work));
    return RecordingOutcome::Success();
}

// A wait of zero seconds only polls. False also when there is no save, or its result has been
// taken.
bool InGameAudioRecorder::SaveWritten() const {
    return _save.valid() && _save.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void InGameAudioRecorder::FinishSave() {
    if (!_save.valid()) {
        return;
    }
    // get() leaves the future empty, so a second call returns early and the callback runs once per
    // save.
    RecordingOutcome outcome = _save.get();  // waits when the worker is still writing
    // Moved out before the call, so that `done` may itself start another save without its new
    // callback being wiped.
    auto done = std::move(_saveDone);
    _saveDone = nullptr;
    if (done) {
        done(std::move(outcome));
    }
}

void InGameAudioRecorder::OnApplicationPause(bool paused) {
    if (paused) {
        if (isRecording && _fileOpen && !isPaused) {
            PauseRecording();
            // Set after PauseRecording, which clears this flag on its way.
            _pausedByBackground = true;
        }
        // Leaving again before the delayed resume cancels it; _pausedByBackground stays set, so
        // the next return schedules it anew.
        _resumeAfterBackground = false;
        return;
    }
    if (_pausedByBackground) {
        // The first frame back renders the whole time away at once (offline and virtual
        // clocks); capture resumes after it.
        _resumeAfterBackground = true;
        _backgroundReturnFrame = engine::Engine::TryCurrent() ? engine::Time::FrameCount() : 0;
    }
}

void InGameAudioRecorder::Update() {
    // With stepped time the frames would outrun the worker and the outcome would land on a
    // different frame each run; take it in the frame after the tap instead (unless a test holds
    // the worker on purpose).
    const engine::Engine* engine = engine::Engine::TryCurrent();
    const bool stepped = engine && engine->GetClock().IsStepped();
    // Normally only a finished save is collected, so the frame does not block. With stepped time
    // FinishSave may wait for the worker.
    if (SaveWritten() || (_save.valid() && stepped && !_holdSave->load())) {
        FinishSave();
    }
    if (stepped && isRecording && !isPaused) {
        WaitForWriter();
    }
    // With a return noted in frame 100, frames 100 and 101 are skipped and capture resumes in
    // frame 102.
    if (!_resumeAfterBackground || engine::Time::FrameCount() < _backgroundReturnFrame + 2) {
        return;
    }
    _resumeAfterBackground = false;
    if (_pausedByBackground && isRecording && isPaused) {
        ResumeRecording();
    }
    _pausedByBackground = false;
}

void InGameAudioRecorder::WaitForWriter() {
    {
        std::lock_guard lock(_mutex);
        if (_hold) {
            return;  // a test stalls the writer on purpose
        }
    }
    // Stepped frames make audio far faster than real time; a writer thread that a busy machine
    // leaves waiting would let the ring overrun and drop samples from the beat.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Waits until the ring is at most half full: with 768,000 bytes that is 384,000, or 2 s of 48
    // kHz stereo. The limit of 2 s is on the steady clock, as game time does not advance inside
    // this loop, and it keeps a stuck disk from hanging the frame for good.
    while (PendingBytes() > RingCapacity() / 2 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Leaves a pause in place but makes it the caller's, so that returning to the foreground no longer
// lifts it.
void InGameAudioRecorder::ForgetBackgroundPause() {
    _pausedByBackground = false;
    _resumeAfterBackground = false;
}

InGameAudioRecorder::TimeSpan InGameAudioRecorder::TimeSecondRecordOfSound() {
    _totalTimeReCord += std::chrono::duration_cast<TimeSpan>(endTime - startTime);
    return _totalTimeReCord;
}

// Removes the beat's WAV file only; its catalogue record is not touched here. A missing file just
// warns.
void InGameAudioRecorder::DeleteFile(int id) {
    const std::string path = wavFilePath + "_" + std::to_string(id);
    if (!engine::FileSystem::Exists(path)) {
        engine::Debug::LogWarning("File not found: " + path);
        return;
    }
    if (auto removed = engine::FileSystem::Remove(path); !removed) {
        engine::Debug::LogError("Failed to delete file: " + removed.Error().Message());
        return;
    }
    engine::Debug::Log("File deleted successfully: " + path);
}

void InGameAudioRecorder::HoldWriterForTesting(bool hold) {
    {
        std::lock_guard lock(_mutex);
        _hold = hold;
    }
    _wake.notify_all();
}

void InGameAudioRecorder::StopWriter() {
    if (!_writer.joinable()) {
        return;
    }
    {
        std::lock_guard lock(_mutex);
        // Set under the lock, so the writer cannot miss it between testing its condition and going
        // to sleep. Quit also drains the ring and closes the file before the thread ends.
        _request = Request::Quit;
        _hold = false;
    }
    _wake.notify_all();
    _writer.join();
}

// Blocks until the writer has carried out the request. There is a single request slot and a single
// answer slot, so calls must not overlap, and the caller must not hold _mutex.
engine::FileStatus InGameAudioRecorder::AskWriter(Request request) {
    StartWriter();
    std::unique_lock lock(_mutex);
    _request = request;
    // Handed over under the lock, so the writer thread never reads rawFilePath itself.
    _requestPath = rawFilePath;
    // StopWriter joins without taking the answer to its Quit; left here, that answer would end the
    // next wait at once.
    _answer.reset();
    if (request == Request::Close) {
        _hold = false;
    }
    _wake.notify_all();
    _answered.wait(lock, [this] { return _answer.has_value(); });
    engine::FileStatus answer = *_answer;
    _answer.reset();
    return answer;
}

// The stream is a local of this thread, so no other thread can touch the file. Each pass copies
// the request under the lock, does the disk work without it, then locks again to answer.
void InGameAudioRecorder::WriterLoop() {
    std::optional<engine::AppendStream> stream;
    std::uint64_t reportedOverrun = 0;
    bool failing = false;

    // Empties what the ring holds at this moment, in up to two pieces because the data may wrap
    // round its end. Without an open file the bytes are dropped.
    auto drain = [&] {
        engine::ByteRing::Room filled = _ring->Filled();
        const std::size_t size = filled.Size();
        if (size == 0) {
            return;
        }
        if (stream) {
            for (auto part : {filled.first, filled.second}) {
                if (part.empty()) {
                    continue;
                }
                auto written = stream->Write(part.data(), part.size());
                if (!written && !failing) {
                    // Logged once per run of failures so a full disk does not flood the log.
                    engine::Debug::LogError("Error writing to file: " + written.Error().Message());
                }
                // A success ends the run: fail, fail, success, fail logs two errors.
                failing = !written;
            }
        }
        // Released only after writing, since the capture may overwrite the room from then on. It
        // is released after a failed write too: those samples are lost, but the ring does not stay
        // full.
        _ring->Release(size);
    };
    // The counter only grows, so the difference is logged: readings of 100 and then 250 report 100
    // and 150 dropped samples.
    auto reportOverrun = [&] {
        const std::uint64_t overrun = _overrunSamples.load(std::memory_order_relaxed);
        if (overrun != reportedOverrun) {
            engine::Debug::LogError(
                "Recording overrun: " + std::to_string(overrun - reportedOverrun) +
                " samples were dropped because the scratch file writer fell "
                "behind");
            reportedOverrun = overrun;
        }
    };

    std::unique_lock lock(_mutex);
    while (true) {
        _wake.wait_for(lock, WriterPeriod, [this] { return _request != Request::None; });
        const Request request = _request;
        const bool hold = _hold;
        const std::string path = _requestPath;
        // A slow disk must not keep callers waiting for the lock.
        lock.unlock();

        if (!hold) {
            drain();
        }
        reportOverrun();
        std::optional<engine::FileStatus> answer;
        // Unless the writer is held, the drain above has already sent older samples to the
        // previous file or dropped them, so they do not open the new take.
        if (request == Request::Open) {
            if (stream) {
                (void)stream->Close();
                stream.reset();
            }
            failing = false;
            auto opened = engine::AppendStream::Open(path, engine::AppendStream::Mode::Truncate);
            if (opened) {
                stream.emplace(std::move(opened).Value());
                answer = engine::FileStatus{};
            } else {
                answer = engine::FileStatus(engine::Fail(opened.Error()));
            }
        } else if (request == Request::Close || request == Request::Quit) {
            // The capture is off by now: everything captured is in the ring or written.
            drain();
            // Closing with no file open counts as success.
            answer = engine::FileStatus{};
            if (stream) {
                answer = stream->Close();
                stream.reset();
            }
        }

        lock.lock();
        // A request posted during an idle pass's unlocked work is not in the local copy; it stays
        // in _request, and the next wait returns at once to serve it.
        if (request != Request::None) {
            _request = Request::None;
            _answer = std::move(answer);
            _answered.notify_all();
            if (request == Request::Quit) {
                return;
            }
        }
    }
}
