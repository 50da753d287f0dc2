/*
 * Builds the audio and MIDI panel as a single card with two groups in the same area: the sound
 * rows, shown first, and the MIDI learn block, hidden at first. The helpers create the widgets and
 * store references to them in the panel, so the panel must exist before they run. Many captions
 * start empty and are reached later through those references. The builder is registered under a
 * resource path, which is how the panel is asked for.
 */
#include "content/layouts/AudioMidiLayout.h"

#include <string>

#include "content/layouts/DialogKit.h"
#include "content/layouts/MenuKit.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/screens/AudioOutputChoice.h"
#include "game/screens/EscapeTarget.h"
#include "game/screens/PanelAudioMidi.h"

namespace content::layouts {
namespace {

using dialog::Art;
using dialog::MakeGroup;
using dialog::Rect;
using dialog::TextTile;
using engine::Color;
using engine::GameObject;

// The sound output, the MIDI controllers found and the way into MIDI learn.
void OutputAndMidiRows(GameObject& card, PanelAudioMidi& panel) {
    GameObject& rows = MakeGroup(card, "_contanierAudio");
    panel._contanierAudio = rows;
    menu::Label(rows, "Title", "Audio and MIDI", {-30.0f, 610.0f}, {620.0f, 120.0f}, 68.0f,
                Color::White());
    menu::Label(rows, "Output", "Sound output", {0.0f, 460.0f}, {760.0f, 60.0f}, 44.0f,
                Color::White());
    // TextTile returns the button and hands back its caption through the last argument, so this
    // one call sets both panel fields.
    panel._btnOutputDevice = TextTile(rows, "_btnOutputDevice", {0.0f, 370.0f}, {720.0f, 100.0f},
                                      40.0f, panel._txtOutputDevice);
    panel._txtBufferSize = menu::Label(rows, "_txtBufferSize", "", {0.0f, 270.0f}, {760.0f, 60.0f},
                                       38.0f, Color::White().WithAlpha(0.75f));
    const int sizes = 5;  // 128 to 2048 frames
    for (int i = 0; i < sizes; ++i) {
        engine::Ref<engine::Text> caption;
        // Centres run from -296 to 296 in steps of 148, so the row is symmetrical about the card's
        // middle; tiles 142 wide leave gaps of 6. For i = 1 the centre is at -148.
        panel._lstBufferSize.emplace_back(TextTile(
            rows, "_lstBufferSize[" + std::to_string(i) + "]",
            {-296.0f + 148.0f * static_cast<float>(i), 160.0f}, {142.0f, 120.0f}, 27.0f, caption));
        // Pushed in the same pass as its button, so one index finds both the tile and its caption.
        panel._lstTxtBufferSize.push_back(caption);
    }
    panel._txtAudioMessage = menu::Label(rows, "_txtAudioMessage", "", {0.0f, 60.0f},
                                         {780.0f, 60.0f}, 32.0f, Color::White().WithAlpha(0.85f));
    menu::Label(rows, "Midi", "MIDI", {0.0f, -60.0f}, {760.0f, 60.0f}, 44.0f, Color::White());
    panel._txtMidiDevices =
        menu::Label(rows, "_txtMidiDevices", PanelAudioMidi::NoMidiText, {0.0f, -140.0f},
                    {760.0f, 60.0f}, 40.0f, Color::White().WithAlpha(0.75f));
    panel._btnMidiLearn =
        dialog::ActionButton(rows, "_btnMidiLearn", "MIDI learn", Art().sound, -290.0f);
    // ActionButton makes its button 170 high; this lowers it to 130 and keeps the width. The
    // caption and glyph keep the places they were given.
    Rect(panel._btnMidiLearn->GetGameObject()).SetSizeDelta({620.0f, 130.0f});
    menu::Label(rows, "Note", "Saved as you tap", {0.0f, -580.0f}, {700.0f, 60.0f}, 36.0f,
                Color::White().WithAlpha(0.6f));
}

// The learn block: a 4x4 grid of pads laid out as a pad controller's (pad 1 bottom left), its
// hint, and the way back.
void MidiLearnBlock(GameObject& card, PanelAudioMidi& panel) {
    GameObject& learn = MakeGroup(card, "_contanierMidiLearn");
    panel._contanierMidiLearn = learn;
    menu::Label(learn, "Title", "MIDI learn", {0.0f, 610.0f}, {640.0f, 120.0f}, 80.0f,
                Color::White());
    panel._txtMidiLearn = menu::Label(learn, "_txtMidiLearn", PanelAudioMidi::LearnHintText,
                                      {0.0f, 475.0f}, {780.0f, 70.0f}, 40.0f, Color::White());
    // Columns come from pad % 4 and rows from pad / 4, counted upwards because y grows upwards.
    // Index 0 lands at (-255, -170), index 5 at (-85, 0) and index 15 at (255, 340). The step of
    // 170 leaves 20 between tiles of 150. The list order is therefore the pad order, which a
    // change of layout must keep.
    for (int pad = 0; pad < 16; ++pad) {
        const float x = -255.0f + 170.0f * static_cast<float>(pad % 4);
        const float y = -170.0f + 170.0f * static_cast<float>(pad / 4);
        engine::Ref<engine::Text> caption;
        panel._lstMidiPad.emplace_back(TextTile(learn, "_lstMidiPad[" + std::to_string(pad) + "]",
                                                {x, y}, {150.0f, 150.0f}, 38.0f, caption));
        panel._lstTxtMidiPad.push_back(caption);
    }
    panel._btnMidiShift = TextTile(learn, "_btnMidiShift", {0.0f, -300.0f}, {700.0f, 90.0f}, 36.0f,
                                   panel._txtMidiShift);
    panel._btnMidiLearnDone =
        dialog::ActionButton(learn, "_btnMidiLearnDone", "Done", Art().resume, -420.0f);
    // Slightly lower than the button that leads here, 120 against 130, to fit between the shift
    // row and the note.
    Rect(panel._btnMidiLearnDone->GetGameObject()).SetSizeDelta({620.0f, 120.0f});
    menu::Label(learn, "Note", "Pads play the stage's slots in order", {0.0f, -580.0f},
                {780.0f, 60.0f}, 36.0f, Color::White().WithAlpha(0.6f));
    // Both groups cover the same part of the card, so one has to start hidden or their texts would
    // overlap.
    learn.SetActive(false);
}

}  // namespace

// MakeDialog sets the panel pointer while it makes the dialog, so the pointer may be used only
// after that call. The rows go on the card, while the output choice goes on the panel's own object
// beside the panel component.
GameObject& BuildPanelAudioMidi(engine::Transform* parent) {
    PanelAudioMidi* panel = nullptr;
    GameObject& content = dialog::MakeDialog(parent, panel);
    GameObject& card = dialog::MakeRect(content, "Card", {0.0f, 0.0f}, {880.0f, 1400.0f});
    // Opaque: the settings card below would show through a second veil.
    engine::UiImage& picture = dialog::CardPicture(card);
    picture.SetColor(menu::CardColour().WithAlpha(1.0f));
    OutputAndMidiRows(card, *panel);
    MidiLearnBlock(card, *panel);
    panel->_outputChoice = panel->GetGameObject().AddComponent<AudioOutputChoice>();

    engine::Button& close =
        dialog::MakeButton(card, "_btnClose", {360.0f, 620.0f}, {140.0f, 140.0f});
    menu::Close(&close.GetGameObject());
    close.GetGameObject().AddComponent<Kivo::Runtime::EscapeTarget>();
    panel->_btnClose = close;
    return panel->GetGameObject();
}

// Passes the builder itself, so registering creates no objects.
void RegisterAudioMidiLayout() {
    engine::Resources::Register("Panels/PanelAudioMidi", BuildPanelAudioMidi);
}

}  // namespace content::layouts
