// The soak's checks must fail on the faults they are there to catch, or a passing soak means
// nothing: each case plants one fault in an otherwise sound data folder.
#include "app/MonkeyRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Debug.h"
#include "tests/support/TestEngine.h"

namespace {

void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string Record(int id) {
    return "{\"playerId\": " + std::to_string(id) +
           ", \"playerName\": \"b\", \"IdTheme\": 0, \"TotalTime\": \"00:00:30\"}";
}

class MonkeyVerifyTest : public kivo::test::EngineTest {
  protected:
    // A sound folder: preferences, two beats with their WAV files.
    void SetUp() override {
        Write(DataDir() / "prefs.json", "{\"IdOfNameSong\": 2}");
        Write(DataDir() / "playerData.json", "[" + Record(0) + ", " + Record(1) + "]");
        Write(DataDir() / "GameAudio.wav_0", std::string(100, 'w'));
        Write(DataDir() / "GameAudio.wav_1", std::string(100, 'w'));
    }

    // The problems found apart from the ad count, which needs a live ad controller.
    std::vector<std::string> Problems(const app::MonkeyRunner& monkey) const {
        std::vector<std::string> found = monkey.Verify(DataDir());
        std::erase_if(found, [](const std::string& problem) {
            return problem.find("ad controller") != std::string::npos;
        });
        return found;
    }
};

TEST_F(MonkeyVerifyTest, EachPlantedFaultIsReportedAndASoundFolderPasses) {
    engine::Debug::SetStandardErrorEnabled(false);
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> plant;
        const char* expected;  // part of the one problem reported; empty: none
    };
    const Case cases[] = {
        {"sound folder", [](const auto&) {}, ""},
        {"duplicate id",
         [](const auto& dir) {
             Write(dir / "playerData.json", "[" + Record(0) + ", " + Record(0) + "]");
         },
         "beat id 0 is in the catalogue twice"},
        {"missing WAV", [](const auto& dir) { std::filesystem::remove(dir / "GameAudio.wav_1"); },
         "beat 1 has no WAV file"},
        {"catalogue unreadable", [](const auto& dir) { Write(dir / "playerData.json", "[{"); },
         "the catalogue does not load"},
        {"preferences unreadable",
         [](const auto& dir) { Write(dir / "prefs.json", "{\"a\": [1]}"); },
         "the preferences file does not load"},
        {"store kept aside",
         [](const auto& dir) { Write(dir / "prefs.json.corrupt-20261225T080000Z", "x"); },
         "kept aside: prefs.json.corrupt-20261225T080000Z"},
        {"unexpected error",
         [](const auto&) { engine::Debug::LogError("Failed to save data: disk full"); },
         "logged: Failed to save data: disk full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(DataDir())) {
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
                std::filesystem::remove(entry.path());
            }
        }
        const app::MonkeyRunner monkey(7, 60.0, {});
        c.plant(DataDir());
        // The game's own error-level notes are not faults.
        engine::Debug::LogError("===HIDE MREC");
        const std::vector<std::string> problems = Problems(monkey);
        if (std::string(c.expected).empty()) {
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems.back());
            EXPECT_NE(problems.front().find(c.expected), std::string::npos) << problems.front();
        }
    }
    engine::Debug::SetStandardErrorEnabled(true);
}

}  // namespace
