#include "content/synth/StageLevel.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "content/synth/Loudness.h"
#include "content/synth/StageMix.h"
#include "engine/audio/Mixer.h"

namespace content::synth {

namespace {

// The stage is made, heard and measured in pieces of this many frames, so that measuring one
// piece overlaps making the next.
constexpr std::int64_t PieceFrames = 16384;
// The final mix's buffer, as ThroughFinalMix hears it.
constexpr int BufferFrames = 512;

// The stage as MixStage plays it (one clip per loop in turn, a special loop on its own period,
// a half clip across two loops): its frames [begin, end), summed into `out` (which starts at
// frame `begin`) in the same order of additions, so the samples are the same; in runs of whole
// clip stretches instead of frame by frame.
void MixInto(const ThemeSoundBank& bank, std::span<const int> ids, std::span<float> out,
             std::int64_t begin, std::int64_t end) {
    std::fill(out.begin(), out.begin() + (end - begin) * Channels, 0.0f);
    for (int id : ids) {
        const SynthSound& sound = bank.sounds.at(static_cast<std::size_t>(id));
        const bool ownPeriod = sound.periodSeconds > 0 || sound.halfClip;
        std::int64_t f = begin;
        while (f < end) {
            const std::int64_t loop = f / bank.loopFrames;
            const SynthClip& clip =
                sound.periodSeconds > 0
                    ? sound.clips[0]
                    : sound.clips[static_cast<std::size_t>(loop) % sound.clips.size()];
            // Up to the end of this pass of the clip and, unless the sound keeps one clip on
            // its own period, the end of this loop (the next loop may take another clip).
            const std::int64_t length = ownPeriod ? clip.Frames() : bank.loopFrames;
            const std::int64_t pos = f % length;
            std::int64_t run = std::min(length - pos, end - f);
            if (sound.periodSeconds <= 0) {
                run = std::min(run, (loop + 1) * bank.loopFrames - f);
            }
            const float* in = clip.samples.data() + pos * Channels;
            float* to = out.data() + (f - begin) * Channels;
            for (std::int64_t i = 0; i < run * Channels; ++i) {
                to[i] += in[i];
            }
            f += run;
        }
    }
}

// A loudness meter fed on a thread of its own: the caller hands it pieces of audio and goes on
// making the next while it measures. Pieces are measured in the order given, which gives the
// meter's result for the whole. The caller's thread only, except for the meter's own.
class MeterBehind {
  public:
    explicit MeterBehind(LoudnessMeter& meter)
        : _meter(meter),
          _slots(Slots, std::vector<float>(static_cast<std::size_t>(PieceFrames) * Channels)),
          _worker([this] { Measure(); }) {}
    ~MeterBehind() {
        {
            std::lock_guard guard(_lock);
            _closed = true;
        }
        _changed.notify_all();
        _worker.join();
    }
    MeterBehind(const MeterBehind&) = delete;
    MeterBehind& operator=(const MeterBehind&) = delete;

    // A buffer of PieceFrames frames to fill and Add; free once the meter has read what was
    // added from it. Waits while every buffer is still being read.
    float* Buffer() {
        std::unique_lock guard(_lock);
        _changed.wait(guard, [this] { return _waiting.size() + _reading < Slots; });
        return _slots[_next++ % Slots].data();
    }
    // `stereo` must stay as it is until the meter has read it: a Buffer's, or the caller's
    // own when the caller does not write it again before the meter is done (the destructor).
    void Add(std::span<const float> stereo) {
        {
            std::lock_guard guard(_lock);
            _waiting.push_back(stereo);
        }
        _changed.notify_all();
    }

  private:
    static constexpr std::size_t Slots = 3;

    void Measure() {
        std::unique_lock guard(_lock);
        while (true) {
            _changed.wait(guard, [this] { return !_waiting.empty() || _closed; });
            if (_waiting.empty()) {
                return;
            }
            const std::span<const float> piece = _waiting.front();
            _waiting.pop_front();
            ++_reading;
            guard.unlock();
            _meter.Add(piece);
            guard.lock();
            --_reading;
            _changed.notify_all();
        }
    }

    LoudnessMeter& _meter;
    std::vector<std::vector<float>> _slots;
    std::size_t _next = 0;
    std::mutex _lock;
    std::condition_variable _changed;
    std::deque<std::span<const float>> _waiting;
    std::size_t _reading = 0;
    bool _closed = false;
    std::thread _worker;  // last: it starts once the rest is made
};

// The whole stage as one buffer for the final mix to play, of which only the pieces around the
// final mix's place take memory: each is made just before the final mix reaches it and given
// back once it has passed (a stage of 40 s would otherwise hold 16 MB). Pages never written
// read as zeros. One thread.
class StageBuffer {
  public:
    explicit StageBuffer(std::int64_t frames)
        : _size(static_cast<std::size_t>(frames) * Channels),
          _bytes(std::max<std::size_t>(_size * sizeof(float), 1)) {
        void* mapped = ::mmap(nullptr, _bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                              -1, 0);
        if (mapped == MAP_FAILED) {
            throw std::bad_alloc();
        }
        _data = static_cast<float*>(mapped);
    }
    ~StageBuffer() { ::munmap(_data, _bytes); }
    StageBuffer(const StageBuffer&) = delete;
    StageBuffer& operator=(const StageBuffer&) = delete;

    [[nodiscard]] std::span<float> All() { return {_data, _size}; }
    [[nodiscard]] std::span<float> Frames(std::int64_t begin, std::int64_t end) {
        return All().subspan(static_cast<std::size_t>(begin * Channels),
                             static_cast<std::size_t>((end - begin) * Channels));
    }
    // Gives back the whole pages inside frames [begin, end); they read as zeros afterwards.
    void Release(std::int64_t begin, std::int64_t end) {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const auto from = reinterpret_cast<std::uintptr_t>(_data + begin * Channels);
        const auto to = reinterpret_cast<std::uintptr_t>(_data + end * Channels);
        const std::uintptr_t first = (from + page - 1) / page * page;
        const std::uintptr_t last = to / page * page;
        if (last > first) {
            (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
        }
    }

  private:
    std::size_t _size;
    std::size_t _bytes;
    float* _data = nullptr;
};

// The loudness of the stage in `mix` through the game's final mix, in the buffers of
// ThroughFinalMix. Each piece of `mix` is made by `prepare(begin, end)` just before the final
// mix reaches it and given back after; the final mix's output is measured a piece behind.
template <typename Prepare>
double LoudnessThroughFinalMix(StageBuffer& mix, Prepare&& prepare) {
    const std::unique_ptr<engine::Mixer> mixer = FinalMixPlaying(mix.All());
    const auto frames = static_cast<std::int64_t>(mix.All().size()) / Channels;
    LoudnessMeter meter(LoudnessMeter::Measures::LoudnessOnly);
    {
        MeterBehind behind(meter);
        // One piece ahead of the final mix, whatever it reads beyond the buffer it renders.
        prepare(0, std::min(PieceFrames, frames));
        for (std::int64_t begin = 0; begin < frames; begin += PieceFrames) {
            const std::int64_t end = std::min(begin + PieceFrames, frames);
            if (end < frames) {
                prepare(end, std::min(end + PieceFrames, frames));
            }
            float* out = behind.Buffer();
            for (std::int64_t done = begin; done < end; done += BufferFrames) {
                const int count = static_cast<int>(std::min<std::int64_t>(BufferFrames, end - done));
                mixer->Render(out + (done - begin) * Channels, count);
            }
            behind.Add(std::span<const float>(out, static_cast<std::size_t>((end - begin) * Channels)));
            // A piece behind, whatever the final mix still reads before its place.
            if (begin >= PieceFrames) {
                mix.Release(begin - PieceFrames, begin);
            }
        }
    }
    return meter.Integrated();
}

}  // namespace

double StageLevelGainDb(const ThemeSoundBank& bank, std::span<const int> ids, std::int64_t frames,
                        double targetLufs, double intoBusLu) {
    LoudnessMeter plain(LoudnessMeter::Measures::LoudnessOnly);
    {
        MeterBehind behind(plain);
        for (std::int64_t begin = 0; begin < frames; begin += PieceFrames) {
            const std::int64_t end = std::min(begin + PieceFrames, frames);
            // Each piece on its own, in the meter's buffers: nothing of it is needed after.
            const std::span<float> piece(behind.Buffer(),
                                         static_cast<std::size_t>(PieceFrames) * Channels);
            MixInto(bank, ids, piece, begin, end);
            behind.Add(piece.first(static_cast<std::size_t>((end - begin) * Channels)));
        }
    }
    const double sumLufs = plain.Integrated();
    if (!std::isfinite(sumLufs)) {
        return 0.0;
    }
    double gainDb = targetLufs - intoBusLu - sumLufs;
    for (int pass = 0; pass < 2; ++pass) {
        const auto gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
        // The stage made again, piece by piece, rather than kept whole.
        StageBuffer mix(frames);
        gainDb += targetLufs - LoudnessThroughFinalMix(mix, [&](std::int64_t begin,
                                                                std::int64_t end) {
                      MixInto(bank, ids, mix.Frames(begin, end), begin, end);
                      for (float& s : mix.Frames(begin, end)) {
                          s *= gain;
                      }
                  });
    }
    return gainDb;
}

}  // namespace content::synth
