#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "game/recording/GbSoundMusicBeat.h"
#include "game/runtime/KivoPanel.h"

// The My Beats screen: one row per saved beat of the catalogue, oldest first,
// rebuilt from the file each time it shows. At most one row plays, on
// ListAudioSource[0]; the background music plays whenever no beat does. Opened
// from the home and mode screens and after a beat is saved. A catalogue that
// cannot be read shows no rows. Main thread only.
class PanelListMyBeat : public Kivo::Runtime::KivoPanel {
  public:
    // Authored on the screen's layout.
    engine::Ref<engine::Button> _btnBack;
    // Row template: each call builds one row (a GbSoundMusicBeat on its root)
    // under the parent.
    engine::PrefabBuilder _gbSoundMusic;
    // Scrolling container; its children are the rows, in creation order.
    engine::Ref<engine::GameObject> _contentScrollView;
    // Theme icon by theme index; a row whose theme has none shows the first.
    std::vector<engine::Sprite> _listeIconTheme;
    // Element 0 plays the beats; all are stopped when the screen hides.
    std::vector<engine::Ref<engine::AudioSource>> ListAudioSource;

    // Seconds of real time the back button stays disabled after a tap.
    static constexpr float ButtonGuardSeconds = 0.5f;

    using KivoPanel::Show;
    // Fades in, turns the background music on, rebuilds the rows, clears the
    // stage and hides the game screen.
    void Show() override;
    // Fades out, stops every row and every source.
    void Hide(bool isDestroy = false) override;

    // Makes row `id` the only playing one and plays `clip` from its start on
    // source 0.
    void TurnOnAudioSource(engine::AudioClipPtr clip, int id);
    // Stops source 0; turns the background music on when asked. `id` is not used.
    void TurnOffAudioSource(int id, bool playmusicBg);

    // The rows built by the last Show, in catalogue order.
    [[nodiscard]] const std::vector<engine::Ref<GbSoundMusicBeat>>& Rows() const {
        return _listenGb;
    }

  protected:
    void Start() override;

  private:
    void BuildRows();
    void OnClickBack();
    [[nodiscard]] engine::AudioSource* Source() const;

    std::vector<engine::Ref<GbSoundMusicBeat>> _listenGb;
};
