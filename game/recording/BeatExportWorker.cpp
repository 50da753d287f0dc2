/*
 * Carries one export from Begin to Report, with a Job as the only state the exporting thread
 * shares with the component. The thread stores progress and sets done last, while Update polls
 * both and either moves the bar or calls Finish. Finish and OnDestroy join the thread before
 * Report reads the outcome and drops the job. A non-null _job therefore means that an outcome is
 * still owed to the player.
 */
#include "game/recording/BeatExportWorker.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/ui/UiImage.h"

BeatExportWorker& BeatExportWorker::On(engine::GameObject& object) {
    if (auto* worker = object.GetComponent<BeatExportWorker>()) {
        return *worker;
    }
    return object.AddComponent<BeatExportWorker>();
}

bool BeatExportWorker::Begin(BeatExportRequest request) {
    if (_job) {
        return false;
    }
    // Assigning to a std::thread that is still joinable ends the program, so an earlier thread is
    // joined before _thread is reused.
    if (_thread.joinable()) {
        _thread.join();
    }
    _job = std::make_shared<Job>();
    EnsureBar();
    ShowBar(true, 0.0f);
    // The lambda owns its own pointer to the Job and the moved request, and captures nothing of
    // the component.
    _thread = std::thread([job = _job, request = std::move(request)] {
        auto result = BeatExport::Export(
            request, [&job](float done) { job->progress.store(done); }, &job->cancel);
        {
            std::lock_guard lock(job->mutex);
            if (result) {
                job->file = result.Value();
            } else {
                job->error = result.Error();
            }
        }
        // Set after the result is stored, so an Update that sees done finds the file or the error
        // complete.
        job->done.store(true);
    });
    return true;
}

float BeatExportWorker::Progress() const {
    return _job ? _job->progress.load() : 0.0f;
}

void BeatExportWorker::Update() {
    if (!_job) {
        return;
    }
    if (_job->done.load()) {
        Finish();
    } else {
        ShowBar(true, _job->progress.load());
    }
}

void BeatExportWorker::Finish() {
    _thread.join();
    Report();
    ShowBar(false, 0.0f);
}

void BeatExportWorker::Report() {
    std::string message;
    {
        std::lock_guard lock(_job->mutex);
        _lastFile = _job->file;
        if (_job->file) {
            message = "Exported \"" + _job->file->filename().string() + "\" to " +
                      _job->file->parent_path().string();
            engine::Debug::Log(message);
        } else {
            message = "Export failed: " + _job->error + ".";
            engine::Debug::LogError(message);
        }
    }
    // Reset after the lock's scope has closed: this may free the Job, and its mutex must not be
    // destroyed while held.
    _job.reset();
    engine::Application::ShowToast(message);
}

// The row goes (the list is rebuilt, the scene changes): the export stops early, and the player
// still hears how it ended.
void BeatExportWorker::OnDestroy() {
    if (!_job) {
        return;
    }
    // Cancelling is only a request, so the join lasts until Export returns. An export that
    // completed anyway is still reported with its file.
    _job->cancel.store(true);
    if (_thread.joinable()) {
        _thread.join();
    }
    Report();
}

// Made on first use, so the row templates need not know about exports.
void BeatExportWorker::EnsureBar() {
    if (_barExport) {
        return;
    }
    using engine::GameObject;
    GameObject& bar = GameObject::Create<engine::RectTransform>("_barExport", &GetTransform());
    auto* barRect = static_cast<engine::RectTransform*>(&bar.GetTransform());
    barRect->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    barRect->SetAnchoredPosition({0.0f, 6.0f});
    barRect->SetSizeDelta({-40.0f, 12.0f});
    auto& back = bar.AddComponent<engine::UiImage>();
    back.SetColor({0.0f, 0.0f, 0.0f, 0.45f});
    back.SetRaycastTarget(false);
    GameObject& fill = GameObject::Create<engine::RectTransform>("_imageExportFill", barRect);
    auto* fillRect = static_cast<engine::RectTransform*>(&fill.GetTransform());
    fillRect->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    fillRect->SetSizeDelta({0.0f, 0.0f});
    auto& face = fill.AddComponent<engine::UiImage>();
    face.SetColor({0.45f, 0.85f, 1.0f, 1.0f});
    face.SetRaycastTarget(false);
    _barExport = *barRect;
    _imageExportFill = *fillRect;
}

void BeatExportWorker::ShowBar(bool shown, float progress) {
    if (engine::RectTransform* bar = _barExport.Get()) {
        bar->GetGameObject().SetActive(shown);
    }
    if (engine::RectTransform* fill = _imageExportFill.Get()) {
        // The right anchor is the fraction done: 0.25 makes the fill span the first quarter of the
        // bar.
        fill->SetAnchors({0.0f, 0.0f}, {progress, 1.0f});
    }
}
