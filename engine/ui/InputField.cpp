/*
 * Edits a string as a list of UTF-8 characters, so the caret, the character limit and erasing
 * count code points instead of bytes. Typing and erasing build a new list and pass it to Apply,
 * which cleans and trims the text, refreshes the display and reports a change. Focus is kept in
 * step with the EventSystem's selection: gaining or losing either one brings the other along, and
 * _focused is set first so that the callbacks do not run the work twice. While focused, Update
 * reads the frame's Input and then lets UpdateCaret place the blinking bar.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace engine {

namespace {

// Length of the valid UTF-8 sequence at `i`, 0 when the bytes there are not one.
std::size_t SequenceLength(const std::string& s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t value = 0;
    // The high bits of the lead byte give the length, and its low bits start the value. For E2 82
    // AC the length is 3 and the value grows from 0x02 to 0x82 to 0x20AC.
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before the continuation bytes are read, so a sequence cut off at the end of the
    // string is rejected, not read past.
    if (i + length > s.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not text.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length and holds the smallest value that needs that many bytes. C0
    // 80 decodes to 0, which is below 0x80, so it is refused.
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// The characters of `s` that may be typed: valid UTF-8, no control characters.
std::vector<std::string> Characters(const std::string& s, bool dropControls) {
    std::vector<std::string> result;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t length = SequenceLength(s, i);
        if (length == 0) {
            // Skips a single byte, so reading picks up again at the next valid character after a
            // damaged one.
            ++i;
            continue;
        }
        const unsigned char lead = static_cast<unsigned char>(s[i]);
        // Testing the lead byte is enough, since the lead of a longer sequence is at least 0xC0.
        // Typed text drops these controls; text set by code keeps them, line breaks included.
        if (!dropControls || !(lead < 0x20 || lead == 0x7F)) {
            result.push_back(s.substr(i, length));
        }
        i += length;
    }
    return result;
}

// The frame in which a field last ended its edit on Escape.
std::int64_t escapeFrame = -1;

// Width of the caret in canvas units, and its height against the font size.
constexpr float CaretWidth = 4.0f;
// The line height used when the font is empty, and otherwise an upper bound for the bar.
constexpr float CaretHeight = 1.15f;

// Joins the first count characters; a count past the end takes them all. UpdateCaret uses it to
// get the text left of the caret.
std::string Join(const std::vector<std::string>& characters, std::size_t count) {
    std::string result;
    for (std::size_t i = 0; i < std::min(count, characters.size()); ++i) {
        result += characters[i];
    }
    return result;
}

}  // namespace

void InputField::SetText(std::string text) {
    Apply(std::move(text), true);
}

void InputField::SetTextWithoutNotify(std::string text) {
    Apply(std::move(text), false);
}

// The one place that stores the text. Invalid bytes are dropped and the limit is applied before
// the comparison, so a string that cleans up to the current text raises no event.
void InputField::Apply(std::string text, bool notify) {
    std::vector<std::string> characters = Characters(text, false);
    if (_characterLimit > 0 && characters.size() > static_cast<std::size_t>(_characterLimit)) {
        characters.resize(_characterLimit);
    }
    text = Join(characters, characters.size());
    const bool changed = text != _text;
    _text = std::move(text);
    // Shorter text may leave the caret past the end; its valid range is 0 to the number of
    // characters, the last being after the final one.
    _caret = std::clamp(_caret, 0, static_cast<int>(characters.size()));
    // The display is refreshed before listeners run, so they find the field already showing the
    // new text.
    RefreshDisplay();
    if (changed && notify) {
        onValueChanged.Invoke(_text);
    }
}

// Returns -1 when there is no limit, which keeps that case apart from a full field, where it
// returns 0.
int InputField::CharactersLeft() const {
    if (_characterLimit <= 0) {
        return -1;
    }
    return std::max(_characterLimit - static_cast<int>(Characters(_text, false).size()), 0);
}

// Lets other code tell that Escape has already ended an edit this frame and should not, say, close
// a dialog too.
bool InputField::EscapeTakenThisFrame() {
    return escapeFrame == Time::FrameCount();
}

void InputField::SetCharacterLimit(int limit) {
    _characterLimit = std::max(limit, 0);
    // Applying the current text again trims it to the new limit and notifies if that shortened it.
    Apply(_text, true);
}

void InputField::SetCaretPosition(int position) {
    _caret = std::clamp(position, 0, static_cast<int>(Characters(_text, false).size()));
    _blinkFrom = Time::RealtimeSinceStartup();
}

void InputField::SetTextComponent(Text* text) {
    _textComponent = Ref<Text>(text);
    RefreshDisplay();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    _placeholder = Ref<Graphic>(placeholder);
    RefreshDisplay();
}

void InputField::RefreshDisplay() {
    if (Text* text = _textComponent.Get()) {
        text->SetText(_text);
    }
    if (Graphic* placeholder = _placeholder.Get()) {
        placeholder->SetEnabled(_text.empty());
    }
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) {
        return;
    }
    // Set before the selection changes: SetSelected sends OnSelect, which would otherwise activate
    // the field again.
    _focused = true;
    _caret = static_cast<int>(Characters(_text, false).size());
    _blinkFrom = Time::RealtimeSinceStartup();
    if (EventSystem* events = EventSystem::Current();
        events != nullptr && events->Selected() != &GetGameObject()) {
        events->SetSelected(&GetGameObject());
    }
}

void InputField::DeactivateInputField() {
    if (!_focused) {
        return;
    }
    // Cleared first, because dropping the selection sends OnDeselect, which comes back here. The
    // early return above then stops it, and onEndEdit fires once.
    _focused = false;
    UpdateCaret();
    if (EventSystem* events = EventSystem::Current();
        events != nullptr && events->Selected() == &GetGameObject()) {
        events->SetSelected(nullptr);
    }
    onEndEdit.Invoke(_text);
}

void InputField::OnSelect() {
    if (!_focused) {
        ActivateInputField();
    }
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    if (_activateOnEnable) {
        ActivateInputField();
    }
}

void InputField::OnDisable() {
    DeactivateInputField();
}

void InputField::Insert(const std::string& typed) {
    std::vector<std::string> characters = Characters(_text, false);
    const std::vector<std::string> incoming = Characters(typed, true);
    std::size_t room = incoming.size();
    if (_characterLimit > 0) {
        const std::size_t limit = static_cast<std::size_t>(_characterLimit);
        // Only what fits is taken: with a limit of 10 and 8 characters present, pasting 5 inserts
        // the first 2.
        room = characters.size() >= limit ? 0 : std::min(room, limit - characters.size());
    }
    if (room == 0) {
        return;
    }
    const std::size_t at = std::min(static_cast<std::size_t>(_caret), characters.size());
    characters.insert(characters.begin() + at, incoming.begin(), incoming.begin() + room);
    // Moved before Apply, which clamps the caret against the new, longer text.
    _caret = static_cast<int>(at + room);
    Apply(Join(characters, characters.size()), true);
}

void InputField::EraseAt(int index) {
    std::vector<std::string> characters = Characters(_text, false);
    if (index < 0 || index >= static_cast<int>(characters.size())) {
        return;
    }
    characters.erase(characters.begin() + index);
    _caret = std::min(_caret, static_cast<int>(characters.size()));
    Apply(Join(characters, characters.size()), true);
}

void InputField::Update() {
    if (!_focused) {
        return;
    }
    // A field that stops being interactable while in focus ends its edit and ignores this frame's
    // input.
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    const std::string before = _text;
    const int caretBefore = _caret;
    if (!Input::InputString().empty()) {
        Insert(Input::InputString());
    }
    if (Input::GetKeyDownOrRepeat("BackSpace") && _caret > 0) {
        // Stepping back first makes the caret the index of the character to remove, and leaves it
        // where that character stood.
        --_caret;
        EraseAt(_caret);
    }
    if (Input::GetKeyDownOrRepeat("Delete")) {
        // Removes the character after the caret; at the end of the text the index is out of range
        // and EraseAt does nothing.
        EraseAt(_caret);
    }
    // Counted after the edits, so Right and End are bounded by the text as it now is.
    const int length = static_cast<int>(Characters(_text, false).size());
    if (Input::GetKeyDownOrRepeat("Left")) {
        _caret = std::max(_caret - 1, 0);
    }
    if (Input::GetKeyDownOrRepeat("Right")) {
        _caret = std::min(_caret + 1, length);
    }
    if (Input::GetKeyDown("Home")) {
        _caret = 0;
    }
    if (Input::GetKeyDown("End")) {
        _caret = length;
    }
    if (_text != before || _caret != caretBefore) {
        // The caret stays lit while the player types or moves it.
        _blinkFrom = Time::RealtimeSinceStartup();
    }
    if (Input::GetKeyDown("Return") || Input::GetKeyDown("KP_Enter")) {
        // With nobody listening for a submit, Return simply ends the edit.
        if (onSubmit.ListenerCount() == 0) {
            DeactivateInputField();
            return;
        }
        // A submit that closes the dialog takes the field out with it (OnDisable ends the
        // edit); one that leaves it open (an empty name, say) leaves the player typing.
        const Ref<InputField> self(*this);
        onSubmit.Invoke(_text);
        // A listener may have destroyed this field, so it is reached through the Ref and no member
        // is touched after the call.
        if (InputField* live = self.Get()) {
            live->UpdateCaret();
        }
        return;
    }
    if (Input::GetKeyDown("Escape")) {
        // Recorded before the edit ends, so onEndEdit listeners already get true from
        // EscapeTakenThisFrame.
        escapeFrame = Time::FrameCount();
        DeactivateInputField();
        return;
    }
    UpdateCaret();
}

void InputField::UpdateCaret() {
    Text* text = _textComponent.Get();
    if (text == nullptr) {
        return;
    }
    GameObject* caret = _caretObject.Get();
    if (caret == nullptr) {
        if (!_focused) {
            return;
        }
        // The bar is made on first focus as a child of the text object, so it moves with the text
        // and its position can be worked out in that rectangle.
        GameObject& made = text->GetGameObject().CreateChild<RectTransform>("Caret");
        auto& bar = made.AddComponent<UiImage>();
        // Keeps the bar from catching pointer events meant for what lies beneath it.
        bar.SetRaycastTarget(false);
        _caretObject = made;
        caret = &made;
    }
    // One blink lasts twice CaretBlinkSeconds, lit in the first half. Resetting _blinkFrom
    // therefore shows the caret at once.
    const double lit =
        std::fmod(Time::RealtimeSinceStartup() - _blinkFrom, 2.0 * CaretBlinkSeconds);
    const bool shown = _focused && lit < CaretBlinkSeconds;
    if (caret->ActiveSelf() != shown) {
        caret->SetActive(shown);
    }
    if (!shown) {
        return;
    }
    const std::shared_ptr<Font> font = text->GetFont() ? text->GetFont() : Font::Default();
    const std::vector<std::string> characters = Characters(_text, false);
    const float size = text->FontSize();
    const float before = font->LineWidth(Join(characters, static_cast<std::size_t>(_caret)), size);
    const float all = font->LineWidth(_text, size);
    const auto* area = RectTransform::Of(text->GetGameObject());
    const float width = area != nullptr ? area->GetRect().width : 0.0f;
    // x is measured from the centre of the rectangle. With a width of 200, a text 80 wide and 30
    // of it before the caret, left gives -70, centre -10 and right 50.
    float x = before - width / 2.0f;
    if (text->GetHorizontalAlign() == HorizontalAlign::Center) {
        x = before - all / 2.0f;
    } else if (text->GetHorizontalAlign() == HorizontalAlign::Right) {
        x = width / 2.0f - (all - before);
    }
    const float height = area != nullptr ? area->GetRect().height : 0.0f;
    const float line = font->IsEmpty() ? size * CaretHeight : font->LineHeight(size);
    float y = 0.0f;
    if (text->GetVerticalAlign() == VerticalAlign::Top) {
        // y is the middle of the line, also from the centre: a height of 40 and a line of 24 give
        // 8 at the top and -8 at the bottom.
        y = height / 2.0f - line / 2.0f;
    } else if (text->GetVerticalAlign() == VerticalAlign::Bottom) {
        y = line / 2.0f - height / 2.0f;
    }
    auto& rect = static_cast<RectTransform&>(caret->GetTransform());
    // Half the bar's width is added so that its left edge, not its middle, sits at x.
    rect.SetAnchoredPosition({x + CaretWidth / 2.0f, y});
    rect.SetSizeDelta({CaretWidth, std::min(size * CaretHeight, line)});
    caret->GetComponent<UiImage>()->SetColor(text->GetColor());
}

}  // namespace engine
