/*
 * Takes the stage options out of the command line and turns them into the first scene.
 * ExtractDevOptions must run before the main parser, which would otherwise meet arguments that are
 * not its own; ChooseFirstScene then works from the values it stored.
 */
#include "app/DevOptions.h"

#include <charconv>
#include <ostream>
#include <string_view>

#include "content/layouts/GameScene.h"
#include "content/layouts/ThemeStages.h"

namespace kivo::app {
namespace {

// "--name value" or "--name=value"; advances `i` past what it used.
std::optional<std::string> ValueOf(std::string_view name, int argc, char** argv, int& i,
                                   bool& missing) {
    // An empty result means either "another argument" or "the name without a value"; only
    // `missing` tells them apart.
    const std::string_view arg = argv[i];
    if (arg == name) {
        if (i + 1 >= argc) {
            missing = true;
            return std::nullopt;
        }
        ++i;
        return std::string(argv[i]);
    }
    // The '=' must follow the name directly, so "--themes=1" does not match "--theme".
    if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
        return std::string(arg.substr(name.size() + 1));
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> ExtractDevOptions(int& argc, char** argv, DevOptions& options,
                                     std::ostream& err) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        bool missing = false;
        // ValueOf may move `i` on to the value, so the name's place is kept for the message.
        const int at = i;
        if (auto theme = ValueOf("--theme", argc, argv, i, missing)) {
            int value = -1;
            const auto [end, ec] =
                std::from_chars(theme->data(), theme->data() + theme->size(), value);
            // The whole text must be a number: "3x" stops early and is refused, as are an empty
            // value and "-1".
            if (ec != std::errc() || end != theme->data() + theme->size() || value < 0) {
                err << "kivobeats: --theme: '" << *theme << "' is not a theme index\n";
                return 2;
            }
            options.theme = value;
            continue;
        }
        if (auto mode = ValueOf("--mode", argc, argv, i, missing)) {
            if (*mode != "normal" && *mode != "dj") {
                err << "kivobeats: --mode: '" << *mode << "' is not normal or dj\n";
                return 2;
            }
            options.mode = *mode;
            continue;
        }
        if (missing) {
            err << "kivobeats: " << argv[at] << " needs a value\n";
            return 2;
        }
        // `kept` never passes `i`, so no unread argument is overwritten.
        argv[kept++] = argv[i];
    }
    argc = kept;
    // The upper limit depends on the mode, which may come after the theme, as in "--theme 3 --mode
    // dj", so it is checked after the loop.
    const bool dj = options.mode.value_or("normal") == "dj";
    const int count = dj ? content::layouts::DjThemeCount : content::layouts::NormalThemeCount;
    if (options.theme && *options.theme >= count) {
        err << "kivobeats: --theme: " << *options.theme << " is past the last "
            << (dj ? "DJ" : "normal") << " theme (" << count - 1 << ")\n";
        return 2;
    }
    return std::nullopt;
}

std::string ChooseFirstScene(const DevOptions& options, std::string otherwise) {
    if (!options.theme && !options.mode) {
        return otherwise;
    }
    std::optional<content::layouts::StartStage> start;
    if (options.theme) {
        start = content::layouts::StartStage{options.mode.value_or("normal") == "dj"
                                                 ? content::synth::ThemeMode::Dj
                                                 : content::synth::ThemeMode::Normal,
                                             *options.theme};
    }
    content::layouts::RegisterGameScene(start);
    return content::layouts::GameSceneName;
}

}  // namespace kivo::app
