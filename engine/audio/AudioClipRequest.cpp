/*
 * Reads a file on a detached worker thread, decodes it there through libsndfile and hands the
 * outcome back through the main-thread queue. Load starts the work, Decode turns the bytes into a
 * clip or an error text, and Complete stores the outcome and runs the waiting callback. The worker
 * does not touch the request's fields; it carries clip and error in the posted closure, so the
 * fields need no lock. The small callbacks at the top let libsndfile treat a string in memory as a
 * file.
 */
#include "engine/audio/AudioClipRequest.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/platform/FileSystem.h"
#include "engine/time/MainThreadQueue.h"

namespace engine {

namespace {

constexpr std::string_view FilePrefix = "file://";
// Refuses headers that claim more than half an hour of 8-channel audio, so garbage cannot ask
// for gigabytes.
constexpr sf_count_t MaxSamples = sf_count_t{48000} * 60 * 30 * 8;

// libsndfile reads from our bytes in memory, so the file itself went through the file layer.
struct MemoryFile {
    const std::string* bytes = nullptr;
    // Read position in bytes; Seek and Read keep it between 0 and the size.
    sf_count_t offset = 0;
};

sf_count_t Length(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size());
}

// Targets outside the data are clamped: with 100 bytes, -10 from the end gives 90, and 50 past the
// end gives 100.
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t size = static_cast<sf_count_t>(file->bytes->size());
    sf_count_t target = whence == SEEK_SET   ? offset
                        : whence == SEEK_CUR ? file->offset + offset
                                             : size + offset;
    file->offset = std::clamp<sf_count_t>(target, 0, size);
    return file->offset;
}

// Near the end this returns fewer bytes than asked for, and 0 at the end, which is how libsndfile
// learns that the data is over.
sf_count_t Read(void* destination, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t size = static_cast<sf_count_t>(file->bytes->size());
    sf_count_t available = std::max<sf_count_t>(0, size - file->offset);
    sf_count_t n = std::min(count, available);
    std::memcpy(destination, file->bytes->data() + file->offset, static_cast<std::size_t>(n));
    file->offset += n;
    return n;
}

// Fills the write slot of SF_VIRTUAL_IO; the sound is opened with SFM_READ, so there is nothing to
// write.
sf_count_t Write(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t Tell(void* user) {
    return static_cast<MemoryFile*>(user)->offset;
}

}  // namespace

AudioClipPtr AudioClipRequest::Decode(const std::string& name, const std::string& bytes,
                                      std::string& error) {
    // libsndfile quietly plays what is there of a cut-off WAV file; a clip that stops early
    // would break every loop it is in, so a RIFF size past the end is an error.
    if (bytes.size() >= 8 && bytes.compare(0, 4, "RIFF") == 0) {
        // The size field is little-endian. Going through unsigned char stops bytes above 127 from
        // being sign-extended into the upper bits.
        std::uint64_t riffSize = 0;
        for (int i = 0; i < 4; ++i) {
            riffSize |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[4 + i]))
                        << (8 * i);
        }
        // The RIFF size leaves out its own 8-byte header: a field of 2084 needs a file of at least
        // 2092 bytes. Extra bytes after the end are accepted.
        if (riffSize + 8 > bytes.size()) {
            error = "audio file " + name + " is truncated (" + std::to_string(bytes.size()) +
                    " of " + std::to_string(riffSize + 8) + " bytes)";
            return nullptr;
        }
    }
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    // The callbacks read through this pointer until sf_close, so file and bytes must both outlive
    // sound.
    MemoryFile file{&bytes};
    SF_INFO info{};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sound) {
        // With no handle to ask, sf_strerror(nullptr) reports why the last open failed.
        error = "cannot decode audio file " + name + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    AudioClipPtr clip;
    // These header values size the buffer below. Zero frames pass and give an empty clip.
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0 ||
        info.frames * info.channels > MaxSamples) {
        error = "audio file " + name + " has an unusable format";
    } else {
        std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
        sf_count_t read = sf_readf_float(sound, samples.data(), info.frames);
        // A short read would leave silence at the tail of the zero-filled buffer, so it counts as
        // an error.
        if (read != info.frames) {
            error = "audio file " + name + " is truncated (" + std::to_string(read) + " of " +
                    std::to_string(info.frames) + " frames)";
        } else {
            clip = AudioClip::Create(name, std::move(samples), info.channels, info.samplerate);
        }
    }
    sf_close(sound);
    return clip;
}

std::shared_ptr<AudioClipRequest> AudioClipRequest::Load(const std::string& url) {
    auto request = std::make_shared<AudioClipRequest>(url);
    if (!url.starts_with(FilePrefix)) {
        std::string error = "cannot load audio from " + url + ": only file:// URLs are supported";
        // Posted instead of completed here, so the caller gets the request first and can still
        // attach OnCompleted.
        MainThreadQueue::Post([request, error] { request->Complete(nullptr, error); });
        return request;
    }
    std::filesystem::path path(url.substr(FilePrefix.size()));
    // The captured shared_ptr keeps the request alive until it completes, even if the caller drops
    // its own.
    std::thread([request, path] {
        std::string error;
        AudioClipPtr clip;
        auto bytes = FileSystem::ReadAll(path, FileLimits::Audio);
        if (!bytes) {
            error = "cannot load audio: " + bytes.Error().Message();
        } else {
            clip = Decode(path.stem().string(), bytes.Value(), error);
        }
        MainThreadQueue::Post([request, clip, error] { request->Complete(clip, error); });
    }).detach();
    return request;
}

void AudioClipRequest::Complete(AudioClipPtr clip, std::string error) {
    _clip = std::move(clip);
    _error = std::move(error);
    _done = true;
    // The callback is moved out before it runs, and _done is already set, so it may call
    // OnCompleted again and be served at once. Clearing the member also frees whatever the
    // callback captured.
    if (auto action = std::move(_completed)) {
        _completed = nullptr;
        action(*this);
    }
}

// There is one slot: a second call before completion replaces the first callback.
void AudioClipRequest::OnCompleted(std::function<void(const AudioClipRequest&)> action) {
    if (_done) {
        action(*this);
    } else {
        _completed = std::move(action);
    }
}

}  // namespace engine
