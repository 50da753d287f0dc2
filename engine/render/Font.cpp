/*
 * Turns UTF-8 text into wrapped, measured and drawn blocks with SDL_ttf, taking each character
 * from the first font file that has it. The public calls round the size to whole pixels, trim the
 * open faces and pass on to Impl, which wraps text into lines, splits lines into runs of one face,
 * lays them out and blends them into one image. Open faces, coverage answers and finished blocks
 * are remembered in Impl, and the default font in a static slot. None of this is locked, so calls
 * must not overlap, not even const ones such as FaceFor.
 */
#include "engine/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <unordered_map>

#include "engine/platform/Debug.h"
#include "engine/render/FontFiles.h"
#include "engine/render/Utf8.h"

namespace engine {

namespace {

// Characters of scripts written without spaces: a line may break before or after any of them.
bool IsIdeographic(char32_t cp) {
    // The first range also takes in kana and the ideographic space 0x3000, so WrapParagraph has to
    // ask IsSpace first.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x3FFFF);
}

// The no-break space 0xA0 is not listed, so the words around it stay one token and are not parted
// at it.
bool IsSpace(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000;
}

// Characters that shape an emoji sequence but draw nothing of their own (zero-width joiner and
// spaces, the emoji and text presentation selectors, tag characters): with no face drawing
// them they would show as missing-glyph boxes, so they are left out.
bool IsInvisibleFormat(char32_t cp) {
    // These are dropped in Runs, when text is measured or drawn; the strings that WrapLines
    // returns still hold them.
    return (cp >= 0x200B && cp <= 0x200D) || cp == 0x2060 || (cp >= 0xFE00 && cp <= 0xFE0F) ||
           (cp >= 0xE0020 && cp <= 0xE007F) || cp == 0xFEFF;
}

// Rounds to the nearest pixel but never below 1: 15.5 gives 16 and 0.2 gives 1. Faces and cached
// blocks are keyed by this number, so 15.6 and 16.2 share them.
int PixelSize(float fontSize) {
    return std::max(1, static_cast<int>(std::lround(fontSize)));
}

// Holds no value while the system search decides the files. As a function-local static it is built
// on first use, whatever the start-up order.
std::optional<std::vector<std::filesystem::path>>& DefaultFilesOverride() {
    static std::optional<std::vector<std::filesystem::path>> files;
    return files;
}

// Null until Default first needs a font, and again after SetDefaultFiles.
std::shared_ptr<Font>& DefaultFontSlot() {
    static std::shared_ptr<Font> font;
    return font;
}

}  // namespace

// With no files this is a font that draws nothing. FaceFor and RenderBlock test for that
// themselves; Width and LayOut rely on the caller, because DrawingFace would answer 0 and index an
// empty face list.
struct Font::Impl {
    // The order is the priority, and a position in it is the face number used everywhere below. It
    // must not change once characters have been looked up.
    std::vector<std::filesystem::path> files;
    // Opened faces per pixel size, in the order of `files` (null when a file failed to open at
    // that size, which only happens if it changed on disk).
    std::map<int, std::vector<TTF_Font*>> faces;
    // Has the same keys as `faces`; the value is the useCounter stamp of the last FacesAt for that
    // size.
    std::map<int, std::uint64_t> faceLastUse;
    std::uint64_t useCounter = 0;
    // Animated text sizes would otherwise open a face per size for good.
    static constexpr std::size_t MaxOpenSizes = 16;
    static constexpr int CoverageSize = 16;
    // Also remembers -1 for characters no file has, so they are not searched for again.
    std::unordered_map<char32_t, int> faceForCodepoint;
    bool ttfStarted = false;

    // The key is stored here as well as in cacheIndex, so that dropping the last entry of the list
    // can find its index entry.
    struct CacheEntry {
        std::string key;
        TextBlock block;
    };
    // Most recently used first, bounded by pixel memory: labels change rarely, but a size
    // animation makes a new block every frame.
    static constexpr std::size_t CacheBytes = 32u << 20;
    std::size_t cacheBytes = 0;
    std::list<CacheEntry> cache;
    // Relies on list iterators staying valid while other entries are added, moved or removed.
    std::unordered_map<std::string, std::list<CacheEntry>::iterator> cacheIndex;

    // Faces must be closed before TTF_Quit shuts the library down. The flag keeps the calls
    // paired: the empty fallback font never started SDL_ttf and must not stop it.
    ~Impl() {
        for (auto& [size, list] : faces) {
            CloseAll(list);
        }
        if (ttfStarted) {
            TTF_Quit();
        }
    }

    static void CloseAll(std::vector<TTF_Font*>& list) {
        for (TTF_Font* face : list) {
            if (face != nullptr) {
                TTF_CloseFont(face);
            }
        }
        list.clear();
    }

    // Closes the least recently used sizes beyond the bound. Called only at the start of a
    // public call, while no face list is borrowed.
    void TrimFaces(int keepPixels) {
        // The sizes opened during a call are added after this trim, so the bound can be passed
        // until the next call.
        while (faces.size() > MaxOpenSizes) {
            int oldest = -1;
            std::uint64_t oldestUse = UINT64_MAX;
            // Spares the size about to be used and the coverage size. With 20 last used at stamp 5
            // and 24 at stamp 3, 24 is closed first.
            for (const auto& [size, lastUse] : faceLastUse) {
                if (size != keepPixels && size != CoverageSize && lastUse < oldestUse) {
                    oldest = size;
                    oldestUse = lastUse;
                }
            }
            // Sizes are at least 1, so -1 can stand for no candidate; returning then keeps the
            // loop from running forever.
            if (oldest < 0) {
                return;
            }
            CloseAll(faces[oldest]);
            faces.erase(oldest);
            faceLastUse.erase(oldest);
        }
    }

    // Opens a size on first use. The returned reference stays good when another size is opened,
    // since std::map does not move its elements; LayOut depends on this when a lookup opens
    // CoverageSize. Only TrimFaces takes lists away.
    const std::vector<TTF_Font*>& FacesAt(int pixels) {
        faceLastUse[pixels] = ++useCounter;
        auto it = faces.find(pixels);
        if (it != faces.end()) {
            return it->second;
        }
        std::vector<TTF_Font*> list;
        for (const std::filesystem::path& file : files) {
            // A null is stored too, so that positions keep matching `files`.
            list.push_back(TTF_OpenFont(file.string().c_str(), pixels));
        }
        return faces.emplace(pixels, std::move(list)).first->second;
    }

    // Returns the position of the first file with the glyph, or -1 when none has it.
    int FaceFor(char32_t cp) {
        if (files.empty()) {
            return -1;
        }
        auto it = faceForCodepoint.find(cp);
        if (it != faceForCodepoint.end()) {
            return it->second;
        }
        // Glyph coverage does not depend on the size; ask at one fixed size.
        const std::vector<TTF_Font*>& list = FacesAt(CoverageSize);
        int found = -1;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] != nullptr && TTF_GlyphIsProvided32(list[i], cp) != 0) {
                found = static_cast<int>(i);
                break;
            }
        }
        faceForCodepoint.emplace(cp, found);
        return found;
    }

    // Face used to draw a character: its own, or the first face's missing-glyph box.
    int DrawingFace(char32_t cp) {
        int face = FaceFor(cp);
        return face >= 0 ? face : 0;
    }

    // A stretch of text drawn with one face. `face` comes from DrawingFace, so it is never -1.
    struct Run {
        int face;
        std::string text;
    };

    // Splits a line wherever the face changes. If face 0 has the Latin letters and face 1 the
    // ideographs, two letters, a space and two ideographs give two runs: the letters with the
    // space, then the ideographs.
    std::vector<Run> Runs(const char32_t* begin, const char32_t* end) {
        std::vector<Run> runs;
        for (const char32_t* p = begin; p != end; ++p) {
            if (IsInvisibleFormat(*p)) {
                continue;
            }
            // Combining marks and spaces stay with the run they follow.
            int face = runs.empty() || (!IsSpace(*p) && !(*p >= 0x300 && *p <= 0x36F))
                           ? DrawingFace(*p)
                           : runs.back().face;
            if (runs.empty() || runs.back().face != face) {
                runs.push_back({face, {}});
            }
            AppendUtf8(runs.back().text, *p);
        }
        return runs;
    }

    int RunWidth(const Run& run, int pixels) {
        TTF_Font* face = FacesAt(pixels)[static_cast<std::size_t>(run.face)];
        int w = 0;
        int h = 0;
        // A face that did not open or a failed measurement counts as width 0; RenderBlock relies
        // on this when it skips a null face.
        if (face == nullptr || TTF_SizeUTF8(face, run.text.c_str(), &w, &h) != 0) {
            return 0;
        }
        return w;
    }

    // Adds up whole runs just as LayOut does, so a line that fitted while wrapping has the same
    // width when drawn.
    int Width(const char32_t* begin, const char32_t* end, int pixels) {
        int width = 0;
        for (const Run& run : Runs(begin, end)) {
            width += RunWidth(run, pixels);
        }
        return width;
    }

    // Uses the first face that opened, not the tallest one in a text, so it can be less than the
    // step LayOut picks for mixed scripts.
    int LineHeight(int pixels) {
        const std::vector<TTF_Font*>& list = FacesAt(pixels);
        for (TTF_Font* face : list) {
            if (face != nullptr) {
                return TTF_FontLineSkip(face);
            }
        }
        return pixels;
    }

    std::vector<std::string> Wrap(std::string_view text, int pixels, float wrapWidth) {
        std::vector<std::string> lines;
        std::vector<char32_t> all = DecodeUtf8(text);
        std::size_t start = 0;
        // The comparison includes the end so that a final newline gives an empty last line: "a\n"
        // gives "a" and "", and an empty text gives one empty line.
        while (start <= all.size()) {
            std::size_t stop = start;
            while (stop < all.size() && all[stop] != '\n') {
                ++stop;
            }
            WrapParagraph(all.data() + start, all.data() + stop, pixels, wrapWidth, lines);
            start = stop + 1;
        }
        return lines;
    }

    // Fills each line with as many tokens as fit. At 10 pixels a character and a width of 50, "aaa
    // bbb" takes "aaa" (30) and the space (40); "bbb" would reach 70, so "aaa" is stored and "bbb"
    // starts the next line.
    void WrapParagraph(const char32_t* begin, const char32_t* end, int pixels, float wrapWidth,
                       std::vector<std::string>& lines) {
        if (wrapWidth <= 0.0f || begin == end) {
            lines.push_back(EncodeUtf8(begin, end));
            return;
        }
        // Tokens: a run of spaces, a word, or one ideograph.
        const char32_t* lineStart = begin;
        const char32_t* lineEnd = begin;  // end of the last token that fits
        const char32_t* p = begin;
        // Trailing spaces are cut off here, so they do not shift centred or right-aligned lines.
        auto flush = [&](const char32_t* from, const char32_t* to) {
            while (to > from && IsSpace(*(to - 1))) {
                --to;
            }
            lines.push_back(EncodeUtf8(from, to));
        };
        while (p != end) {
            const char32_t* tokenEnd = p + 1;
            if (IsSpace(*p)) {
                while (tokenEnd != end && IsSpace(*tokenEnd)) {
                    ++tokenEnd;
                }
            } else if (!IsIdeographic(*p)) {
                while (tokenEnd != end && !IsSpace(*tokenEnd) && !IsIdeographic(*tokenEnd)) {
                    ++tokenEnd;
                }
            }
            // Measured from the start of the line instead of adding token widths, because kerning
            // inside a run can make the sum differ.
            bool fits = static_cast<float>(Width(lineStart, tokenEnd, pixels)) <= wrapWidth;
            // Spaces are accepted even past the edge; if the line ends there, flush removes them.
            if (fits || IsSpace(*p)) {
                lineEnd = tokenEnd;
                p = tokenEnd;
                continue;
            }
            // With only spaces before the word, a break would give a blank line, so the word is
            // cut instead and those spaces are dropped.
            bool lineHasText = false;
            for (const char32_t* q = lineStart; q != lineEnd; ++q) {
                lineHasText = lineHasText || !IsSpace(*q);
            }
            if (lineHasText) {
                flush(lineStart, lineEnd);
                // `p` stays where it is: the same word is tried again on an empty line, where it
                // fits or gets cut.
                lineStart = p;
                lineEnd = p;
                continue;
            }
            // A word wider than the line on its own: take as many characters as fit (at least
            // one, so the loop always advances).
            const char32_t* cut = p + 1;
            // At 10 pixels a character and a width of 35, "abcdefgh" is cut after "abc" (30, while
            // 40 is too wide), then after "def"; "gh" fits and is left for the end.
            while (cut != tokenEnd && static_cast<float>(Width(p, cut + 1, pixels)) <= wrapWidth) {
                ++cut;
            }
            flush(p, cut);
            lineStart = cut;
            lineEnd = cut;
            p = cut;
        }
        if (lineStart != end || lines.empty()) {
            // Skip a line of only trailing spaces.
            bool hasText = false;
            for (const char32_t* q = lineStart; q != end; ++q) {
                hasText = hasText || !IsSpace(*q);
            }
            // A paragraph of nothing but spaces still gives one empty line, so its height is kept.
            if (hasText || lineStart == begin) {
                flush(lineStart, end);
            }
        }
    }

    struct LaidLine {
        std::vector<Run> runs;
        int width = 0;
    };
    struct Layout {
        std::vector<LaidLine> lines;
        // Pixels from the baseline to the top of the tallest face used.
        int ascent = 0;
        // Zero or negative, as SDL_ttf gives depth below the baseline, hence the min and the
        // subtractions in LayOut.
        int descent = 0;
        // Distance from one baseline to the next.
        int step = 0;
        int width = 0;
        int height = 0;
    };

    // Shared by Measure and RenderBlock, so a measured size is the size that gets drawn.
    Layout LayOut(std::string_view text, int pixels, float wrapWidth, float lineSpacing) {
        Layout layout;
        std::vector<std::string> lines = Wrap(text, pixels, wrapWidth);
        const std::vector<TTF_Font*>& list = FacesAt(pixels);
        std::vector<LaidLine>& laid = layout.lines;
        int ascent = 0;
        int descent = 0;
        int lineSkip = 0;
        for (const std::string& line : lines) {
            std::vector<char32_t> cps = DecodeUtf8(line);
            LaidLine l;
            l.runs = Runs(cps.data(), cps.data() + cps.size());
            for (const Run& run : l.runs) {
                l.width += RunWidth(run, pixels);
                TTF_Font* face = list[static_cast<std::size_t>(run.face)];
                if (face != nullptr) {
                    // Lines are as tall as the tallest face they use, so mixed scripts align
                    // on one baseline without clipping.
                    ascent = std::max(ascent, TTF_FontAscent(face));
                    descent = std::min(descent, TTF_FontDescent(face));
                    lineSkip = std::max(lineSkip, TTF_FontLineSkip(face));
                }
            }
            laid.push_back(std::move(l));
        }
        // Keeps lines from overlapping at a spacing of 1 when one face gives the ascent and
        // another the descent.
        lineSkip = std::max(lineSkip, ascent - descent);
        // The step stays at least 1, so a zero or negative spacing still moves down the block.
        int step =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(lineSkip) * lineSpacing)));
        int width = 0;
        for (const LaidLine& l : laid) {
            width = std::max(width, l.width);
        }
        int lineCount = static_cast<int>(laid.size());
        layout.ascent = ascent;
        layout.descent = descent;
        layout.step = step;
        layout.width = width;
        // The last line adds its full height, not a step. With ascent 15, descent -4 and a line
        // skip of 18, the skip becomes 19; spacing 1.5 gives a step of 29, and three lines are 2 *
        // 29 + 19 = 77 high.
        layout.height = lineCount > 0 ? step * (lineCount - 1) + (ascent - descent) : 0;
        return layout;
    }

    TextBlock RenderBlock(std::string_view text, int pixels, float wrapWidth, HorizontalAlign align,
                          float lineSpacing) {
        TextBlock block;
        if (files.empty()) {
            return block;
        }
        Layout layout = LayOut(text, pixels, wrapWidth, lineSpacing);
        const std::vector<TTF_Font*>& list = FacesAt(pixels);
        const std::vector<LaidLine>& laid = layout.lines;
        int width = layout.width;
        int height = layout.height;
        int step = layout.step;
        int ascent = layout.ascent;
        int lineCount = static_cast<int>(laid.size());
        block.width = width;
        block.height = height;
        block.lineCount = lineCount;
        // Text without visible width, such as bare newlines, keeps its size and line count but
        // gets no drawn texture.
        if (width <= 0 || height <= 0) {
            return block;
        }
        Image image(width, height);
        // The text is always drawn white, and so colour is no part of the cache key in Render.
        const SDL_Color white{255, 255, 255, 255};
        for (int index = 0; index < lineCount; ++index) {
            const LaidLine& l = laid[static_cast<std::size_t>(index)];
            // Lines are aligned within the widest line, not within wrapWidth. In a block 100 wide,
            // a line of 60 starts at 0, 20 or 40.
            int pen = align == HorizontalAlign::Left     ? 0
                      : align == HorizontalAlign::Center ? (width - l.width) / 2
                                                         : width - l.width;
            int baseline = index * step + ascent;
            for (const Run& run : l.runs) {
                TTF_Font* face = list[static_cast<std::size_t>(run.face)];
                int runWidth = RunWidth(run, pixels);
                if (face == nullptr) {
                    continue;
                }
                SDL_Surface* rendered = TTF_RenderUTF8_Blended(face, run.text.c_str(), white);
                if (rendered == nullptr) {
                    // The pen still moves past a run that failed to draw, so the runs after it
                    // stay where the layout put them.
                    pen += runWidth;
                    continue;
                }
                // RGBA32 means the bytes R, G, B, A in memory order on any machine, which the cast
                // to Rgba8 below depends on.
                SDL_Surface* surface =
                    SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(rendered);
                if (surface == nullptr) {
                    pen += runWidth;
                    continue;
                }
                // The top of the surface lies one face ascent above the baseline, so shorter faces
                // start lower and share the baseline with taller ones.
                int top = baseline - TTF_FontAscent(face);
                for (int y = 0; y < surface->h; ++y) {
                    int ty = top + y;
                    if (ty < 0 || ty >= height) {
                        continue;
                    }
                    // The pitch counts bytes and may include padding, so the row is found with a
                    // byte pointer before the cast.
                    const auto* src = reinterpret_cast<const Rgba8*>(
                        static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
                    Rgba8* dst = image.Row(ty);
                    for (int x = 0; x < surface->w; ++x) {
                        int tx = pen + x;
                        // Clips glyphs that reach past the measured width. Blending instead of
                        // copying keeps the pixels of a neighbouring line when a small spacing
                        // makes them overlap.
                        if (tx >= 0 && tx < width && src[x].a != 0) {
                            BlendOver(dst[tx], src[x]);
                        }
                    }
                }
                SDL_FreeSurface(surface);
                pen += runWidth;
            }
        }
        block.texture = Texture(std::move(image), "text");
        return block;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

// Defined here because unique_ptr can only delete Impl where its full type is known.
Font::~Font() = default;

// Keeps the files that open, in the given order, and throws FontError when none does.
std::shared_ptr<Font> Font::Load(const std::vector<std::filesystem::path>& files) {
    auto impl = std::make_unique<Impl>();
    // SDL_ttf counts its users, so every font starts and stops it once.
    if (TTF_Init() != 0) {
        throw FontError(std::string("Could not start SDL_ttf: ") + TTF_GetError());
    }
    // Set right after the start, so that the Impl destructor stops SDL_ttf again if a throw
    // follows.
    impl->ttfStarted = true;
    std::string failures;
    for (const std::filesystem::path& file : files) {
        // Opened only to see whether the file works; FacesAt opens it again at the sizes really
        // needed.
        TTF_Font* probe = TTF_OpenFont(file.string().c_str(), 16);
        if (probe == nullptr) {
            failures += "\n  " + file.string() + ": " + TTF_GetError();
            continue;
        }
        TTF_CloseFont(probe);
        impl->files.push_back(file);
    }
    if (impl->files.empty()) {
        throw FontError(files.empty() ? std::string("No font files given")
                                      : "None of the font files could be opened:" + failures);
    }
    if (!failures.empty()) {
        Debug::LogWarning("Some font files could not be opened and are skipped:" + failures);
    }
    return std::shared_ptr<Font>(new Font(std::move(impl)));
}

std::vector<std::filesystem::path> Font::FindDefaultFiles() {
    if (DefaultFilesOverride()) {
        return *DefaultFilesOverride();
    }
    return FindSystemFontFiles();
}

// An empty list goes back to the system search. Clearing the slot makes the next Default load
// again, while fonts already handed out live on through their shared_ptr.
void Font::SetDefaultFiles(std::vector<std::filesystem::path> files) {
    if (files.empty()) {
        DefaultFilesOverride().reset();
    } else {
        DefaultFilesOverride() = std::move(files);
    }
    DefaultFontSlot().reset();
}

// Never returns null, and throws no FontError: when loading fails, an empty font takes the slot,
// so the error is logged once and not at each call.
std::shared_ptr<Font> Font::Default() {
    std::shared_ptr<Font>& slot = DefaultFontSlot();
    if (slot) {
        return slot;
    }
    try {
        slot = Load(FindDefaultFiles());
    } catch (const FontError& error) {
        Debug::LogError(std::string("No usable font, text will not be drawn (install "
                                    "fonts-dejavu-core and fonts-wqy-microhei, or set "
                                    "KIVO_FONTS to font files separated by ':'): ") +
                        error.what());
        auto impl = std::make_unique<Impl>();
        slot = std::shared_ptr<Font>(new Font(std::move(impl)));
    }
    return slot;
}

const std::vector<std::filesystem::path>& Font::Files() const {
    return _impl->files;
}

bool Font::IsEmpty() const {
    return _impl->files.empty();
}

// Const only on the surface: the first question about a character may open faces and fills the
// memo in Impl.
int Font::FaceFor(char32_t codepoint) const {
    return _impl->FaceFor(codepoint);
}

std::vector<std::string> Font::WrapLines(std::string_view text, float fontSize, float wrapWidth) {
    if (IsEmpty()) {
        // Without a face nothing can be measured, so the text comes back whole, newlines included.
        return {std::string(text)};
    }
    // Must come before any face list is borrowed, since it may close faces.
    _impl->TrimFaces(PixelSize(fontSize));
    return _impl->Wrap(text, PixelSize(fontSize), wrapWidth);
}

float Font::LineWidth(std::string_view line, float fontSize) {
    if (IsEmpty()) {
        return 0.0f;
    }
    _impl->TrimFaces(PixelSize(fontSize));
    std::vector<char32_t> cps = DecodeUtf8(line);
    return static_cast<float>(
        _impl->Width(cps.data(), cps.data() + cps.size(), PixelSize(fontSize)));
}

float Font::LineHeight(float fontSize) {
    if (IsEmpty()) {
        return 0.0f;
    }
    _impl->TrimFaces(PixelSize(fontSize));
    return static_cast<float>(_impl->LineHeight(PixelSize(fontSize)));
}

Vector2 Font::Measure(std::string_view text, float fontSize, float wrapWidth, float lineSpacing) {
    if (IsEmpty() || text.empty()) {
        return {};
    }
    _impl->TrimFaces(PixelSize(fontSize));
    // Line widths are whole pixels, so cutting 100.7 to 100 changes no break. Render rounds the
    // same way, which keeps the two in agreement.
    float wrap = wrapWidth > 0.0f ? std::floor(wrapWidth) : 0.0f;
    Impl::Layout layout = _impl->LayOut(text, PixelSize(fontSize), wrap, lineSpacing);
    return {static_cast<float>(layout.width), static_cast<float>(layout.height)};
}

// Returns a remembered block when text and rounded settings match, otherwise draws one and stores
// it in front.
TextBlock Font::Render(std::string_view text, float fontSize, float wrapWidth,
                       HorizontalAlign align, float lineSpacing) {
    if (IsEmpty() || text.empty()) {
        return {};
    }
    int pixels = PixelSize(fontSize);
    int wrap = wrapWidth > 0.0f ? static_cast<int>(std::floor(wrapWidth)) : 0;
    std::string key(text);
    // Only numbers and commas follow the last separator, so text and settings cannot run into each
    // other. Spacing is kept in thousandths: 1.2 becomes 1200, and spacings that round alike share
    // a block.
    key += '\x1f';
    key += std::to_string(pixels) + ',' + std::to_string(wrap) + ',' +
           std::to_string(static_cast<int>(align)) + ',' +
           std::to_string(std::lround(lineSpacing * 1000.0f));
    auto it = _impl->cacheIndex.find(key);
    if (it != _impl->cacheIndex.end()) {
        // Moves the entry to the front without copying it, and the iterator in the index stays
        // valid.
        _impl->cache.splice(_impl->cache.begin(), _impl->cache, it->second);
        return it->second->block;
    }
    _impl->TrimFaces(pixels);
    TextBlock block =
        _impl->RenderBlock(text, pixels, static_cast<float>(wrap), align, lineSpacing);
    // Four bytes per pixel. A 1920 by 1080 block counts 8294400 bytes, so four of them fit within
    // CacheBytes and a fifth pushes out the oldest.
    auto bytes = [](const TextBlock& b) {
        return static_cast<std::size_t>(b.texture.Width()) * b.texture.Height() * 4;
    };
    _impl->cache.push_front({key, block});
    _impl->cacheIndex[key] = _impl->cache.begin();
    _impl->cacheBytes += bytes(block);
    // The newest block stays even when it alone is larger than the bound.
    while (_impl->cacheBytes > Impl::CacheBytes && _impl->cache.size() > 1) {
        // Size and key are read from the last entry, so it can be removed only after both uses.
        _impl->cacheBytes -= bytes(_impl->cache.back().block);
        _impl->cacheIndex.erase(_impl->cache.back().key);
        _impl->cache.pop_back();
    }
    return block;
}

}  // namespace engine
