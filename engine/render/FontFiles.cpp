/*
 * Builds an ordered list of font paths for this machine from environment variables and fixed
 * folder and file names. A non-empty KIVO_FONTS is split and returned as it stands, with no check
 * that the files exist. Otherwise three groups of names are looked up in turn, and each group adds
 * at most one path. Every lookup rebuilds the folder list and walks the directories again, so
 * nothing is remembered between calls.
 */
#include "engine/render/FontFiles.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {

std::vector<std::filesystem::path> FontSearchFolders() {
    std::vector<std::filesystem::path> folders;
    // An empty variable counts as unset; joined as it is, it would give the relative folder
    // "fonts" under the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        folders.emplace_back(std::filesystem::path(xdg) / "fonts");
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        folders.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
        folders.emplace_back(std::filesystem::path(home) / ".fonts");
    }
    if (const char* dirs = std::getenv("XDG_DATA_DIRS"); dirs != nullptr && *dirs != '\0') {
        for (const std::filesystem::path& dir : SplitFontPathList(dirs)) {
            folders.emplace_back(dir / "fonts");
        }
    }
    for (const char* standard : {"/usr/local/share/fonts", "/usr/share/fonts", "/system/fonts"}) {
        folders.emplace_back(standard);
    }
    return folders;
}

std::optional<std::filesystem::path> FindFontFile(std::string_view fileName) {
    std::error_code error;
    for (const std::filesystem::path& folder : FontSearchFolders()) {
        if (!std::filesystem::is_directory(folder, error)) {
            continue;
        }
        std::filesystem::recursive_directory_iterator it(
            folder, std::filesystem::directory_options::skip_permission_denied, error);
        // The error_code overloads report a failed open or step in `error` instead of throwing,
        // and it is tested before `it` is used again.
        for (; !error && it != std::filesystem::recursive_directory_iterator();
             it.increment(error)) {
            // The whole name must match, case included. Directory order is unspecified, so if two
            // subfolders hold the same name, either may be returned.
            if (it->path().filename() == fileName && it->is_regular_file(error)) {
                return it->path();
            }
        }
        // An unreadable folder ends its own search, not the others'.
        error.clear();
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> SplitFontPathList(std::string_view list) {
    std::vector<std::filesystem::path> files;
    while (!list.empty()) {
        std::size_t colon = list.find(':');
        std::string_view part = list.substr(0, colon);
        if (!part.empty()) {
            files.emplace_back(std::string(part));
        }
        // With no colon left the rest becomes empty and the loop ends. "a::b" is cut into "a", ""
        // and "b", and the empty part is dropped.
        list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    }
    return files;
}

std::vector<std::filesystem::path> FindSystemFontFiles() {
    if (const char* list = std::getenv("KIVO_FONTS"); list != nullptr && *list != '\0') {
        return SplitFontPathList(list);
    }
    std::vector<std::filesystem::path> files;
    // Latin and Vietnamese first, then one CJK face; the later names are alternatives for
    // systems without the first choice.
    for (std::string_view name :
         {"DejaVuSans.ttf", "NotoSans-Regular.ttf", "LiberationSans-Regular.ttf"}) {
        if (auto found = FindFontFile(name)) {
            files.push_back(*found);
            break;
        }
    }
    for (std::string_view name : {"wqy-microhei.ttc", "wqy-zenhei.ttc", "NotoSansCJK-Regular.ttc",
                                  "DroidSansFallbackFull.ttf", "DroidSansFallback.ttf"}) {
        if (auto found = FindFontFile(name)) {
            files.push_back(*found);
            break;
        }
    }
    // Emoji in a beat's name: outline faces only, since every glyph is drawn as a mask and
    // tinted (a colour-bitmap emoji face would come out as a flat silhouette).
    for (std::string_view name : {"Symbola_hint.ttf", "Symbola.ttf", "NotoEmoji-Regular.ttf"}) {
        if (auto found = FindFontFile(name)) {
            files.push_back(*found);
            break;
        }
    }
    return files;
}

}  // namespace engine
