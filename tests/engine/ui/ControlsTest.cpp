/*
 * Sends taps, drags, wheel turns and keys through a test driver into small UI scenes and checks
 * how the controls react. Each fixture builds one control on the shared canvas; a test then feeds
 * input, lets frames run and reads back the control's state, its reported events or the drawn
 * vertices. Events are checked as whole lists, so an extra or missing notification fails as well.
 * Expected positions are in canvas units, and the 600-unit scroll view is centred at (540, 960).
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {

using engine::InputField;
using engine::ScrollRect;
using engine::Slider;
using engine::Vector2;
using kivo::test::UiDriver;
using kivo::test::UiTest;
using ::testing::ElementsAre;

TEST(EventTest, ListenersMayChangeTheEventWhileItRuns) {
    engine::Event<int> event;
    std::vector<std::string> calls;
    engine::ListenerId second = 0;
    event.AddListener([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.RemoveListener(second);  // not run yet: skipped this time
        event.AddListener([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    // The id is stored after the first listener was added, which works because that listener
    // captures it by reference. Invoke(1) runs the first listener, which removes this one and adds
    // a late one that must wait. Invoke(2) runs the first again and then that late one, while
    // adding another. That leaves the first and two late listeners, so the count is 3.
    second = event.AddListener([&](int v) { calls.push_back("second " + std::to_string(v)); });
    event.Invoke(1);
    event.Invoke(2);
    EXPECT_THAT(calls, ElementsAre("first 1", "first 2", "late 2"));
    EXPECT_FALSE(event.RemoveListener(second));
    EXPECT_EQ(event.ListenerCount(), 3u);
    event.RemoveAllListeners();
    event.Invoke(3);
    EXPECT_EQ(calls.size(), 3u);
}

// Builds a field with a separate text label and placeholder, and records what onValueChanged and
// onEndEdit report. The listeners capture the fixture, so the lists cover setup calls such as
// SetText too.
class InputFieldTest : public UiTest {
  protected:
    InputFieldTest() {
        auto& object = MakeImage(*canvas, "_inputName", {0, 0}, {600, 100});
        field = &object.AddComponent<InputField>();
        auto& label = MakeRect(object, "Text", {0, 0}, {600, 100});
        field->SetTextComponent(&label.AddComponent<engine::Text>());
        auto& hint = MakeRect(object, "Placeholder", {0, 0}, {600, 100});
        placeholder = &hint.AddComponent<engine::Text>();
        field->SetPlaceholder(placeholder);
        field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
        StepFrames(1);
    }

    // Reads the label on screen, not the field's stored text, to catch the two drifting apart.
    [[nodiscard]] std::string Shown() const {
        return field->GetGameObject().Find("Text")->GetComponent<engine::Text>()->GetText();
    }

    InputField* field = nullptr;
    engine::Text* placeholder = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
};

TEST_F(InputFieldTest, TapFocusesTypingStopsAtTheCharacterLimitInCharacters) {
    field->SetCharacterLimit(6);
    driver.Type("ignored");  // not focused yet
    EXPECT_EQ(field->GetText(), "");

    driver.Tap("Canvas/_inputName");
    ASSERT_TRUE(field->IsFocused());
    driver.Type("Việt");
    // "Việt" is 4 characters but 6 bytes in UTF-8, so a limit counted in bytes would already be
    // full here.
    driver.Type("节拍器");  // two of three fit
    EXPECT_EQ(field->GetText(), "Việt节拍");
    EXPECT_EQ(field->CaretPosition(), 6);
    EXPECT_EQ(Shown(), "Việt节拍");
    EXPECT_FALSE(placeholder->IsEnabled());
    // One notification for each Type call that changes the text, not one per character.
    EXPECT_THAT(changes, ElementsAre("Việt", "Việt节拍"));

    // BackSpace removes whole characters, not bytes; the freed room takes new text.
    driver.Key("BackSpace");
    driver.Key("BackSpace");
    EXPECT_EQ(field->GetText(), "Việt");
    // The literal is split because c and d are hex digits and would otherwise be read as part of
    // \xff. With 4 of 6 characters used, a and b fill the room; the dropped bytes take none of it,
    // and c and d no longer fit.
    driver.Type(
        "ab\x01\xff"
        "cd");  // control and broken bytes never land
    EXPECT_EQ(field->GetText(), "Việtab");

    // Without an onSubmit listener, as here, Return ends the edit.
    driver.Key("Return");
    EXPECT_FALSE(field->IsFocused());
    EXPECT_THAT(ends, ElementsAre("Việtab"));
    driver.Type("x");
    EXPECT_EQ(field->GetText(), "Việtab");
}

TEST_F(InputFieldTest, BackspaceAtTheStartAndCaretEditsInTheMiddle) {
    field->SetText("abc");
    // Drops what SetText reported, so that the empty list below speaks for BackSpace alone.
    changes.clear();
    field->ActivateInputField();
    field->SetCaretPosition(0);
    driver.Key("BackSpace");
    EXPECT_EQ(field->GetText(), "abc");
    EXPECT_TRUE(changes.empty());
    // Moves the caret from 0 to 1, so the character lands after a. The two BackSpaces then erase
    // it and a, leaving bc.
    driver.Key("Right");
    driver.Type("ế");
    EXPECT_EQ(field->GetText(), "aếbc");
    driver.Key("BackSpace");
    driver.Key("BackSpace");
    EXPECT_EQ(field->GetText(), "bc");
    EXPECT_FALSE(placeholder->IsEnabled());
    field->SetText("");
    EXPECT_TRUE(placeholder->IsEnabled());
}

TEST_F(InputFieldTest, PressElsewhereEndsTheEditAndLimitCutsSetText) {
    field->SetCharacterLimit(3);
    field->SetText("abcdef");
    EXPECT_EQ(field->GetText(), "abc");
    driver.Tap("Canvas/_inputName");
    ASSERT_TRUE(field->IsFocused());
    // A corner point far outside the field. The edit ends with a report even though no text was
    // typed.
    driver.Tap({10, 10});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_THAT(ends, ElementsAre("abc"));
}

TEST_F(InputFieldTest, HeldKeysRepeatInTheFieldButCountAsOnePress) {
    field->SetText("abcdef");
    field->ActivateInputField();
    engine::Input::FeedKey("BackSpace", true);
    StepFrames(1);
    EXPECT_EQ(field->GetText(), "abcde");
    // The system's repeats while the key stays down: each erases one more.
    for (const char* expected : {"abcd", "abc"}) {
        engine::Input::FeedKeyRepeat("BackSpace");
        StepFrames(1);
        EXPECT_EQ(field->GetText(), expected);
        // The repeat reaches the field, yet code asking for a fresh press must not see one.
        EXPECT_FALSE(engine::Input::GetKeyDown("BackSpace"));
        EXPECT_TRUE(engine::Input::GetKeyDownOrRepeat("BackSpace"));
    }
    StepFrames(1);  // held, no repeat this frame
    EXPECT_EQ(field->GetText(), "abc");
    engine::Input::FeedKey("BackSpace", false);
    StepFrames(1);
    // A repeat of a key that is up is a stale event.
    engine::Input::FeedKeyRepeat("BackSpace");
    StepFrames(1);
    EXPECT_EQ(field->GetText(), "abc");
    // Press and repeat arrive in the same frame and move the caret once, from 3 to 2. The repeat
    // in the next frame takes it to 1; counting both in the first frame would end at 0.
    engine::Input::FeedKey("Left", true);
    engine::Input::FeedKeyRepeat("Left");
    StepFrames(1);
    engine::Input::FeedKeyRepeat("Left");
    StepFrames(1);
    EXPECT_EQ(field->CaretPosition(), 1);
    engine::Input::FeedKey("Left", false);
    StepFrames(1);
}

TEST_F(InputFieldTest, ReturnSubmitsAndTheFieldStaysFocusedWhileItsDialogStaysOpen) {
    std::vector<std::string> submits;
    bool close = false;
    // The listener decides the outcome: if the field is still active after it, the focus stays and
    // no end is reported. Hiding the field from inside its own submit ends the edit, with one
    // report.
    field->onSubmit.AddListener([&](const std::string& text) {
        submits.push_back(text);
        if (close) {
            field->GetGameObject().SetActive(false);
        }
    });
    field->ActivateInputField();
    driver.Key("Return");  // an empty name: the dialog stays, so does the focus
    EXPECT_THAT(submits, ElementsAre(""));
    EXPECT_TRUE(field->IsFocused());
    EXPECT_TRUE(ends.empty());
    driver.Type("Beat");
    close = true;
    driver.Key("Return");
    EXPECT_THAT(submits, ElementsAre("", "Beat"));
    EXPECT_FALSE(field->IsFocused());
    EXPECT_THAT(ends, ElementsAre("Beat"));
}

TEST_F(InputFieldTest, AFieldThatActivatesOnEnableHasTheFocusWhenItShows) {
    field->GetGameObject().SetActive(false);
    // Set while the object is inactive, so the activation below is what triggers it. The focus is
    // there at once, before a frame runs.
    field->SetActivateOnEnable(true);
    field->GetGameObject().SetActive(true);
    EXPECT_TRUE(field->IsFocused());
    driver.Type("now");
    EXPECT_EQ(field->GetText(), "now");
    // Escape ends the edit, and says so for the frame, so the dialog around stays open.
    engine::Input::FeedKey("Escape", true);
    StepFrames(1);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_TRUE(InputField::EscapeTakenThisFrame());
    engine::Input::FeedKey("Escape", false);
    StepFrames(1);
    EXPECT_FALSE(InputField::EscapeTakenThisFrame());
}

TEST_F(InputFieldTest, CharactersLeftCountsWhatTheLimitStillTakes) {
    // -1 stands for no limit, which keeps it apart from 0 for a full field.
    EXPECT_EQ(field->CharactersLeft(), -1);
    field->SetCharacterLimit(5);
    EXPECT_EQ(field->CharactersLeft(), 5);
    field->SetText("Việt");
    EXPECT_EQ(field->CharactersLeft(), 1);
    // Eight characters are cut to five, so the count stops at 0 and does not go negative.
    field->SetText("Việt nam");
    EXPECT_EQ(field->CharactersLeft(), 0);
}

TEST_F(InputFieldTest, TheCaretBlinksAfterTheTextWhileFocusedAndGoesWithTheFocus) {
    EXPECT_EQ(field->Caret(), nullptr);
    field->ActivateInputField();
    StepFrames(1);
    engine::GameObject* caret = field->Caret();
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(caret->ActiveSelf());
    auto caretX = [&] {
        return static_cast<engine::RectTransform&>(caret->GetTransform()).AnchoredPosition().x;
    };
    // Left-aligned text in a 600-wide rect: an empty field puts the caret at its left edge.
    const float empty = caretX();
    // The position is measured from the centre of the rect, so its left edge is -600 / 2 = -300.
    EXPECT_NEAR(empty, -300.0f, 3.0f);
    driver.Type("Beats");
    const float typed = caretX();
    EXPECT_GT(typed, empty + 20.0f);
    driver.Key("Home");
    EXPECT_NEAR(caretX(), empty, 0.01f);
    driver.Key("End");
    EXPECT_NEAR(caretX(), typed, 0.01f);

    // The extra 0.05 s moves the checks off the moment of switching. Each whole period after it
    // then lands just inside the next phase: off, on, off.
    StepSeconds(InputField::CaretBlinkSeconds + 0.05);
    EXPECT_FALSE(caret->ActiveSelf());
    StepSeconds(InputField::CaretBlinkSeconds);
    EXPECT_TRUE(caret->ActiveSelf());
    StepSeconds(InputField::CaretBlinkSeconds);
    EXPECT_FALSE(caret->ActiveSelf());
    // Typed during an off phase, so a lit caret can only come from the typing.
    driver.Type("!");  // typing lights it at once
    EXPECT_TRUE(caret->ActiveSelf());

    driver.Tap({10, 10});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(caret->ActiveSelf());
}

TEST_F(UiTest, SliderValueStaysInItsRange) {
    auto& object = MakeImage(*canvas, "_sliderMusic", {0, 0}, {400, 40});
    auto& slider = object.AddComponent<Slider>();
    auto& fill = MakeRect(object, "Fill", {0, 0}, {0, 0});
    Rt(fill).SetAnchors({0, 0}, {1, 1});
    slider.SetFillRect(&Rt(fill));
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    struct Case {
        float set;
        float expected;
    };
    // The listener is already attached, so moving the value up to the new minimum is reported as
    // the first 10. Then 25 is cut to 20 and -3 raised to 10, and setting 10 again reports
    // nothing.
    slider.SetRange(10.0f, 20.0f);
    for (const Case c : {Case{15, 15}, Case{25, 20}, Case{-3, 10}, Case{10, 10}}) {
        slider.SetValue(c.set);
        EXPECT_EQ(slider.Value(), c.expected) << c.set;
    }
    EXPECT_THAT(seen, ElementsAre(10.0f, 15.0f, 20.0f, 10.0f));  // unchanged values stay quiet

    slider.SetWholeNumbers(true);
    slider.SetValue(12.6f);
    EXPECT_EQ(slider.Value(), 13.0f);
    // The fill's right anchor is the share of the range: (13 - 10) / (20 - 10) = 0.3.
    EXPECT_NEAR(Rt(fill).AnchorMax().x, 0.3f, 1e-5f);
    // Read as 1 to 5, so the value 13 comes down to 5.
    slider.SetRange(5.0f, 1.0f);  // swapped bounds; the value comes back inside
    EXPECT_EQ(slider.Value(), 5.0f);

    // Dragging past the end of the track holds the value at the maximum.
    slider.SetWholeNumbers(false);
    slider.SetRange(0.0f, 1.0f);
    const Vector2 centre = UiDriver::CenterOf(object);
    driver.Drag(centre, centre + Vector2{1000, 0}, 3);
    EXPECT_EQ(slider.Value(), 1.0f);
    // The track is 400 wide, so 100 left of centre is 100 from its left edge: 100 / 400 = 0.25.
    driver.Tap(centre + Vector2{-100, 0});
    EXPECT_NEAR(slider.Value(), 0.25f, 1e-4f);
}

class ScrollListTest : public UiTest {
  protected:
    // A 600-unit viewport holding a 1500-unit list anchored at its top.
    ScrollListTest() {
        auto& view = MakeImage(*canvas, "view", {0, 0}, {600, 600});
        view.AddComponent<engine::RectMask>();
        list = &view.AddComponent<ScrollRect>();
        auto& content = MakeRect(view, "content", {0, 0}, {600, 1500});
        // With anchor and pivot both at the top, the anchored y is the distance scrolled: 0 at the
        // top and 1500 - 600 = 900 at the bottom. The tests below rely on this.
        Rt(content).SetAnchors({0.5f, 1}, {0.5f, 1});
        Rt(content).SetPivot({0.5f, 1});
        contentRect = &Rt(content);
        list->SetContent(contentRect);
        StepFrames(1);
    }
    ScrollRect* list = nullptr;
    engine::RectTransform* contentRect = nullptr;
};

TEST_F(ScrollListTest, DragScrollsAndStopsAtBothEnds) {
    const Vector2 centre{540, 960};
    driver.Drag(centre, centre + Vector2{0, 200}, 4);
    EXPECT_NEAR(contentRect->AnchoredPosition().y, 200, 1e-3f);
    EXPECT_NEAR(list->VerticalNormalizedPosition(), 1.0f - 200.0f / 900.0f, 1e-4f);
    // Horizontal movement is ignored by a vertical list.
    EXPECT_NEAR(contentRect->AnchoredPosition().x, 0, 1e-3f);

    driver.Drag(centre, centre + Vector2{0, 2000}, 4);
    EXPECT_NEAR(contentRect->AnchoredPosition().y, 900, 1e-3f);  // bottom reached
    EXPECT_NEAR(list->VerticalNormalizedPosition(), 0.0f, 1e-4f);
    driver.Drag(centre, centre + Vector2{0, -2000}, 4);
    EXPECT_NEAR(contentRect->AnchoredPosition().y, 0, 1e-3f);  // back at the top
}

TEST_F(ScrollListTest, DragOnAHalfSizeScreenMovesInCanvasUnits) {
    // Half the usual size in both directions, so 100 pixels of drag must become 200 canvas units.
    engine::Screen::SetSize(540, 960);
    const Vector2 centre{270, 480};
    driver.Drag(centre, centre + Vector2{0, 100}, 2);
    EXPECT_NEAR(contentRect->AnchoredPosition().y, 200, 1e-3f);
}

TEST_F(ScrollListTest, WheelScrollsByItsSensitivityAndIsClamped) {
    list->SetScrollSensitivity(50.0f);
    const Vector2 centre{540, 960};
    // Three notches at 50 units each give 150. The ten notches back would be 500, which is cut off
    // at the top.
    driver.Wheel(centre, -3.0f);  // wheel toward the user: further down the list
    EXPECT_NEAR(contentRect->AnchoredPosition().y, 150, 1e-3f);
    driver.Wheel(centre, 10.0f);
    EXPECT_NEAR(contentRect->AnchoredPosition().y, 0, 1e-3f);
    driver.Wheel({10, 10}, -3.0f);  // outside the list
    EXPECT_NEAR(contentRect->AnchoredPosition().y, 0, 1e-3f);
}

TEST_F(ScrollListTest, ShortContentStaysAtTheTopAndShrinkingContentIsPulledBack) {
    list->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(contentRect->AnchoredPosition().y, 900, 1e-3f);
    // Items removed: the list gets shorter than the viewport and is put back at its top.
    contentRect->SetSizeDelta({600, 300});
    // The correction happens in a frame, not in SetSizeDelta. Afterwards there is nothing to
    // scroll, so the drag below has no effect.
    StepFrames(1);
    EXPECT_NEAR(contentRect->AnchoredPosition().y, 0, 1e-3f);
    driver.Drag({540, 960}, {540, 1160}, 2);
    EXPECT_NEAR(contentRect->AnchoredPosition().y, 0, 1e-3f);
}

TEST_F(ScrollListTest, LayoutGroupStacksRowsAndTheListGrowsWithThem) {
    auto& layout = contentRect->GetGameObject().AddComponent<engine::VerticalLayoutGroup>();
    layout.SetSpacing(10);
    // The third number is the top padding and the fourth the bottom one, as the row tops and the
    // content height below show.
    layout.SetPadding({0, 0, 20, 30});
    layout.SetFitContentHeight(true);
    std::vector<engine::GameObject*> rows;
    for (int i = 0; i < 4; ++i) {
        rows.push_back(&MakeImage(contentRect->GetGameObject(), "row" + std::to_string(i), {0, 0},
                                  {500, 200}));
    }
    rows[2]->SetActive(false);  // hidden rows take no room
    StepFrames(1);

    // Row tops at 20, 230 and 440 below the content's top (1260 in canvas space).
    EXPECT_NEAR(Rt(*rows[0]).WorldRect().YMax(), 1240, 1e-3f);
    // One row and one gap lower: 1240 - 200 - 10 = 1030. The hidden row adds neither height nor a
    // gap, so the next visible one is again 210 down.
    EXPECT_NEAR(Rt(*rows[1]).WorldRect().YMax(), 1030, 1e-3f);
    EXPECT_NEAR(Rt(*rows[3]).WorldRect().YMax(), 820, 1e-3f);
    EXPECT_NEAR(contentRect->GetRect().height, 20 + 3 * 200 + 2 * 10 + 30, 1e-3f);
    // 670 units of content in a 600-unit view: it scrolls by the difference and no further.
    driver.Drag({540, 960}, {540, 1460}, 4);
    EXPECT_NEAR(contentRect->AnchoredPosition().y, 70, 1e-3f);
}

// Ten 150-unit rows, each with a mark as tall as the row inside it, in the 600-unit view: rows
// 0-3 fill it.
TEST_F(ScrollListTest, RowsOutsideTheViewAreNeitherDrawnNorHitUntilScrolledIn) {
    auto& layout = contentRect->GetGameObject().AddComponent<engine::VerticalLayoutGroup>();
    layout.SetFitContentHeight(true);
    std::vector<engine::GameObject*> rows;
    for (int i = 0; i < 10; ++i) {
        auto& row = MakeImage(contentRect->GetGameObject(), "row" + std::to_string(i), {0, 0},
                              {600, 150});
        // Each row's colour says which row drew.
        row.GetComponent<engine::UiImage>()->SetColor({i / 16.0f, 0.5f, 0.5f, 1.0f});
        MakeImage(row, "mark", {100, 0}, {40, 150})
            .GetComponent<engine::UiImage>()
            ->SetColor({i / 16.0f, 0.25f, 0.75f, 1.0f});
        Record(row);
        rows.push_back(&row);
    }
    list->SetScrollSensitivity(100.0f);
    StepFrames(1);
    // The rows and marks in this frame's drawing, by the colours found in it.
    auto drawn = [&] {
        std::vector<int> found;
        for (int i = 0; i < 10; ++i) {
            // Compared in the 8-bit form that vertices carry. Steps of 1/16 stay apart after that
            // rounding, so a colour names exactly one row.
            const engine::Rgba8 row = engine::Rgba8::FromColor({i / 16.0f, 0.5f, 0.5f, 1.0f});
            const engine::Rgba8 mark = engine::Rgba8::FromColor({i / 16.0f, 0.25f, 0.75f, 1.0f});
            bool hasRow = false, hasMark = false;
            for (const engine::Vertex& v : ui.FrameList().Vertices()) {
                hasRow = hasRow || v.color == row;
                hasMark = hasMark || v.color == mark;
            }
            // The mark is a child of the row, so skipping a row outside the view has to skip its
            // children too.
            EXPECT_EQ(hasRow, hasMark) << "row " << i << " drew without its mark or the other way";
            if (hasRow) {
                found.push_back(i);
            }
        }
        return found;
    };
    auto taps = [&](int row) {
        // Emptied first, so the count covers this tap alone.
        log->clear();
        // Row 5 starts with its centre at y = 1260 - 825 = 435, on the screen but under the view's
        // lower edge at 660. A miss there comes from the mask, not from tapping off the screen.
        driver.Tap(UiDriver::CenterOf(*rows[static_cast<std::size_t>(row)]));
        return std::count(log->begin(), log->end(), "click:row" + std::to_string(row));
    };

    // Row 4 begins exactly at the view's lower edge, and touching it is not enough to be drawn.
    EXPECT_THAT(drawn(), ElementsAre(0, 1, 2, 3));
    EXPECT_EQ(taps(2), 1);
    EXPECT_EQ(taps(5), 0);  // below the view
    // 700 units down: rows 4 and 8 show in part, 5 to 7 whole.
    driver.Wheel({540, 960}, -7.0f);
    // The view now covers 700 to 1300 of the content. Row 4 spans 600 to 750 and row 8 spans 1200
    // to 1350, so both are cut, and row 9 starts below.
    EXPECT_THAT(drawn(), ElementsAre(4, 5, 6, 7, 8));
    EXPECT_EQ(taps(5), 1);
    EXPECT_EQ(taps(2), 0);  // scrolled away above the view
    EXPECT_EQ(taps(9), 0);
    driver.Wheel({540, 960}, 7.0f);
    EXPECT_THAT(drawn(), ElementsAre(0, 1, 2, 3));
    // Rows that were skipped take taps again once they are back in view.
    EXPECT_EQ(taps(0), 1);
}

}  // namespace
