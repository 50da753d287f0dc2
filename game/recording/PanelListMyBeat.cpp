/*
 * Turns the catalogue into playable rows. Show drops the old row refs and has BuildRows load the
 * records and make new rows; Hide silences them. The rows share the first audio source through
 * TurnOnAudioSource and TurnOffAudioSource, which also switch the background music so that it does
 * not run under a beat. Rows are told apart by their position in the list, not by the beat's own
 * id.
 */
#include "game/recording/PanelListMyBeat.h"

#include <exception>
#include <string>

#include "engine/core/FindObjects.h"
#include "engine/platform/Debug.h"
#include "game/ads/AdsManager.h"
#include "game/recording/DataJson.h"
#include "game/runtime/DelayedActionExtensions.h"
#include "game/stage/GameManager.h"
#include "game/stage/SoundManager.h"

void PanelListMyBeat::Start() {
    KivoPanel::Start();
    // The listener captures a ref and tests it at each tap, where a plain this could outlive the
    // panel.
    const engine::Ref<PanelListMyBeat> self(*this);
    if (engine::Button* button = _btnBack.Get()) {
        button->onClick.AddListener([self] {
            if (self) {
                self->OnClickBack();
            }
        });
    }
}

void PanelListMyBeat::Show() {
    KivoPanel::Show();
    SoundManager::Instance().PlayMusic();
    _listenGb.clear();
    // Found before the rows are made: the search would otherwise walk every row.
    if (GameManager* game = engine::FindObjectOfType<GameManager>()) {
        game->ClearTheme();
    }
    BuildRows();
    // The screens sit above recording: reached by name.
    GetPanel("GamePanel").Hide(false);
}

void PanelListMyBeat::Hide(bool isDestroy) {
    KivoPanel::Hide(isDestroy);
    // A hidden row must not hand the music back later, when the beat would have
    // ended.
    for (const auto& ref : _listenGb) {
        if (GbSoundMusicBeat* row = ref.Get()) {
            row->StopWithoutSound();
        }
    }
    // Only the refs go here; the row objects stay under the scroll content until the next
    // BuildRows removes them.
    _listenGb.clear();
    for (const auto& ref : ListAudioSource) {
        if (engine::AudioSource* source = ref.Get(); source != nullptr && source->IsPlaying()) {
            source->Stop();
        }
    }
}

void PanelListMyBeat::BuildRows() {
    DataJson catalogue;
    engine::GameObject* content = _contentScrollView.Get();
    if (content != nullptr) {
        // Hidden at once so they are neither drawn nor laid out; gone at the
        // frame's end.
        for (std::size_t i = content->ChildCount(); i-- > 0;) {
            // Counts down from the last child, so the indices still to come hold whatever happens
            // to the ones already handled: 3 children give 2, 1, 0, and none skips the loop.
            engine::GameObject& old = content->GetChild(i);
            old.SetActive(false);
            engine::Object::Destroy(old);
        }
    }
    // Loaded after the old rows are cleared, so a failed load leaves an empty list and not a stale
    // one.
    catalogue.LoadData();
    if (content == nullptr || !_gbSoundMusic) {
        return;
    }
    const auto& records = catalogue.playerList;
    try {
        for (std::size_t i = 0; i < records.size(); ++i) {
            const PlayerData& record = records[i];
            engine::Debug::Log("dataManager.playerList.count: " + std::to_string(records.size()));
            engine::GameObject& rowObject = _gbSoundMusic(&content->GetTransform());
            GbSoundMusicBeat* row = rowObject.GetComponent<GbSoundMusicBeat>();
            if (row == nullptr) {
                // This object is not in _listenGb yet, so the clean-up in the catch block would
                // not reach it; it has to go before the throw.
                engine::Object::DestroyImmediate(rowObject);
                throw engine::ResourceError("the My Beats row template builds no GbSoundMusicBeat");
            }
            engine::Sprite icon;
            // The sign is tested before the cast, since -1 would become a huge index. With 5
            // icons, theme 7 shows icon 0; with no icons the sprite stays default.
            if (record.IdTheme >= 0 &&
                static_cast<std::size_t>(record.IdTheme) < _listeIconTheme.size()) {
                icon = _listeIconTheme[static_cast<std::size_t>(record.IdTheme)];
            } else if (!_listeIconTheme.empty()) {
                icon = _listeIconTheme.front();
            }
            row->AddContentForGbSoundMusic(record.playerId, record.playerName, icon,
                                           record.TotalTime);
            // This is the row's index, not the beat id: a beat with playerId 12 in third place
            // gets 2. TurnOnAudioSource compares against this value, so its caller must pass the
            // index.
            row->IDOfGbSound = static_cast<int>(i);
            _listenGb.emplace_back(*row);
        }
    } catch (const std::exception& exception) {
        // No half-built list: the rows made so far go as well.
        engine::Debug::LogError(std::string("Failed to build the My Beats list: ") +
                                exception.what());
        for (const auto& ref : _listenGb) {
            if (GbSoundMusicBeat* row = ref.Get()) {
                row->GetGameObject().SetActive(false);
                engine::Object::Destroy(row->GetGameObject());
            }
        }
        _listenGb.clear();
    }
}

engine::AudioSource* PanelListMyBeat::Source() const {
    return ListAudioSource.empty() ? nullptr : ListAudioSource.front().Get();
}

void PanelListMyBeat::TurnOnAudioSource(engine::AudioClipPtr clip, int id) {
    for (const auto& ref : _listenGb) {
        if (GbSoundMusicBeat* row = ref.Get(); row != nullptr && row->IDOfGbSound != id) {
            row->ResetGbSoundMusicBeat();
        }
    }
    // Comes after the other rows are reset, so the music is off when the beat starts, whatever
    // those resets did to it.
    SoundManager::Instance().StopMusic();
    if (engine::AudioSource* source = Source()) {
        source->SetClip(std::move(clip));
        source->SetTime(0.0f);
        source->Play();
    }
}

void PanelListMyBeat::TurnOffAudioSource(int /*id*/, bool playmusicBg) {
    if (engine::AudioSource* source = Source(); source != nullptr && source->IsPlaying()) {
        source->Stop();
    }
    // Independent of the test above: the music is asked for even if the source had already stopped
    // by itself.
    if (playmusicBg) {
        SoundManager::Instance().PlayMusic();
    }
}

void PanelListMyBeat::OnClickBack() {
    if (engine::Button* button = _btnBack.Get()) {
        button->SetEnabled(false);
        // The button has its own ref because it may be gone when the delay ends. The delay runs in
        // real time, so a paused game clock does not hold it up.
        const engine::Ref<engine::Button> guarded(*button);
        Kivo::Runtime::DelayedActionExtensions::ActionWaitRealTime(
            *this, ButtonGuardSeconds, [guarded] {
                if (guarded) {
                    guarded->SetEnabled(true);
                }
            });
    }
    SoundManager::Instance().PlaySFXButtonUI();
    const engine::Ref<PanelListMyBeat> self(*this);
    // May run later, once the ad step is over, so the panel is tested again; the mode screen is
    // shown either way. Without an ads manager it runs at once.
    auto actionDone = [self] {
        GetPanel("PanelMode").Show();
        if (self) {
            self->Hide(false);
        }
    };
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->ShowAdUnit(actionDone, "Back_MyBeat", nullptr, true, false);
    } else {
        actionDone();
    }
}
