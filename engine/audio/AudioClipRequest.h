#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// Loads a local audio file ("file://" + path; WAV, FLAC, OGG and the other formats libsndfile
// reads) into an AudioClip on a worker thread. The request completes on a later frame, on the
// main thread (through the main-thread queue), with a clip or an error text; a truncated or
// garbage file gives an error, never a crash. Needs a live Engine to complete. Main thread only.
class AudioClipRequest {
  public:
    [[nodiscard]] static std::shared_ptr<AudioClipRequest> Load(const std::string& url);

    [[nodiscard]] const std::string& Url() const { return _url; }
    [[nodiscard]] bool IsDone() const { return _done; }
    // The clip once done without error, else nullptr.
    [[nodiscard]] const AudioClipPtr& Clip() const { return _clip; }
    // Empty unless the load failed.
    [[nodiscard]] const std::string& Error() const { return _error; }
    // Runs once the request is done (at once when it already is).
    void OnCompleted(std::function<void(const AudioClipRequest&)> action);

    // Decodes file bytes on the calling thread; for the loader and for tests. `name` names the
    // clip. Returns the clip or sets `error`.
    [[nodiscard]] static AudioClipPtr Decode(const std::string& name, const std::string& bytes,
                                             std::string& error);

    explicit AudioClipRequest(std::string url) : _url(std::move(url)) {}

  private:
    void Complete(AudioClipPtr clip, std::string error);

    std::string _url;
    bool _done = false;
    AudioClipPtr _clip;
    std::string _error;
    std::function<void(const AudioClipRequest&)> _completed;
};

}  // namespace engine
