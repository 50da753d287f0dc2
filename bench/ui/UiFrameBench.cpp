// Per-frame cost of a screen of 200 UI elements: the engine frame with pointer routing and
// canvas drawing, plus presenting the UI render list with the offscreen renderer.
// How to read: ratio_vs_empty is (frame time with the screen) / (frame time of the same
// pipeline with an empty canvas), both timed in this run; empty_frame_ns is that baseline.
// The NoRaster pair leaves out the offscreen renderer, to show the UI's own share (update,
// pointer routing, building the render list) apart from filling pixels.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

constexpr int Width = 540;
constexpr int Height = 960;
constexpr int BaselineFrames = 300;

struct Rig {
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::UiSystem> ui;
    std::unique_ptr<engine::OffscreenRenderer> renderer;
    GameObject* canvas = nullptr;
    int frame = 0;
    bool raster = true;

    explicit Rig(bool rasterise) : raster(rasterise) {
        engine::Screen::SetSize(Width, Height);
        engine = std::make_unique<engine::Engine>(std::make_unique<engine::VirtualClock>());
        ui = std::make_unique<engine::UiSystem>(*engine);
        renderer = std::make_unique<engine::OffscreenRenderer>(Width, Height);
        // Every band drawn every frame: this measures filling the pixels, even of a still screen.
        renderer->SetLeaveUnchangedBands(false);
        canvas = &GameObject::Create<RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }

    // One frame as the app runs it: a pointer moving over the screen, the engine frame, then
    // the UI list presented.
    void Frame() {
        const float x = static_cast<float>((frame * 7) % Width);
        const float y = static_cast<float>((frame * 13) % Height);
        engine::Input::FeedMouseMove({x, y});
        engine->Tick();
        if (raster) {
            renderer->Render(ui->FrameList());
        }
        ++frame;
    }

    double TimeFrames(int frames) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            Frame();
        }
        const std::chrono::duration<double, std::nano> spent =
            std::chrono::steady_clock::now() - start;
        return spent.count() / frames;
    }
};

RectTransform& Place(GameObject& object, Vector2 position, Vector2 size) {
    auto& rect = dynamic_cast<RectTransform&>(object.GetTransform());
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

// A home-like screen: a background, a header of buttons with labels, a masked list of rows
// (icon, progress fill, title) and a footer: 200 elements in all.
int BuildScreen(GameObject& canvas) {
    engine::Image pixels(64, 64, {200, 120, 40, 255});
    const engine::Sprite sprite{engine::Texture(std::move(pixels), "bench")};
    int count = 0;
    auto image = [&](GameObject& parent, const std::string& name, Vector2 at, Vector2 size) {
        auto& object = parent.CreateChild<RectTransform>(name);
        Place(object, at, size);
        object.AddComponent<engine::UiImage>().SetSprite(sprite);
        ++count;
        return &object;
    };
    auto text = [&](GameObject& parent, const std::string& name, Vector2 at, Vector2 size) {
        auto& object = parent.CreateChild<RectTransform>(name);
        Place(object, at, size);
        auto& label = object.AddComponent<engine::Text>();
        label.SetText("Beat " + name + " Nhạc 音乐");
        label.SetFontSize(36);
        ++count;
    };

    image(canvas, "background", {0, 0}, {1080, 1920});
    GameObject& panel = canvas.CreateChild<RectTransform>("panel");
    Place(panel, {0, 0}, {1080, 1920});
    panel.AddComponent<engine::CanvasGroup>();
    for (int i = 0; i < 10; ++i) {
        GameObject* button = image(panel, "btn" + std::to_string(i),
                                   {-450.0f + 100.0f * static_cast<float>(i), 860}, {90, 90});
        button->AddComponent<engine::Button>();
        text(*button, "label" + std::to_string(i), {0, 0}, {90, 40});
    }
    GameObject* view = image(panel, "list", {0, -40}, {1000, 1500});
    view->AddComponent<engine::RectMask>();
    auto& list = view->AddComponent<engine::ScrollRect>();
    GameObject& content = view->CreateChild<RectTransform>("content");
    auto& contentRect = Place(content, {0, 0}, {1000, 4000});
    contentRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    contentRect.SetPivot({0.5f, 1.0f});
    list.SetContent(&contentRect);
    // count grows inside the helpers, one per object made.
    int row = 0;
    while (count < 199) {
        const float y = 1950.0f - 130.0f * static_cast<float>(row);
        GameObject* item = image(content, "row" + std::to_string(row), {0, y}, {980, 120});
        if (count < 199) {
            image(*item, "icon", {-420, 0}, {100, 100});
        }
        if (count < 199) {
            GameObject* fill = image(*item, "fill", {100, -40}, {600, 20});
            auto& bar = *fill->GetComponent<engine::UiImage>();
            bar.SetType(engine::UiImage::Type::Filled);
            bar.SetFillMethod(engine::FillMethod::Horizontal);
            bar.SetFillOrigin(engine::FillOrigin::Left);
            bar.SetFillAmount(0.1f * static_cast<float>(row % 10));
        }
        if (count < 199) {
            text(*item, "title", {100, 20}, {600, 50});
        }
        ++row;
    }
    image(panel, "footer", {0, -900}, {1080, 120});
    return count;
}

void EmptyFrame(benchmark::State& state, bool raster) {
    Rig rig(raster);
    rig.Frame();
    for (auto _ : state) {
        rig.Frame();
    }
}

void LoadedFrame(benchmark::State& state, bool raster) {
    Rig rig(raster);
    rig.Frame();
    const double emptyNs = rig.TimeFrames(BaselineFrames);
    const int elements = BuildScreen(*rig.canvas);
    rig.Frame();  // first layout, font caches warm
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        rig.Frame();
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    const double loadedNs = spent.count() / static_cast<double>(state.iterations());
    state.counters["elements"] = elements;
    state.counters["empty_frame_ns"] = emptyNs;
    state.counters["ratio_vs_empty"] = loadedNs / emptyNs;
}

void BM_UiFrame_Empty(benchmark::State& state) {
    EmptyFrame(state, true);
}
BENCHMARK(BM_UiFrame_Empty);

void BM_UiFrame_200Elements(benchmark::State& state) {
    LoadedFrame(state, true);
}
BENCHMARK(BM_UiFrame_200Elements);

void BM_UiFrame_Empty_NoRaster(benchmark::State& state) {
    EmptyFrame(state, false);
}
BENCHMARK(BM_UiFrame_Empty_NoRaster);

void BM_UiFrame_200Elements_NoRaster(benchmark::State& state) {
    LoadedFrame(state, false);
}
BENCHMARK(BM_UiFrame_200Elements_NoRaster);

}  // namespace
