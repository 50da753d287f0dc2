#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Text;

// One line of text entry. A press on it focuses it (the EventSystem selects it); a press
// elsewhere or Escape ends the edit and runs onEndEdit. Return runs onSubmit when it has
// listeners, the field staying focused unless they close it, and otherwise ends the edit.
// While focused it takes the frame's typed text (Input::InputString) and the keys BackSpace,
// Delete, Left, Right, Home and End, the first four repeating while held. characterLimit counts
// characters (code points, so "Việt" is 4), 0 for none; typed text beyond it is dropped.
// Invalid UTF-8 and control characters are never inserted. The text shows in textComponent,
// the placeholder while the text is empty, and a blinking caret (a thin bar in the text's
// colour, made under the text component) marks where typing goes while focused. Main thread
// only.
class InputField : public Selectable, public ISelectHandler, public IDeselectHandler {
  public:
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    // Return (or the keypad's Enter) while focused: the player is done, as a Save button
    // would say.
    Event<const std::string&> onSubmit;

    // The caret shows for this long, then hides for as long (seconds of real time).
    static constexpr double CaretBlinkSeconds = 0.53;

    [[nodiscard]] const std::string& GetText() const { return _text; }
    // Cut to characterLimit; runs onValueChanged when the text changes.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    [[nodiscard]] int CharacterLimit() const { return _characterLimit; }
    // Characters that may still be typed; -1 without a limit.
    [[nodiscard]] int CharactersLeft() const;
    // Cuts the current text when it is longer. Negative counts as 0 (no limit).
    void SetCharacterLimit(int limit);
    // Caret as a character index, 0..length.
    [[nodiscard]] int CaretPosition() const { return _caret; }
    void SetCaretPosition(int position);
    [[nodiscard]] bool IsFocused() const { return _focused; }
    // Whether a field ended its edit on Escape in this frame, so that the same key press does
    // not also close the dialog around it.
    [[nodiscard]] static bool EscapeTakenThisFrame();
    // The caret's object (under the text component); null before the first focus or without a
    // text component.
    [[nodiscard]] GameObject* Caret() const { return _caretObject.Get(); }

    void SetTextComponent(Text* text);
    void SetPlaceholder(Graphic* placeholder);

    // Focuses the field (when interactable) with the caret at the end.
    void ActivateInputField();
    // Whether the field takes the focus each time it (or the dialog holding it) shows, so the
    // player can type at once.
    [[nodiscard]] bool ActivatesOnEnable() const { return _activateOnEnable; }
    void SetActivateOnEnable(bool value) { _activateOnEnable = value; }
    // Ends the edit: onEndEdit runs once with the text.
    void DeactivateInputField();

    void OnSelect() override;
    void OnDeselect() override;

  protected:
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Apply(std::string text, bool notify);
    void Insert(const std::string& typed);
    void EraseAt(int index);
    void RefreshDisplay();
    // Places the caret after the character before it and blinks it; hides it when unfocused.
    void UpdateCaret();

    std::string _text;
    int _characterLimit = 0;
    int _caret = 0;
    bool _focused = false;
    Ref<Text> _textComponent;
    Ref<Graphic> _placeholder;
    Ref<GameObject> _caretObject;
    double _blinkFrom = 0.0;  // real time of the last edit or caret move
    bool _activateOnEnable = false;
};

}  // namespace engine
