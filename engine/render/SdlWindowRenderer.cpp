/*
 * Opens an SDL window and draws render lists into it through SDL's renderer. Both Render calls
 * first store copies of their lists, then DrawLast replays the copies through Draw, so that
 * ReadPixels can produce the same frame again later. Draw collects consecutive geometry with one
 * texture into a batch and submits it when the texture or the clip changes. Textures are uploaded
 * on first use and cached by id in Impl, which also owns the window and the renderer.
 */
#include "engine/render/SdlWindowRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

int FirstCentre(float edge) {
    return static_cast<int>(std::ceil(edge - 0.5f));
}

SDL_Vertex ToSdl(const Vertex& v) {
    return {{v.position.x, v.position.y},
            {v.color.r, v.color.g, v.color.b, v.color.a},
            {v.uv.x, v.uv.y}};
}

}  // namespace

// Only ever shrinks, with one factor for both sides so the proportions stay. A 2000x1000 window on
// a 1000x1000 usable area gets min(1, 0.45, 0.9) = 0.45 and becomes 900x450.
std::pair<int, int> WindowOptions::FitInside(int width, int height, int usableWidth,
                                             int usableHeight) {
    constexpr double Share = 0.9;
    // Sizes of zero or less are returned unchanged, which also keeps the divisions below away from
    // zero.
    if (width <= 0 || height <= 0 || usableWidth <= 0 || usableHeight <= 0) {
        return {width, height};
    }
    const double scale =
        std::min({1.0, Share * usableWidth / width, Share * usableHeight / height});
    if (scale >= 1.0) {
        return {width, height};
    }
    // Truncation could take the short side of a very thin window to 0, hence the minimum of 1.
    return {std::max(1, static_cast<int>(width * scale)),
            std::max(1, static_cast<int>(height * scale))};
}

// Splits at the first x, and both halves must be complete numbers. "1280x720" gives {1280, 720},
// while "1280x720x2" fails because its second half is "720x2".
std::optional<std::pair<int, int>> WindowOptions::ParseSize(std::string_view text) {
    std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    auto number = [](std::string_view part) -> std::optional<int> {
        int value = 0;
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars stops quietly at the first character it can't use, so without the check on
        // `end` a part like "720p" would pass as 720. An empty part fails through `error`.
        if (error != std::errc{} || end != part.data() + part.size() || value <= 0 ||
            value > 16384) {
            return std::nullopt;
        }
        return value;
    };
    auto width = number(text.substr(0, x));
    auto height = number(text.substr(x + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return std::pair{*width, *height};
}

// Holds everything that belongs to SDL. The members start out null or false and the destructor
// tests them, so an Impl that Create has only partly filled is still cleaned up correctly when
// Create throws.
struct SdlWindowRenderer::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool videoStarted = false;
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        // A weak reference, so the cache can tell when the engine's texture is gone without
        // keeping it alive.
        std::weak_ptr<const void> lifetime;
    };
    std::unordered_map<std::uint64_t, CachedTexture> textures;
    // The last frame, kept for ReadPixels: drawn whole, or `lastAround` with `lastFrame` in
    // `lastArea`.
    RenderList lastFrame;
    RenderList lastAround;
    std::optional<Rect> lastArea;
    // Scratch space for Draw, kept here so its memory is reused from frame to frame.
    std::vector<SDL_Vertex> batchVertices;
    std::vector<int> batchIndices;

    // The order matters: destroying an SDL renderer also frees its textures, so they must go first
    // or they would be destroyed twice. The renderer goes before its window, and the video
    // subsystem is shut down last.
    ~Impl() {
        for (auto& [id, cached] : textures) {
            SDL_DestroyTexture(cached.texture);
        }
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        if (videoStarted) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    // Frees the copies of textures nobody holds any more.
    void DropUnused() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.lifetime.expired()) {
                SDL_DestroyTexture(it->second.texture);
                // erase returns the following entry, so the iterator is advanced by hand only when
                // nothing was removed.
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Returns null for an empty image or when SDL can't create the texture, and callers then skip
    // the command. A failure isn't cached, so the next draw tries again. A hit doesn't look at the
    // image, so the pixels uploaded first stay in use for that id.
    SDL_Texture* Upload(const Texture& texture) {
        auto it = textures.find(texture.Id());
        if (it != textures.end()) {
            return it->second.texture;
        }
        const Image& image = texture.GetImage();
        if (image.Empty()) {
            return nullptr;
        }
        // RGBA32 means the bytes r, g, b, a in memory order, whatever the machine's byte order.
        SDL_Texture* created =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                              image.Width(), image.Height());
        if (created == nullptr) {
            return nullptr;
        }
        SDL_UpdateTexture(created, nullptr, image.Data(), image.Pitch());
        SDL_SetTextureBlendMode(created, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(created, SDL_ScaleModeLinear);
        textures.emplace(texture.Id(), CachedTexture{created, texture.Lifetime()});
        return created;
    }
};

SdlWindowRenderer::SdlWindowRenderer(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

SdlWindowRenderer::~SdlWindowRenderer() = default;

std::unique_ptr<SdlWindowRenderer> SdlWindowRenderer::Create(const WindowOptions& options) {
    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw RenderError(std::string("Could not start SDL video (no display? run headless or "
                                      "set SDL_VIDEODRIVER): ") +
                          SDL_GetError());
    }
    // Set only after the start succeeded, so the destructor never stops a subsystem that this
    // object didn't start.
    impl->videoStarted = true;
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (options.highDpi) {
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    }
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    int width = std::max(options.width, 1);
    int height = std::max(options.height, 1);
    SDL_Rect usable{};
    // Fullscreen ignores the fitting, and if the display's bounds can't be read the requested size
    // is used.
    if (options.fitToDisplay && !options.fullscreen &&
        SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        std::tie(width, height) = WindowOptions::FitInside(width, height, usable.w, usable.h);
    }
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (impl->window == nullptr) {
        throw RenderError(std::string("Could not open the window: ") + SDL_GetError());
    }
    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED;
    if (options.vsync) {
        rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
    }
    impl->renderer = SDL_CreateRenderer(impl->window, -1, rendererFlags);
    if (impl->renderer == nullptr) {
        // No GPU (or the dummy driver): the software renderer draws the same list.
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (impl->renderer == nullptr) {
        throw RenderError(std::string("Could not create a renderer for the window: ") +
                          SDL_GetError());
    }
    SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
    return std::unique_ptr<SdlWindowRenderer>(new SdlWindowRenderer(std::move(impl)));
}

int SdlWindowRenderer::Width() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(_impl->renderer, &w, &h);
    return w;
}

int SdlWindowRenderer::Height() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(_impl->renderer, &w, &h);
    return h;
}

// With no `area` the list covers the window; with one, it is drawn relative to that rectangle's
// top-left corner and the pixels around it stay as they are.
void SdlWindowRenderer::Draw(const RenderList& list, const Rect* area) {
    SDL_Renderer* renderer = _impl->renderer;
    Rgba8 clear = Rgba8::FromColor(list.ClearColor());
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, clear.a);
    // Blending is off for the background so that a translucent clear colour replaces the old
    // pixels in the area and doesn't mix with them.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    if (area == nullptr) {
        SDL_RenderSetViewport(renderer, nullptr);
        SDL_RenderClear(renderer);
    } else {
        // Clip rectangles and geometry are relative to the viewport from here on; a clear
        // would ignore it and wipe the whole window.
        const SDL_Rect viewport{static_cast<int>(std::lround(area->x)),
                                static_cast<int>(std::lround(area->y)),
                                static_cast<int>(std::lround(area->width)),
                                static_cast<int>(std::lround(area->height))};
        SDL_RenderSetViewport(renderer, &viewport);
        const SDL_Rect whole{0, 0, viewport.w, viewport.h};
        SDL_RenderFillRect(renderer, &whole);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    std::vector<SDL_Vertex>& vertices = _impl->batchVertices;
    std::vector<int>& indices = _impl->batchIndices;
    vertices.clear();
    indices.clear();
    SDL_Texture* batchTexture = nullptr;
    bool clippedAway = false;
    // Submits the batch and empties it. SDL uses the clip in force at the time of this call, so it
    // has to run before the clip or `batchTexture` changes.
    auto flush = [&] {
        if (!indices.empty()) {
            SDL_RenderGeometry(renderer, batchTexture, vertices.data(),
                               static_cast<int>(vertices.size()), indices.data(),
                               static_cast<int>(indices.size()));
        }
        vertices.clear();
        indices.clear();
    };
    // Consecutive geometry with one texture goes to SDL in one call.
    auto useTexture = [&](SDL_Texture* texture) {
        if (texture != batchTexture) {
            flush();
            batchTexture = texture;
        }
    };
    // Two triangles that share the diagonal from corner 0 to corner 2. Indices count from the
    // start of the batch, so a second quad has base 4 and adds 4, 5, 6, 4, 6, 7.
    auto addQuad = [&](const Vertex* v) {
        int base = static_cast<int>(vertices.size());
        for (int i = 0; i < 4; ++i) {
            vertices.push_back(ToSdl(v[i]));
        }
        for (int i : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(base + i);
        }
    };
    const std::vector<Vertex>& source = list.Vertices();
    for (const RenderCommand& command : list.Commands()) {
        if (command.type == RenderCommandType::SetClip) {
            // What has been gathered so far belongs to the previous clip.
            flush();
            clippedAway = false;
            if (!command.clipEnabled) {
                SDL_RenderSetClipRect(renderer, nullptr);
            } else {
                const Rect& r = command.clip;
                int x0 = FirstCentre(r.XMin());
                int y0 = FirstCentre(r.YMin());
                // A clip from 10.4 to 20.6 starts at pixel 10 and ends before pixel 21, a width of
                // 11: just the pixels whose centres lie inside.
                SDL_Rect clip{x0, y0, FirstCentre(r.XMax()) - x0, FirstCentre(r.YMax()) - y0};
                // SDL treats an empty clip rectangle as no clipping at all.
                clippedAway = clip.w <= 0 || clip.h <= 0;
                SDL_RenderSetClipRect(renderer, &clip);
            }
            continue;
        }
        // Tested after the SetClip branch, so a later clip change is still seen and can switch
        // drawing back on.
        if (clippedAway) {
            continue;
        }
        SDL_Texture* texture = nullptr;
        if (command.type == RenderCommandType::Text) {
            auto placed = PlaceText(list.Texts()[command.textIndex]);
            if (!placed || (texture = _impl->Upload(placed->texture)) == nullptr) {
                continue;
            }
            // Text is one quad that shows its whole texture, so it joins the same batching as
            // other geometry.
            Quad quad = Quad::FromRect(placed->rect);
            Vertex v[4] = {{quad.corners[0], {0.0f, 0.0f}, placed->tint},
                           {quad.corners[1], {1.0f, 0.0f}, placed->tint},
                           {quad.corners[2], {1.0f, 1.0f}, placed->tint},
                           {quad.corners[3], {0.0f, 1.0f}, placed->tint}};
            useTexture(texture);
            addQuad(v);
            continue;
        }
        // Without a texture the pointer stays null, and SDL fills with the vertex colours alone. A
        // texture that can't be uploaded skips the command, as it would otherwise show up as a
        // solid shape.
        if (command.texture) {
            texture = _impl->Upload(command.texture);
            if (texture == nullptr) {
                continue;
            }
        }
        useTexture(texture);
        const Vertex* v = source.data() + command.firstVertex;
        if (command.type == RenderCommandType::Quad) {
            addQuad(v);
        } else {
            // Triangles share no vertices, so the indices simply count up from the batch's current
            // size.
            int base = static_cast<int>(vertices.size());
            for (std::uint32_t i = 0; i < command.vertexCount; ++i) {
                vertices.push_back(ToSdl(v[i]));
                indices.push_back(base + static_cast<int>(i));
            }
        }
    }
    // The last batch has no later change to push it out.
    flush();
    if (area != nullptr) {
        // Clip and viewport stay set in the renderer between calls, so they are put back to the
        // whole window.
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_RenderSetViewport(renderer, nullptr);
    }
}

void SdlWindowRenderer::DrawLast() {
    _impl->DropUnused();
    if (_impl->lastArea) {
        // The surrounding list must come first, because its clear covers the whole window and
        // would wipe out the inner picture.
        Draw(_impl->lastAround, nullptr);
        Draw(_impl->lastFrame, &*_impl->lastArea);
    } else {
        Draw(_impl->lastFrame, nullptr);
    }
}

void SdlWindowRenderer::Render(const RenderList& list) {
    // Kept for ReadPixels; replaced first so textures only the old frame held can be freed.
    _impl->lastFrame = list;
    // Clears what a two-list frame may have left; while `lastArea` is set, DrawLast would draw
    // that layout again.
    _impl->lastAround.Reset();
    _impl->lastArea.reset();
    DrawLast();
    SDL_RenderPresent(_impl->renderer);
}

void SdlWindowRenderer::Render(const RenderList& around, const RenderList& inside,
                               const Rect& area) {
    // The lists are copied, so the caller can reset and refill its own as soon as this returns.
    _impl->lastFrame = inside;
    _impl->lastAround = around;
    _impl->lastArea = area;
    DrawLast();
    SDL_RenderPresent(_impl->renderer);
}

// Draws the frame again before reading, because the back buffer's contents can't be relied on
// after SDL_RenderPresent. Nothing is presented here, so the window doesn't change.
Image SdlWindowRenderer::ReadPixels() {
    DrawLast();
    Image image(Width(), Height());
    if (image.Empty()) {
        return image;
    }
    SDL_RenderSetClipRect(_impl->renderer, nullptr);
    if (SDL_RenderReadPixels(_impl->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.Data(),
                             image.Pitch()) != 0) {
        throw RenderError(std::string("Could not read the window's pixels: ") + SDL_GetError());
    }
    return image;
}

void SdlWindowRenderer::SetFullscreen(bool fullscreen) {
    SDL_SetWindowFullscreen(_impl->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool SdlWindowRenderer::IsFullscreen() const {
    // SDL's desktop fullscreen flag contains this bit as well, so the test covers both kinds of
    // fullscreen.
    return (SDL_GetWindowFlags(_impl->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindowRenderer::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(_impl->window, title.c_str());
}

std::uint32_t SdlWindowRenderer::WindowId() const {
    return SDL_GetWindowID(_impl->window);
}

std::string SdlWindowRenderer::RendererName() const {
    SDL_RendererInfo info{};
    // The null test matters because a std::string can't be built from a null pointer; either
    // failure gives an empty name.
    if (SDL_GetRendererInfo(_impl->renderer, &info) != 0 || info.name == nullptr) {
        return {};
    }
    return info.name;
}

// Entries are removed only when DrawLast runs, so the count can still include textures released
// since the last draw.
std::size_t SdlWindowRenderer::CachedTextureCount() const {
    return _impl->textures.size();
}

}  // namespace engine
