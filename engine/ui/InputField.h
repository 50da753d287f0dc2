#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Text;

// One line of text entry. A press on it focuses it (the EventSystem selects it); a press
// elsewhere, Return or Escape ends the edit and runs onEndEdit. While focused it takes the
// frame's typed text (Input::InputString) and the keys BackSpace, Delete, Left, Right, Home
// and End. characterLimit counts characters (code points, so "Việt" is 4), 0 for none; typed
// text beyond it is dropped. Invalid UTF-8 and control characters are never inserted. The text
// shows in textComponent, the placeholder while the text is empty. Main thread only.
class InputField : public Selectable, public ISelectHandler, public IDeselectHandler {
  public:
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    [[nodiscard]] const std::string& GetText() const { return _text; }
    // Cut to characterLimit; runs onValueChanged when the text changes.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    [[nodiscard]] int CharacterLimit() const { return _characterLimit; }
    // Cuts the current text when it is longer. Negative counts as 0 (no limit).
    void SetCharacterLimit(int limit);
    // Caret as a character index, 0..length.
    [[nodiscard]] int CaretPosition() const { return _caret; }
    void SetCaretPosition(int position);
    [[nodiscard]] bool IsFocused() const { return _focused; }

    void SetTextComponent(Text* text);
    void SetPlaceholder(Graphic* placeholder);

    // Focuses the field (when interactable) with the caret at the end.
    void ActivateInputField();
    // Ends the edit: onEndEdit runs once with the text.
    void DeactivateInputField();

    void OnSelect() override;
    void OnDeselect() override;

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    void Apply(std::string text, bool notify);
    void Insert(const std::string& typed);
    void EraseAt(int index);
    void RefreshDisplay();

    std::string _text;
    int _characterLimit = 0;
    int _caret = 0;
    bool _focused = false;
    Ref<Text> _textComponent;
    Ref<Graphic> _placeholder;
};

}  // namespace engine
