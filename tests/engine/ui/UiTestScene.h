/*
 * Builds the scene that UI tests share: an engine with the UI system, one root canvas, and helpers
 * that hang rects and images under a parent. A test makes its objects through these helpers,
 * attaches a recorder to those it wants to watch, and steps the engine or its pointer driver. The
 * recorders of one test write into the same log, so the order of entries across objects shows how
 * events were routed.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiDriver.h"

namespace kivo::test {

// Writes every pointer event it gets as "kind:object" into a shared log.
class EventRecorder : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler,
                      public engine::IPointerEnterHandler,
                      public engine::IPointerExitHandler {
  public:
    explicit EventRecorder(std::shared_ptr<std::vector<std::string>> log) : _log(std::move(log)) {}

    void OnPointerDown(engine::PointerEventData&) override { Note("down"); }
    void OnPointerUp(engine::PointerEventData&) override { Note("up"); }
    void OnPointerClick(engine::PointerEventData&) override { Note("click"); }
    void OnBeginDrag(engine::PointerEventData&) override { Note("begin"); }
    void OnDrag(engine::PointerEventData& data) override {
        Note("drag");
        // Sums the movement of successive drag events: deltas of (3, 0) and (4, 5) add (7, 5).
        dragTotal += data.delta;
    }
    void OnEndDrag(engine::PointerEventData&) override { Note("end"); }
    void OnPointerEnter(engine::PointerEventData&) override { Note("enter"); }
    void OnPointerExit(engine::PointerEventData&) override { Note("exit"); }

    engine::Vector2 dragTotal;

  private:
    void Note(const char* kind) {
        _log->push_back(std::string(kind) + ":" + GetGameObject().GetName());
    }
    // Shared with the fixture, so the log lives as long as its last holder, whichever of them goes
    // first.
    std::shared_ptr<std::vector<std::string>> _log;
};

// An engine with the UI plugged in, a 1080 x 1920 screen and one canvas.
class UiTest : public EngineTest {
  protected:
    UiTest() {
        engine::Screen::SetSize(1080, 1920);
        canvas = &MakeCanvas("Canvas");
    }
    ~UiTest() override { engine::Screen::SetSize(1080, 1920); }

    engine::GameObject& MakeCanvas(std::string name, int sortingOrder = 0) {
        auto& object = engine::GameObject::Create<engine::RectTransform>(std::move(name));
        object.AddComponent<engine::Canvas>().SetSortingOrder(sortingOrder);
        return object;
    }

    // A centred rect at `center` (canvas units from the parent's centre) of `size`.
    static engine::GameObject& MakeRect(engine::GameObject& parent, std::string name,
                                        engine::Vector2 center, engine::Vector2 size) {
        auto& object = parent.CreateChild<engine::RectTransform>(std::move(name));
        auto& rect = Rt(object);
        // Anchors and pivot keep the defaults of a new RectTransform; the meaning of `center`
        // rests on them.
        rect.SetAnchoredPosition(center);
        rect.SetSizeDelta(size);
        return object;
    }

    static engine::GameObject& MakeImage(engine::GameObject& parent, std::string name,
                                         engine::Vector2 center, engine::Vector2 size) {
        auto& object = MakeRect(parent, std::move(name), center, size);
        object.AddComponent<engine::UiImage>();
        return object;
    }

    static engine::RectTransform& Rt(engine::GameObject& object) {
        // The cast to a reference throws std::bad_cast when the object was created with another
        // kind of transform.
        return dynamic_cast<engine::RectTransform&>(object.GetTransform());
    }

    EventRecorder& Record(engine::GameObject& object) {
        return object.AddComponent<EventRecorder>(log);
    }

    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    // The base class is built first, so Engine() can be used here. Both this and the driver exist
    // before the constructor body makes the canvas, and both are gone before the engine is.
    engine::UiSystem ui{Engine()};
    UiDriver driver{Engine()};
    engine::GameObject* canvas = nullptr;
};

}  // namespace kivo::test
