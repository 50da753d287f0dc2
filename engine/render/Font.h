#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/TextStyle.h"
#include "engine/render/Texture.h"

namespace engine {

class FontError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Laid-out text as one picture: white glyphs with straight alpha, to be tinted when drawn.
struct TextBlock {
    Texture texture;  // empty when the text draws nothing
    int width = 0;    // pixels
    int height = 0;
    int lineCount = 0;
};

// A fallback chain of font files read through SDL_ttf: every character is drawn by the first
// file that has a glyph for it, so a line may mix Vietnamese and Chinese. Layout and rendered
// blocks are cached, so drawing the same label every frame costs a lookup. Main thread only.
class Font {
  public:
    // Throws FontError naming the files when none of them opens.
    static std::shared_ptr<Font> Load(const std::vector<std::filesystem::path>& files);
    // The game's text font: the files in the KIVO_FONTS environment variable (paths separated
    // by ':') or set by SetDefaultFiles, else DejaVu Sans with a CJK fallback found in the usual
    // font folders. When none is found it logs one error and draws nothing.
    static std::shared_ptr<Font> Default();
    // Replaces the default chain (for instance from a setting); takes effect at once. An empty
    // list goes back to the environment variable and the search.
    static void SetDefaultFiles(std::vector<std::filesystem::path> files);
    // The default chain this machine offers, without opening anything.
    [[nodiscard]] static std::vector<std::filesystem::path> FindDefaultFiles();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    [[nodiscard]] const std::vector<std::filesystem::path>& Files() const;
    [[nodiscard]] bool IsEmpty() const;
    // Index in Files() of the file that draws `codepoint`; -1 when none has it.
    [[nodiscard]] int FaceFor(char32_t codepoint) const;

    // Lines after wrapping at `wrapWidth` pixels (0 or less: only at line breaks). Words break
    // at spaces; Chinese, Japanese and Korean characters may break anywhere; a word wider
    // than the width breaks between characters.
    [[nodiscard]] std::vector<std::string> WrapLines(std::string_view text, float fontSize,
                                                     float wrapWidth);
    // Size in pixels of the laid-out text.
    [[nodiscard]] Vector2 Measure(std::string_view text, float fontSize, float wrapWidth = 0.0f,
                                  float lineSpacing = 1.0f);
    // Width of one line without wrapping.
    [[nodiscard]] float LineWidth(std::string_view line, float fontSize);
    // Line height in pixels at this size (before line spacing).
    [[nodiscard]] float LineHeight(float fontSize);

    [[nodiscard]] TextBlock Render(std::string_view text, float fontSize, float wrapWidth = 0.0f,
                                   HorizontalAlign align = HorizontalAlign::Left,
                                   float lineSpacing = 1.0f);

  private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
