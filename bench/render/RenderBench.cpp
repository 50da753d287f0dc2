// Offscreen drawing of a full 1080x1920 frame against a clear-only frame timed in the same run.
// How to read: ratio_vs_clear is (frame time with the load) / (frame time of a frame that is only
// cleared); clear_frame_ns is that baseline. BM_ClearOnly shows the baseline on its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderList.h"

namespace {

constexpr int Width = 1080;
constexpr int Height = 1920;
constexpr int Quads = 200;
constexpr int Labels = 20;
constexpr int BaselineFrames = 30;

std::vector<engine::Texture> MakeIcons() {
    std::vector<engine::Texture> icons;
    for (int i = 0; i < 8; ++i) {
        engine::Image image(128, 128);
        engine::Painter painter(image);
        float hue = static_cast<float>(i) / 8.0f;
        painter.FillRoundedRect(
            {4, 4, 120, 120}, 28,
            engine::Paint::Linear({0, 0}, {0, 128}, {hue, 0.6f, 1.0f - hue}, {0.2f, hue, 0.5f}));
        painter.FillCircle({64, 64}, 30, engine::Color{1, 1, 1, 0.8f});
        icons.emplace_back(std::move(image));
    }
    return icons;
}

// A screen's worth of UI: icons at their own size, scaled buttons and a few turning ones, and
// labels in three scripts.
engine::RenderList MakeLoad(const std::vector<engine::Texture>& icons) {
    engine::RenderList list;
    list.SetClearColor({0.08f, 0.08f, 0.12f, 1.0f});
    for (int i = 0; i < Quads; ++i) {
        const engine::Texture& icon = icons[static_cast<std::size_t>(i) % icons.size()];
        float x = static_cast<float>((i * 137) % (Width - 200));
        float y = static_cast<float>((i * 251) % (Height - 200));
        if (i % 10 < 5) {
            list.AddQuad(icon, engine::Quad::FromRect({x, y, 128, 128}));
        } else if (i % 10 < 8) {
            list.AddQuad(icon, engine::Quad::FromRect({x + 0.3f, y, 180, 96}), {0, 0, 1, 1},
                         {1, 1, 1, 0.9f});
        } else {
            list.AddQuad(icon,
                         engine::Quad::Rotated({x, y, 140, 140}, 15.0f + i, {x + 70, y + 70}));
        }
    }
    const char* texts[] = {"Kivo Beats", "Âm thanh sống động", "音乐混音", "Record your beat"};
    engine::TextStyle style;
    style.fontSize = 44;
    style.horizontal = engine::HorizontalAlign::Center;
    style.vertical = engine::VerticalAlign::Middle;
    for (int i = 0; i < Labels; ++i) {
        list.AddText(std::string(texts[i % 4]) + " " + std::to_string(i),
                     {40.0f, 60.0f + 90.0f * static_cast<float>(i), 1000.0f, 80.0f}, style);
    }
    return list;
}

double TimeFrames(engine::OffscreenRenderer& renderer, const engine::RenderList& list, int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        renderer.Render(list);
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / frames;
}

void BM_ClearOnly(benchmark::State& state) {
    engine::OffscreenRenderer renderer(Width, Height);
    engine::RenderList empty;
    for (auto _ : state) {
        renderer.Render(empty);
        benchmark::DoNotOptimize(renderer.Frame().Data());
    }
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond);

void BM_200QuadsAnd20Labels(benchmark::State& state) {
    engine::OffscreenRenderer renderer(Width, Height);
    engine::RenderList empty;
    const double clearNs = TimeFrames(renderer, empty, BaselineFrames);
    std::vector<engine::Texture> icons = MakeIcons();
    engine::RenderList list = MakeLoad(icons);
    renderer.Render(list);  // lays out and caches the labels, as the first frame of a screen does
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        renderer.Render(list);
        benchmark::DoNotOptimize(renderer.Frame().Data());
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    const double loadedNs = spent.count() / static_cast<double>(state.iterations());
    state.counters["clear_frame_ns"] = clearNs;
    state.counters["ratio_vs_clear"] = loadedNs / clearNs;
}
BENCHMARK(BM_200QuadsAnd20Labels)->Unit(benchmark::kMillisecond);

}  // namespace
