// Broken theme files must be refused with a message that names the file and the field.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "content/synth/ThemeSpecLoader.h"

namespace content::synth {
namespace {

// A small valid theme; each case below breaks one thing in it.
const std::string Valid = R"({
  "name": "Tiny", "mode": "normal", "index": 0, "bpm": 120, "bars": 2,
  "key": "C", "scale": "major", "progression": [1, 4],
  "slots": [{"x": 1}], "visuals": {"light": "blue"},
  "sounds": [
    {"id": 0, "family": "beats", "instrument": "kit", "pattern": "k...s...k.k.s..."},
    {"id": 1, "family": "melodies", "instrument": "pad", "pattern": "x---------------",
     "voicing": [0, 1, 2], "variations": [{"pattern": "x-------x-------"}]}
  ]
})";

// Only the first match is swapped, so each search text must first occur at the place meant. A text
// that is not found is reported by name, and then replace throws std::out_of_range because npos
// lies past the end, which ends the test before an unbroken theme is parsed.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

TEST(ThemeSpecLoader, ReadsTheSongAndLeavesOtherSectionsAlone) {
    const ThemeSoundSpec spec = ParseThemeSoundSpec(Valid, "Tiny.json");
    EXPECT_EQ(spec.name, "Tiny");
    // Two bars of four beats at 120 bpm last 8 * 0.5 = 4 seconds, which is 192000 frames at 48000
    // a second.
    EXPECT_EQ(spec.LoopFrames(), 192000);
    EXPECT_EQ(spec.scaleSteps, (std::vector<int>{0, 2, 4, 5, 7, 9, 11}));
    ASSERT_EQ(spec.sounds.size(), 2u);
    EXPECT_EQ(spec.sounds[1].variations.size(), 1u);
    EXPECT_EQ(spec.sounds[1].variations[0].pattern, "x-------x-------");
}

TEST(ThemeSpecLoader, BrokenFilesNameTheFileAndTheField) {
    struct Case {
        std::string from, to, field, problem;
    };
    // Each row makes one edit to Valid, then gives the field path and a fragment of the complaint.
    // At 110 bpm a beat would last 48000 * 60 / 110 = 26181.8 samples, so the tempo is refused. A
    // bar has 16 steps: a 12-step pattern is no whole bar, and 16 + 32 = 48 steps make three bars,
    // which do not divide the two-bar loop. Steps and list positions count from zero, so the 'z'
    // is step 12.
    const std::vector<Case> cases{
        {"\"name\": \"Tiny\", ", "", "name", "missing"},
        {"\"normal\"", "\"arcade\"", "mode", "not normal or dj"},
        {"\"bpm\": 120", "\"bpm\": 110", "bpm", "whole number of samples"},
        {"\"key\": \"C\"", "\"key\": \"H\"", "key", "not a key"},
        {"\"major\"", "\"blues\"", "scale", "not one of"},
        {"[1, 4]", "[1, 4, 5]", "progression", "evenly"},
        {"\"bars\": 2", "\"bars\": 2, \"swing\": 70", "swing", "outside 50..62"},
        {"[1, 4]", "[1, 9]", "progression[1]", "outside 1..7"},
        {"\"id\": 1", "\"id\": 2", "sounds[1].id", "expected 1"},
        {"\"beats\"", "\"drums\"", "sounds[0].family", "not one of"},
        {"\"kit\"", "\"theremin\"", "sounds[0].instrument", "not a known instrument"},
        {"k...s...k.k.s...", "k...s...k.k.", "sounds[0].pattern", "whole number of bars"},
        {"k...s...k.k.s...", "k...s...k.k.z...", "sounds[0].pattern", "step 12 'z'"},
        {"k...s...k.k.s...", "k...s...k.k.s..." + std::string(32, '.'), "sounds[0].pattern",
         "does not divide"},
        {"\"voicing\"", "\"gainDb\": 20, \"voicing\"", "sounds[1].gainDb", "outside"},
        {"\"voicing\"", "\"vowel\": \"uh\", \"voicing\"", "sounds[1].vowel", "one of aah"},
        {"x-------x-------", "x--", "sounds[1].variations[0].pattern", "whole number of bars"},
        {"\"voicing\"", "\"periodBars\": 3, \"voicing\"", "sounds[1].periodBars", "drifts"},
        {"\"voicing\"", "\"periodBars\": 4, \"halfClip\": true, \"voicing\"", "sounds[1].halfClip",
         "exclude"},
        {"\"sounds\": [", "\"sounds\": [,", "(file)", "not valid JSON"},
    };
    for (const Case& c : cases) {
        const std::string broken = Replace(Valid, c.from, c.to);
        try {
            (void)ParseThemeSoundSpec(broken, "Tiny.json");
            ADD_FAILURE() << "accepted a file with a broken " << c.field;
        } catch (const ThemeDataError& error) {
            const std::string message = error.what();
            // Searching backwards from position 0 can match only at the start, so this demands the
            // exact prefix, such as "Tiny.json: bpm: ". The problem text may stand anywhere after
            // it.
            EXPECT_EQ(message.rfind("Tiny.json: " + c.field + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.problem), std::string::npos) << message;
        }
    }
}

TEST(ThemeSpecLoader, FilesOnDiskReportTheirNameWhenUnreadableOrBroken) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("kivo_synth_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The inner catch checks the text and throws again, because EXPECT_THROW must still see the
    // exception leave the block.
    EXPECT_THROW(
        {
            try {
                (void)LoadThemeSoundSpecFile(dir / "Missing.json");
            } catch (const ThemeDataError& error) {
                EXPECT_STREQ(error.what(), "Missing.json: (file): cannot be opened");
                throw;
            }
        },
        ThemeDataError);
    const auto broken = dir / "Broken.json";
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
    // closed before the loader opens the file.
    std::ofstream(broken) << Replace(Valid, "\"bars\": 2", "\"bars\": \"two\"");
    try {
        (void)LoadThemeSoundSpecFile(broken);
        ADD_FAILURE() << "accepted a broken file";
    } catch (const ThemeDataError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Broken.json: bars: ", 0), 0u) << error.what();
    }
    // Reading never rewrites the file it refused.
    EXPECT_TRUE(std::filesystem::exists(broken));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace content::synth
