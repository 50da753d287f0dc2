/*
 * Asks before a beat is deleted and refreshes the list afterwards. A row stores the beat id first,
 * then the dialog is shown; both buttons end in Hide, which undoes what Show did to the stage's
 * native ad and the dialog ads, so the two must stay paired.
 */
#include "game/recording/PanelMessAttentionDeleteSound.h"

#include "engine/platform/DataFolder.h"
#include "game/recording/BeatDeletion.h"
#include "game/recording/PanelListMyBeat.h"
#include "game/recording/RecordDialogAds.h"
#include "game/stage/GameManager.h"
#include "game/stage/SoundManager.h"
#include "game/stage/ThemeManager.h"

void PanelMessAttentionDeleteSound::Start() {
    KivoPanel::Start();
    const engine::Ref<PanelMessAttentionDeleteSound> self(*this);
    if (engine::Button* button = _btnDelete.Get()) {
        button->onClick.AddListener([self] {
            if (self) {
                self->OnClickDelete();
            }
        });
    }
    if (engine::Button* button = _btnExit.Get()) {
        button->onClick.AddListener([self] {
            if (self) {
                self->OnClickExit();
            }
        });
    }
}

void PanelMessAttentionDeleteSound::Show() {
    KivoPanel::Show();
    // There may be no current stage; the dialog ads are still switched then.
    if (ThemeManager* stage = GameManager::CurrentThemes.Get()) {
        stage->SetActiveNative(false);
    }
    RecordDialogAds::OnDialogShown();
}

void PanelMessAttentionDeleteSound::Hide(bool isDestroy) {
    KivoPanel::Hide(isDestroy);
    if (ThemeManager* stage = GameManager::CurrentThemes.Get()) {
        stage->SetActiveNative(true);
    }
    RecordDialogAds::OnDialogHidden();
}

void PanelMessAttentionDeleteSound::OnClickDelete() {
    SoundManager::Instance().PlaySFXButtonUI();
    const int id = idOfSoundWantDelete;
    // Marker, record, file, marker: a crash half way is finished at the next start.
    (void)BeatDeletion::Delete(engine::DataFolder::Path(), id);
    auto& list = GetPanel<PanelListMyBeat>();
    // Hide stops a beat that may be playing, and Show reads the catalogue again. The result of the
    // delete is not checked here: the new list shows whatever records the catalogue now holds.
    list.Hide(false);
    list.Show();
    Hide(false);
}

void PanelMessAttentionDeleteSound::OnClickExit() {
    SoundManager::Instance().PlaySFXButtonUI();
    Hide(false);
}
