#include "game/recording/MixSoundManager.h"

#include <cmath>
#include <cstdio>

#include "engine/core/FindObjects.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/data/UserData.h"
#include "game/recording/InGameAudioRecorder.h"
#include "game/recording/RecordingKeys.h"

namespace {

// 1 while a recording is being captured, so the stage keeps its click sounds out of it.
constexpr const char* IsRecordingKey = RecordingKeys::IsRecording;

}  // namespace

template <class T>
T* MixSoundManager::ForMode(const engine::Ref<T>& normal, const engine::Ref<T>& dj) const {
    switch (UserData::ModeCurrentPlay) {
        case ModePlay::Normal:
            return normal.Get();
        case ModePlay::Dj:
            return dj.Get();
    }
    return nullptr;
}

void MixSoundManager::OnClickBtnRecord() {
    isOnRecord = !isOnRecord;
    if (engine::GameObject* standby = ForMode(standbyState, standbyStateDj)) {
        standby->SetActive(!isOnRecord);
    }
    if (engine::GameObject* onRecord = ForMode(onRecordState, onRecordStateDj)) {
        onRecord->SetActive(isOnRecord);
    }
    if (engine::GameObject* zoom = ForMode(zoomObj, zoomObjDj)) {
        // The shrink animation comes with the timer; the end scale is set at once for now.
        const float scale = isOnRecord ? 0.5f : 1.0f;
        zoom->GetTransform().SetLocalScale({scale, scale, scale});
    }
    if (isOnRecord) {
        SetFillLoop(0.0f);
    }
}

void MixSoundManager::AptectRecord(bool value) {
    if (engine::Button* button = ForMode(_btnRecord, _btnRecordModeDj)) {
        button->SetEnabled(value);
    }
}

void MixSoundManager::SetDefaultBtnRecordOnShowGamePanel() {
    isOnRecord = false;
    if (engine::GameObject* standby = ForMode(standbyState, standbyStateDj)) {
        standby->SetActive(true);
    }
    if (engine::GameObject* onRecord = ForMode(onRecordState, onRecordStateDj)) {
        onRecord->SetActive(false);
    }
    if (engine::GameObject* zoom = ForMode(zoomObj, zoomObjDj)) {
        zoom->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    }
}

void MixSoundManager::DeleteRecordWhenOut() {
    if (engine::GameObject* fx = _fxButtonRecord.Get()) {
        fx->GetTransform().SetLocalScale({1.0f, 1.0f, 0.0f});
    }
    _aptectRecord = true;
    engine::PlayerPrefs::SetInt(IsRecordingKey, 0);
    _aptectCountingDown = false;
    if (engine::GameObject* area = ForMode(_areaDisplayTime, _areaDisplayTimeModeDj)) {
        area->SetActive(false);
    }
    DiscardCapture();
}

void MixSoundManager::ResumeUpdateTimeCouting() {
    _isPauseCoutingTime = false;
}

void MixSoundManager::TurnOnOffDisplayTime(bool value) {
    if (engine::GameObject* area = ForMode(_areaDisplayTime, _areaDisplayTimeModeDj)) {
        area->SetActive(value);
    }
    if (!value) {
        _aptectCountingDown = false;
    }
}

void MixSoundManager::SetFillLoop(float fill) {
    if (engine::UiImage* image = ForMode(imgFillLoop, imgFillLoopDj)) {
        image->SetFillAmount(fill);
    }
}

std::string MixSoundManager::FormatTime(float timeInSeconds) {
    const int minutes = static_cast<int>(std::floor(timeInSeconds / 60.0f));
    const int seconds = static_cast<int>(std::floor(std::fmod(timeInSeconds, 60.0f)));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    return text;
}

void MixSoundManager::DiscardCapture() {
    // A recorder placed in the scene counts before anyone asked for it; none is made here.
    if (InGameAudioRecorder::IsAvailable() || engine::FindObjectOfType<InGameAudioRecorder>()) {
        InGameAudioRecorder::Instance().StopRecording(true, false);
    }
}
