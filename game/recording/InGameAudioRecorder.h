#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/audio/AudioSpeakerMode.h"
#include "engine/audio/ByteRing.h"
#include "engine/audio/FinalMixTap.h"
#include "engine/audio/RenderEpoch.h"
#include "engine/platform/FileError.h"
#include "engine/time/Clock.h"
#include "game/recording/RecordingOutcome.h"
#include "game/runtime/Singleton.h"

// Records what the player hears: while a recording runs, every buffer of the final mix is
// converted to 16-bit PCM on the audio thread into a preallocated ring (4 s of output), and a
// writer thread appends the ring to the scratch file GameAudio.raw in the data folder. A save
// wraps the scratch file into GameAudio.wav_<id>. Put it on the AudioListener's object.
//
// Threads: OnAudioFilterRead runs on the audio thread; everything else on the main thread. Pause,
// close for saving, save and discard wait until a buffer in progress is done and (for closing)
// until the writer has written everything captured, so no write overlaps a close and a save
// converts every captured byte.
//
// Going to the background pauses a capturing recording with PauseRecording(); coming back
// resumes it, but only a pause that the background made (one made by a dialog or the ad break
// stays), and only from the second frame after the return, so the audio that the mix renders to
// catch up with the time away never reaches the file.
class InGameAudioRecorder : public Kivo::Runtime::Singleton<InGameAudioRecorder>,
                            public engine::FinalMixTap {
  public:
    // 100-ns ticks.
    using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

    InGameAudioRecorder();
    ~InGameAudioRecorder() override;

    // Fails (logged, and the error returned) when the scratch file cannot be opened; no
    // recording is open then. A call while a recording is open only warns.
    RecordingOutcome StartRecording();
    void PauseRecording();
    void ResumeRecording();
    // Destroy: discard. DungChuaSave (without Destroy): close the scratch file for saving, the
    // recording stays open. Neither: save to GameAudio.wav_<IdOfNameSong>; fails when there is
    // no recording to save or the WAV file could not be written (the error says why).
    RecordingOutcome StopRecording(bool Destroy, bool DungChuaSave);
    // The save of StopRecording(false, false) to GameAudio.wav_<id>, with the WAV file written on
    // a worker so that no frame waits for the disk. Nothing to save, or a scratch file that could
    // not be closed, fails at once and `done` is never called. Else `done` gets the outcome on the
    // main thread: from Update once the worker is done, or earlier when the next recording
    // starts or the recorder goes (both wait for the worker, as the scratch file is its input).
    // The same worker runs `before` ahead of the WAV file and `after` once the WAV file is in
    // place (not after a failure), both before `done`; they must not touch the scene.
    // One save at a time: a call while one runs fails.
    RecordingOutcome SaveInBackground(int id, std::function<void(RecordingOutcome)> done,
                                      std::function<void()> before = {},
                                      std::function<void()> after = {});
    // A save started and its outcome not delivered yet.
    [[nodiscard]] bool IsSaving() const { return _save.valid(); }
    // The worker is done; Update delivers the outcome on the next frame. For tests to wait on.
    [[nodiscard]] bool SaveWritten() const;
    // Waits for a save in progress and delivers its outcome now.
    void FinishSave();
    // Adds the last segment (end - start) to the recorded time and returns the sum; calling it
    // twice adds the segment twice.
    TimeSpan TimeSecondRecordOfSound();
    void DeleteFile(int id);
    [[nodiscard]] static int GetChannelCount(engine::AudioSpeakerMode mode);

    // The sample conversion: 2 little-endian bytes per sample, saturating (see engine/Pcm16.h).
    [[nodiscard]] static std::vector<std::uint8_t> ConvertToByteArray(std::span<const float> data);

    [[nodiscard]] bool IsRecording() const { return isRecording; }
    [[nodiscard]] bool IsPaused() const { return isPaused; }
    // Paused by going to the background, and to be resumed on the way back.
    [[nodiscard]] bool IsPausedByBackground() const { return _pausedByBackground; }
    [[nodiscard]] bool HasOpenFile() const { return _fileOpen; }
    [[nodiscard]] const std::string& RawFilePath() const { return rawFilePath; }
    [[nodiscard]] const std::string& WavFilePath() const { return wavFilePath; }
    // Samples dropped because the writer fell behind (each overrun is also logged).
    [[nodiscard]] std::uint64_t OverrunSamples() const { return _overrunSamples.load(); }
    [[nodiscard]] std::size_t RingCapacity() const { return _ring ? _ring->Capacity() : 0; }
    // Captured bytes the writer has not taken yet. Tests that run a virtual clock faster than
    // real time wait on it, so a busy machine's slow writer never overruns the ring.
    [[nodiscard]] std::size_t PendingBytes() const { return _ring ? _ring->Pending() : 0; }

    // Tests: while held, the writer takes nothing from the ring (a stalled disk). Closing the
    // file lifts the hold.
    void HoldWriterForTesting(bool hold);
    // Tests: while held, a save's worker waits before writing the WAV file (a slow disk).
    void HoldSaveForTesting(bool hold) { _holdSave->store(hold); }

    // Audio thread.
    void OnAudioFilterRead(float* data, int sampleCount, int channels) override;

  protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

  private:
    enum class Request { None, Open, Close, Quit };

    void ComputePaths();
    // The first half of a save: the checks and closing the scratch file.
    RecordingOutcome CloseForSave();
    // What the WAV file needs: the output format at the time of the save.
    [[nodiscard]] std::pair<int, int> OutputFormat() const;
    // A pause or stop by anyone else makes the pause theirs.
    void ForgetBackgroundPause();
    // With stepped time: waits (a bounded while of wall time) until the ring is half empty.
    void WaitForWriter();
    // Publishes the capture flag to the audio thread and waits for a buffer in progress.
    void SyncCapture();
    // Asks the writer to open (truncate) or close the scratch file and waits for the answer.
    engine::FileStatus AskWriter(Request request);
    void StartWriter();
    void StopWriter();
    void WriterLoop();
    [[nodiscard]] static engine::LocalTime Now();

    // Main-thread state.
    bool isRecording = false;
    bool isPaused = false;
    bool _fileOpen = false;  // the scratch file is open (fileStream)
    std::string rawFilePath;
    std::string wavFilePath;
    TimeSpan _totalTimeReCord{0};
    engine::LocalTime startTime{};
    engine::LocalTime endTime{};
    bool _pausedByBackground = false;
    bool _resumeAfterBackground = false;
    std::int64_t _backgroundReturnFrame = 0;
    bool _tapAttached = false;
    std::uint64_t _audioSerial = 0;
    std::future<RecordingOutcome> _save;
    std::function<void(RecordingOutcome)> _saveDone;
    std::shared_ptr<std::atomic<bool>> _holdSave = std::make_shared<std::atomic<bool>>(false);

    // Shared with the audio thread.
    std::unique_ptr<engine::ByteRing> _ring;
    std::atomic<bool> _capturing{false};
    engine::RenderEpoch _hookEpoch;  // a pass is one OnAudioFilterRead
    std::atomic<std::uint64_t> _overrunSamples{0};

    // Shared with the writer thread (under _mutex).
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _answered;
    Request _request = Request::None;
    std::optional<engine::FileStatus> _answer;
    std::string _requestPath;
    bool _hold = false;
    std::thread _writer;
};
