#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "content/synth/ThemeSoundSpec.h"

namespace content::synth {

// A theme data file that cannot be used. The message names the file and the field, e.g.
// "rat.json: sounds[3].pattern: length 12 is not a whole number of bars (16 steps each)".
class ThemeDataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads the sound side of a theme data file (JSON). Fields this reader does not know (slots,
// visuals, flags) are left for their own readers. Throws ThemeDataError. Any thread.
ThemeSoundSpec ParseThemeSoundSpec(std::string_view jsonText, const std::string& sourceName);
ThemeSoundSpec LoadThemeSoundSpecFile(const std::filesystem::path& path);

}  // namespace content::synth
