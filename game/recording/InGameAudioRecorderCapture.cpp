// Audio-thread code: the recorder's capture hook. No locks, allocations, system calls or logging.
#include "engine/audio/Pcm16.h"
#include "game/recording/InGameAudioRecorder.h"

void InGameAudioRecorder::OnAudioFilterRead(float* data, int sampleCount, int channels) {
    (void)channels;  // the scratch file keeps the mixer's interleaving as it comes
    _hookEpoch.Enter();
    if (_capturing.load(std::memory_order_seq_cst) && sampleCount > 0) {
        const std::size_t bytes = static_cast<std::size_t>(sampleCount) * 2;
        engine::ByteRing::Room room = _ring->Free();
        if (room.Size() < bytes) {
            // The writer is behind: drop this buffer whole and let the writer report it.
            _overrunSamples.fetch_add(static_cast<std::uint64_t>(sampleCount),
                                      std::memory_order_relaxed);
        } else {
            const std::size_t firstSamples = std::min(bytes, room.first.size()) / 2;
            engine::ConvertToPcm16(data, firstSamples, room.first.data());
            const std::size_t rest = static_cast<std::size_t>(sampleCount) - firstSamples;
            if (rest > 0) {
                // An odd byte left at the end of the first span is never used (2-byte samples and
                // an even capacity keep the spans even).
                engine::ConvertToPcm16(data + firstSamples, rest, room.second.data());
            }
            _ring->Commit(bytes);
        }
    }
    _hookEpoch.Leave();
}
