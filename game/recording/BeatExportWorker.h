#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "game/recording/BeatExport.h"

// Runs one BeatExport at a time off the main thread for the object it sits on (a My Beats row)
// and shows it there: a thin bar along the object's bottom edge (`_barExport`, its fill
// `_imageExportFill`) while it runs, then a toast naming the new file or saying why none was
// written. Destroying the object cancels a running export, waits for its thread and still says
// how it ended. Main
// thread only; progress in 0 to 1.
class BeatExportWorker : public engine::Component {
  public:
    // The worker on `object`, added on first use.
    [[nodiscard]] static BeatExportWorker& On(engine::GameObject& object);

    // Starts the export; false (and nothing started) while one is running.
    bool Begin(BeatExportRequest request);
    [[nodiscard]] bool IsRunning() const { return _job != nullptr; }
    [[nodiscard]] float Progress() const;
    // The file of the last finished export, nothing when it failed or none has finished.
    [[nodiscard]] const std::optional<std::filesystem::path>& LastFile() const { return _lastFile; }

    engine::Ref<engine::RectTransform> _barExport;
    engine::Ref<engine::RectTransform> _imageExportFill;

  protected:
    void Update() override;
    void OnDestroy() override;

  private:
    // Shared with the thread, which may outlive nothing: OnDestroy joins it.
    struct Job {
        std::atomic<float> progress{0.0f};
        std::atomic<bool> cancel{false};
        std::atomic<bool> done{false};
        std::mutex mutex;
        std::optional<std::filesystem::path> file;
        std::string error;
    };

    void EnsureBar();
    void ShowBar(bool shown, float progress);
    void Finish();
    // The finished job's toast and log line; forgets the job.
    void Report();

    std::shared_ptr<Job> _job;
    std::thread _thread;
    std::optional<std::filesystem::path> _lastFile;
};
