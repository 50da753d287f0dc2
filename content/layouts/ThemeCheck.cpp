// kivo_theme_check FILE...: reads each theme data file with the game's own readers (sounds,
// stage, palette) and prints "<file>: <field>: <problem>" for each one that the game could not
// use. Exit status 1 when any file is bad. Run by the build over content/themes/*.json.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "content/layouts/ThemeFile.h"
#include "content/synth/ThemeSpecLoader.h"

int main(int argc, char** argv) {
    int bad = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        const std::string name = path.filename().string();
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        try {
            if (!in) {
                throw content::synth::ThemeDataError(name + ": (file): cannot be read");
            }
            const content::layouts::ThemeFile file =
                content::layouts::ParseThemeFile(text.str(), name);
            if (file.sound.name != path.stem().string()) {
                throw content::synth::ThemeDataError(name + ": name: '" + file.sound.name +
                                                     "' must be the file's name ('" +
                                                     path.stem().string() + "')");
            }
        } catch (const content::synth::ThemeDataError& error) {
            std::cerr << path.string() << ": error: " << error.what() << "\n";
            ++bad;
        }
    }
    if (bad > 0) {
        std::cerr << "kivo_theme_check: " << bad << " of " << argc - 1
                  << " theme files cannot be used; see docs/adding-a-theme.md\n";
        return 1;
    }
    return 0;
}
