// Offscreen drawing of full 1080x1920 frames against plain frames timed in the same run, the
// two taking turns frame by frame so a busy machine slows both alike.
// How to read:
//   BM_200QuadsAnd20Labels  ratio_vs_clear = (frame time with the load) / (frame time of a frame
//                           that is only cleared); clear_frame_ns is that baseline.
//   BM_StageFrame           a stage-like frame: a backdrop scaled over the screen, a floor, seven
//                           dancing performers (turned, textured triangles that move every
//                           frame), the sound bar's icons at their own size and labels. p50_ms /
//                           p99_ms over the frames; fill_p50_ms is a frame of one plain full-screen
//                           quad; one_pass_p50_ms / one_pass_p99_ms the same stage frames drawn in
//                           one band with no kept background (as the renderer drew before bands),
//                           so speedup = one_pass_p50 / p50. bands_drawn is the mean number of
//                           bands a frame drew (of `bands`; the rest were left as they were).
//                           Goal: p50 <= 6 ms, p99 <= 10 ms.
// BM_ClearOnly shows the clear baseline on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

double TimeFrame(engine::OffscreenRenderer& renderer, const engine::RenderList& list) {
    const auto start = std::chrono::steady_clock::now();
    renderer.Render(list);
    benchmark::DoNotOptimize(renderer.Frame().Data());
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
        .count();
}

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index =
        static_cast<std::size_t>(std::lround(fraction * static_cast<double>(values.size() - 1)));
    return values[index];
}

// A 270x480 backdrop (sky gradient, hills, lanterns), scaled four times over the screen.
engine::Texture MakeBackdrop() {
    engine::Image image(270, 480);
    engine::Painter painter(image);
    painter.FillRect({0, 0, 270, 480}, engine::Paint::Linear({0, 0}, {0, 480}, {0.1f, 0.1f, 0.3f},
                                                             {0.6f, 0.3f, 0.4f}));
    for (int i = 0; i < 6; ++i) {
        painter.FillCircle({20.0f + 45.0f * static_cast<float>(i), 120.0f + 13.0f * (i % 3)}, 9,
                           engine::Color{1.0f, 0.8f, 0.4f, 0.9f});
    }
    painter.FillEllipse({135, 470}, {220, 110}, engine::Color{0.15f, 0.3f, 0.2f, 1.0f});
    return engine::Texture(std::move(image));
}

// One performer: a body and four limbs of textured triangles, turned by `phase`.
void AddPerformer(engine::RenderList& list, const engine::Texture& skin, engine::Vector2 at,
                  float phase) {
    std::vector<engine::Vertex> vertices;
    auto part = [&](engine::Vector2 centre, engine::Vector2 half, float degrees) {
        const float c = std::cos(degrees * 0.0174533f), s = std::sin(degrees * 0.0174533f);
        auto corner = [&](float x, float y) {
            return engine::Vector2{centre.x + x * c - y * s, centre.y + x * s + y * c};
        };
        const engine::Vertex a{corner(-half.x, -half.y), {0, 0}};
        const engine::Vertex b{corner(half.x, -half.y), {1, 0}};
        const engine::Vertex d{corner(half.x, half.y), {1, 1}};
        const engine::Vertex e{corner(-half.x, half.y), {0, 1}};
        vertices.insert(vertices.end(), {a, b, d, a, d, e});
    };
    const float swing = 25.0f * std::sin(phase);
    part({at.x, at.y - 60.0f}, {55.0f, 80.0f}, swing * 0.2f);           // body
    part({at.x, at.y - 170.0f}, {45.0f, 45.0f}, -swing * 0.3f);         // head
    part({at.x - 70.0f, at.y - 70.0f}, {15.0f, 55.0f}, 20.0f + swing);  // arms
    part({at.x + 70.0f, at.y - 70.0f}, {15.0f, 55.0f}, -20.0f - swing);
    part({at.x - 25.0f, at.y + 60.0f}, {16.0f, 50.0f}, swing * 0.5f);  // legs
    part({at.x + 25.0f, at.y + 60.0f}, {16.0f, 50.0f}, -swing * 0.5f);
    list.AddTriangles(skin, vertices);
}

engine::RenderList MakeStage(const engine::Texture& backdrop, const engine::Texture& skin,
                             const std::vector<engine::Texture>& icons, int frame) {
    engine::RenderList list;
    list.SetClearColor({0.0f, 0.0f, 0.0f, 1.0f});
    list.AddQuad(backdrop, engine::Quad::FromRect({0, 0, Width, Height}));
    list.AddQuad(engine::Quad::FromRect({0, 1250, Width, 300}), {0.1f, 0.08f, 0.12f, 0.6f});
    const float phase = static_cast<float>(frame) * 0.3f;
    for (int i = 0; i < 7; ++i) {
        const float x = 110.0f + 143.0f * static_cast<float>(i);
        const float y = 1000.0f + 120.0f * static_cast<float>(i % 2);
        list.AddQuad(engine::Quad::FromRect({x - 90.0f, y + 100.0f, 180.0f, 40.0f}),
                     {0, 0, 0, 0.3f});  // shadow
        AddPerformer(list, skin, {x, y}, phase + static_cast<float>(i));
    }
    for (int i = 0; i < 20; ++i) {
        const engine::Texture& icon = icons[static_cast<std::size_t>(i) % icons.size()];
        list.AddQuad(
            icon, engine::Quad::FromRect({20.0f + 208.0f * static_cast<float>(i % 5),
                                          1560.0f + 90.0f * static_cast<float>(i / 5), 128, 128}));
    }
    engine::TextStyle style;
    style.fontSize = 44;
    style.horizontal = engine::HorizontalAlign::Center;
    list.AddText("Lantern", {40, 60, 1000, 80}, style);
    list.AddText("0:" + std::to_string(10 + frame % 50), {40, 140, 1000, 80}, style);
    return list;
}

void BM_ClearOnly(benchmark::State& state) {
    engine::OffscreenRenderer renderer(Width, Height);
    renderer.SetLeaveUnchangedBands(false);
    engine::RenderList empty;
    for (auto _ : state) {
        renderer.Render(empty);
        benchmark::DoNotOptimize(renderer.Frame().Data());
    }
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond);

void BM_200QuadsAnd20Labels(benchmark::State& state) {
    engine::OffscreenRenderer renderer(Width, Height);
    // The same list every frame would all be kept; this measures drawing it.
    renderer.SetKeepUnchangedStart(false);
    renderer.SetLeaveUnchangedBands(false);
    engine::OffscreenRenderer clearing(Width, Height);
    clearing.SetLeaveUnchangedBands(false);
    engine::RenderList empty;
    std::vector<engine::Texture> icons = MakeIcons();
    engine::RenderList list = MakeLoad(icons);
    renderer.Render(list);  // lays out and caches the labels, as the first frame of a screen does
    double loadedNs = 0.0;
    double clearNs = 0.0;
    for (auto _ : state) {
        loadedNs += TimeFrame(renderer, list);
        state.PauseTiming();
        clearNs += TimeFrame(clearing, empty);
        state.ResumeTiming();
    }
    state.counters["clear_frame_ns"] = clearNs / static_cast<double>(state.iterations());
    state.counters["ratio_vs_clear"] = loadedNs / clearNs;
}
BENCHMARK(BM_200QuadsAnd20Labels)->Unit(benchmark::kMillisecond);

void BM_StageFrame(benchmark::State& state) {
    const engine::Texture backdrop = MakeBackdrop();
    const std::vector<engine::Texture> icons = MakeIcons();
    const engine::Texture& skin = icons[3];
    engine::OffscreenRenderer renderer(Width, Height);
    engine::OffscreenRenderer onePass(Width, Height);
    onePass.SetBandCount(1);
    onePass.SetKeepUnchangedStart(false);
    onePass.SetLeaveUnchangedBands(false);
    engine::OffscreenRenderer filling(Width, Height);
    filling.SetLeaveUnchangedBands(false);
    engine::RenderList fill;
    fill.AddQuad(engine::Quad::FromRect({0, 0, Width, Height}), {0.3f, 0.4f, 0.5f, 1.0f});
    std::vector<double> stage, single, plain;
    double drawnBands = 0.0;
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const engine::RenderList list = MakeStage(backdrop, skin, icons, frame++);
        plain.push_back(TimeFrame(filling, fill));
        single.push_back(TimeFrame(onePass, list));
        state.ResumeTiming();
        stage.push_back(TimeFrame(renderer, list));
        drawnBands += renderer.DrawnBandCount();
    }
    const double ms = 1e-6;
    state.counters["p50_ms"] = Percentile(stage, 0.5) * ms;
    state.counters["p99_ms"] = Percentile(stage, 0.99) * ms;
    state.counters["fill_p50_ms"] = Percentile(plain, 0.5) * ms;
    state.counters["one_pass_p50_ms"] = Percentile(single, 0.5) * ms;
    state.counters["one_pass_p99_ms"] = Percentile(single, 0.99) * ms;
    state.counters["ratio_vs_fill"] = Percentile(stage, 0.5) / Percentile(plain, 0.5);
    state.counters["speedup"] = Percentile(single, 0.5) / Percentile(stage, 0.5);
    state.counters["bands_drawn"] = drawnBands / static_cast<double>(stage.size());
    state.counters["bands"] = renderer.BandCount();
}
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
