/*
 * Pins down how the player catalogue is written to and read from playerData.json, and what happens
 * when that file is missing, malformed or cannot be written. The time-span tests call the text
 * conversion directly, while the fixture tests work on a real file in a temporary folder. Many
 * steps use a throwaway DataJson and check with another one, so records pass between them through
 * the file alone. The data folder and the injected file faults are shared state, so the fixture
 * sets the folder before a test and clears both afterwards.
 */
#include "game/recording/DataJson.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "tests/support/TempDir.h"

namespace {

using engine::LogLevel;
using namespace std::chrono_literals;
using TimeSpan = PlayerData::TimeSpan;

// A catalogue in a fresh data folder of its own.
class DataJsonTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::DataFolder::Set(_dir.Path()); }
    void TearDown() override {
        // A failed ASSERT leaves a test before its own ResetFaults, but TearDown still runs, so a
        // fault armed there cannot reach the next test.
        engine::FileSystem::ResetFaults();
        engine::DataFolder::Reset();
    }

    [[nodiscard]] std::filesystem::path File() const { return _dir.Path() / "playerData.json"; }
    [[nodiscard]] std::string FileText() const {
        auto text = engine::FileSystem::ReadAll(File());
        return text ? text.Value() : std::string("<missing>");
    }
    // ASSERT_TRUE returns only from this helper, which is why it has to be void; after a failure
    // the calling test still runs on.
    void WriteFile(const std::string& text) const {
        ASSERT_TRUE(engine::FileSystem::ReplaceAtomically(File(), text));
    }
    // Backups of an unreadable catalogue, "playerData.json.corrupt-<UTC>".
    [[nodiscard]] std::vector<std::filesystem::path> Backups() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(_dir.Path())) {
            if (entry.path().filename().string().starts_with("playerData.json.corrupt-")) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

  private:
    kivo::test::TempDir _dir;
};

// Each row is checked both ways. A tick is 100 ns, so the fraction has seven digits, and it is
// dropped when zero: 25500ms is 255,000,000 ticks, that is 25 whole seconds and 5,000,000 ticks,
// written as 25.5000000. Days get a part of their own before a dot, so 26 hours start with 1.02.
TEST(TimeSpanText, WritesTheConstantFormatAndReadsItBack) {
    struct Case {
        TimeSpan span;
        const char* text;
    };
    const std::vector<Case> cases = {
        {TimeSpan(0), "00:00:00"},
        {31s, "00:00:31"},
        {25500ms, "00:00:25.5000000"},
        {120s, "00:02:00"},
        {TimeSpan(1), "00:00:00.0000001"},
        {31s + TimeSpan(9'999'999), "00:00:31.9999999"},
        {1h + 2min + 3s, "01:02:03"},
        {24h + 2h + 3min + 4s + 500ms, "1.02:03:04.5000000"},
        {-5s, "-00:00:05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlayerData::FormatTimeSpan(c.span), c.text);
        auto parsed = PlayerData::ParseTimeSpan(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed->count(), c.span.count()) << c.text;
    }
}

// Two fields mean hours and minutes, so 00:02 is two minutes, not two seconds. A short fraction is
// filled up on the right: .5 is 5,000,000 ticks.
TEST(TimeSpanText, AcceptsShortHandFormsAndRefusesNonsense) {
    const std::vector<std::pair<const char*, TimeSpan>> accepted = {
        {"2", 48h},  // a bare number counts days
        {"00:02", 2min}, {"00:00:25.5", 25500ms}, {" 00:00:31 ", 31s}, {"1.00:00", 24h},
    };
    for (const auto& [text, span] : accepted) {
        auto parsed = PlayerData::ParseTimeSpan(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(parsed->count(), span.count()) << text;
    }
    // The refused texts cover separate rules: minutes and seconds stop at 59 and hours at 23, a
    // fraction has at most seven digits, and nothing may follow the number. The last text has
    // twenty digits and does not fit 64 bits.
    for (const char* text : {"", "soon", "00:60:00", "24:00:00", "00:00:60", "00:00:00.12345678",
                             "1:2:3:4", "00:00:", "-", "00:00:31s", "99999999999999999999"}) {
        EXPECT_FALSE(PlayerData::ParseTimeSpan(text).has_value()) << text;
    }
}

TEST_F(DataJsonTest, FileLayoutIsExactlyTwoBlankIndentWithoutTrailingNewline) {
    DataJson catalogue;
    catalogue.playerList = {{0, "Beat", 2, 25500ms}, {1, "Été", 0, 120s}};
    ASSERT_TRUE(catalogue.SaveData());
    EXPECT_EQ(FileText(),
              "[\n"
              "  {\n"
              "    \"playerId\": 0,\n"
              "    \"playerName\": \"Beat\",\n"
              "    \"IdTheme\": 2,\n"
              "    \"TotalTime\": \"00:00:25.5000000\"\n"
              "  },\n"
              "  {\n"
              "    \"playerId\": 1,\n"
              "    \"playerName\": \"Été\",\n"
              "    \"IdTheme\": 0,\n"
              "    \"TotalTime\": \"00:02:00\"\n"
              "  }\n"
              "]");

    catalogue.playerList.clear();
    ASSERT_TRUE(catalogue.SaveData());
    EXPECT_EQ(FileText(), "[]");
}

// AddPlayer has to treat a missing file as an empty catalogue, unlike LoadData, which reports it
// as a failure.
TEST_F(DataJsonTest, FirstSaveCreatesAOneRecordFileAndLaterSavesAppend) {
    engine::LogCapture log;
    ASSERT_TRUE(DataJson().AddPlayer(0, "first", 3, 31s));
    EXPECT_EQ(FileText(),
              "[\n  {\n    \"playerId\": 0,\n    \"playerName\": \"first\",\n"
              "    \"IdTheme\": 3,\n    \"TotalTime\": \"00:00:31\"\n  }\n]");
    EXPECT_TRUE(log.Contains(LogLevel::Log, "Data saved successfully!"));

    // A later object goes back to the file, so the first record survives.
    ASSERT_TRUE(DataJson().AddPlayer(1, "second", 0, 40s));
    DataJson reader;
    ASSERT_TRUE(reader.LoadData());
    const std::vector<PlayerData> expected = {{0, "first", 3, 31s}, {1, "second", 0, 40s}};
    EXPECT_EQ(reader.playerList, expected);
}

TEST_F(DataJsonTest, NamesRoundTripExactly) {
    // A hex escape takes in every hex digit that follows, so \x87t works only because t is not
    // one; a letter from a to f there would need a split literal.
    const std::vector<std::string> names = {
        "say \"hi\"",
        "back\\slash\\",
        "\xF0\x9F\x8E\xB5 beat \xF0\x9F\x94\xA5",                     // emoji
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD9\x85\xD8\xB1\xD8\xAD",  // right-to-left text
        "Vi\xE1\xBB\x87t \xE4\xB8\xAD\xE6\x96\x87",
        "   ",
        "tab\tnew\nline",
        "</script>",
    };
    int id = 0;
    // Each name is added by a new object, so the earlier names are parsed and written again every
    // time and a loss in either direction would show.
    for (const auto& name : names) {
        ASSERT_TRUE(DataJson().AddPlayer(id++, name, 0, 30s));
    }
    // Non-ASCII is written as itself, not as \u escapes.
    EXPECT_NE(FileText().find("\xF0\x9F\x8E\xB5"), std::string::npos);
    EXPECT_EQ(FileText().find("\\u"), std::string::npos);

    DataJson reader;
    ASSERT_TRUE(reader.LoadData());
    ASSERT_EQ(reader.playerList.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(reader.playerList[i].playerName, names[i]);
    }
}

// Members are found by name, and an absent one leaves an empty name, zero or a zero time. The time
// 00:01:05.7000000 is 65.7 s, hence 65700ms.
TEST_F(DataJsonTest, ReadingToleratesMemberOrderUnknownMembersMissingMembersAndNull) {
    WriteFile(R"([{"TotalTime":"00:01:05.7000000","extra":[1,2],"IdTheme":4,"playerId":9,
                   "playerName":"x"},
                  {"playerId":3},
                  {}])");
    DataJson catalogue;
    ASSERT_TRUE(catalogue.LoadData());
    const std::vector<PlayerData> expected = {
        {9, "x", 4, 65700ms}, {3, "", 0, TimeSpan(0)}, {0, "", 0, TimeSpan(0)}};
    EXPECT_EQ(catalogue.playerList, expected);

    WriteFile("null");
    DataJson fromNull;
    // Filled beforehand, so the empty list afterwards proves that loading null replaces the old
    // records.
    fromNull.playerList = expected;
    ASSERT_TRUE(fromNull.LoadData());
    EXPECT_TRUE(fromNull.playerList.empty());

    // A null catalogue is a fresh start for a save as well.
    ASSERT_TRUE(DataJson().AddPlayer(5, "n", 1, 30s));
    DataJson reader;
    ASSERT_TRUE(reader.LoadData());
    EXPECT_EQ(reader.playerList, (std::vector<PlayerData>{{5, "n", 1, 30s}}));
}

TEST_F(DataJsonTest, LoadingWithoutAFileWarnsAndKeepsAnEmptyList) {
    engine::LogCapture log;
    DataJson catalogue;
    EXPECT_FALSE(catalogue.LoadData());
    EXPECT_TRUE(catalogue.playerList.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No data file found!"));
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(DataJsonTest, RemovingDeletesTheFirstMatchOnlyAndTheLastLeavesAnEmptyArray) {
    ASSERT_TRUE(DataJson().AddPlayer(0, "a", 0, 30s));
    ASSERT_TRUE(DataJson().AddPlayer(1, "b", 0, 30s));
    ASSERT_TRUE(DataJson().AddPlayer(1, "b twin", 0, 30s));  // nothing stops a duplicate id

    engine::LogCapture log;
    // File order decides between equal ids: b was added before b twin, so this call takes b and
    // the next removal of id 1 takes the twin.
    ASSERT_TRUE(DataJson().RemovePlayer(1));
    EXPECT_TRUE(log.Contains(LogLevel::Log, "Player with ID 1 removed successfully."));
    DataJson reader;
    ASSERT_TRUE(reader.LoadData());
    EXPECT_EQ(reader.playerList,
              (std::vector<PlayerData>{{0, "a", 0, 30s}, {1, "b twin", 0, 30s}}));

    ASSERT_TRUE(DataJson().RemovePlayer(1));
    ASSERT_TRUE(DataJson().RemovePlayer(0));
    EXPECT_EQ(FileText(), "[]");
}

TEST_F(DataJsonTest, RemovingAnUnknownIdWarnsAndLeavesTheFileByteForByte) {
    // Odd spacing that a rewrite would not reproduce.
    const std::string original =
        "[ {\"playerId\":4, \"playerName\":\"keep\", \"IdTheme\":1, \"TotalTime\":\"00:00:40\"} ]";
    WriteFile(original);
    engine::LogCapture log;
    // The result tells whether the file could be handled, not whether a record was found, so an
    // unknown id still gives true and the warning is what shows the miss.
    EXPECT_TRUE(DataJson().RemovePlayer(7));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No player found with ID 7 to remove."));
    EXPECT_EQ(FileText(), original);
}

TEST_F(DataJsonTest, RemovingWithoutAFileOnlyWarns) {
    engine::LogCapture log;
    EXPECT_TRUE(DataJson().RemovePlayer(0));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No data file found to remove a player."));
    EXPECT_FALSE(std::filesystem::exists(File()));
}

// Files that exist but are no catalogue.
const std::vector<std::string> UnreadableTexts = {
    "{not json",
    R"({"playerId":0})",
    "[1, 2]",
    R"([{"playerId":"zero"}])",
    R"([{"playerId":1.5}])",
    R"([{"playerName":7}])",
    R"([{"TotalTime":"soon"}])",
    R"([{"playerId":99999999999}])",
    "",
};

// The texts fail at different depths: broken syntax, an object where the array belongs, elements
// that are no objects, members of the wrong type, a time that does not parse and an id beyond the
// 32-bit range. One bad member makes the whole file unreadable. AddPlayer then renames the file
// and saves the new record alone.
TEST_F(DataJsonTest, AnUnreadableCatalogueIsKeptAsideAndTheNewBeatStartsAFreshOne) {
    for (const std::string& bad : UnreadableTexts) {
        SCOPED_TRACE(bad);
        for (const auto& backup : Backups()) {
            std::filesystem::remove(backup);
        }
        WriteFile(bad);
        engine::LogCapture log;
        EXPECT_TRUE(DataJson().AddPlayer(6, "saved", 2, 50s));

        EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to load data: "));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "playerData.json.corrupt-"));
        const auto backups = Backups();
        ASSERT_EQ(backups.size(), 1u);
        auto kept = engine::FileSystem::ReadAll(backups[0]);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept.Value(), bad);

        DataJson reader;
        ASSERT_TRUE(reader.LoadData());
        EXPECT_EQ(reader.playerList, (std::vector<PlayerData>{{6, "saved", 2, 50s}}));
    }
}

// Unlike AddPlayer, these two calls leave the bad file in place under its own name, and both
// return false.
TEST_F(DataJsonTest, LoadingOrRemovingOnAnUnreadableCatalogueLogsAndChangesNothing) {
    for (const std::string& bad : UnreadableTexts) {
        SCOPED_TRACE(bad);
        WriteFile(bad);
        engine::LogCapture log;
        DataJson catalogue;
        EXPECT_FALSE(catalogue.LoadData());
        EXPECT_TRUE(catalogue.playerList.empty());
        EXPECT_FALSE(DataJson().RemovePlayer(0));
        // One message from LoadData and one from RemovePlayer; the capture is made anew for each
        // text.
        EXPECT_EQ(log.Count(LogLevel::Error, "Failed to load data: "), 2u);
        EXPECT_EQ(FileText(), bad);
        EXPECT_TRUE(Backups().empty());
    }
}

TEST_F(DataJsonTest, AFailedWriteLogsAndKeepsTheOldFile) {
    ASSERT_TRUE(DataJson().AddPlayer(0, "old", 0, 30s));
    const std::string before = FileText();

    engine::LogCapture log;
    engine::FileSystem::ResetFaults();
    // Built before the fault is armed, because finding the data folder counts as a file step and
    // would fail too.
    DataJson catalogue;
    catalogue.playerList = {{1, "new", 0, 30s}};
    engine::FileSystem::InjectFaultFrom(1, ENOSPC);
    EXPECT_FALSE(catalogue.SaveData());
    // Has to come before FileText, which reads through the same FileSystem and would fail as well.
    engine::FileSystem::ResetFaults();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to save data: "));
    EXPECT_FALSE(log.Contains("Data saved successfully!"));
    EXPECT_EQ(FileText(), before);
}

// AddPlayer may write a new catalogue only after the rename has succeeded; otherwise the save
// would destroy the sole copy of the old content.
TEST_F(DataJsonTest, AnUnreadableCatalogueThatCannotBeMovedAsideIsNeverOverwritten) {
    WriteFile("{broken");
    DataJson catalogue;  // finding the data folder takes a step of its own
    // The steps of reading the file; the one after them is the rename that moves it aside.
    engine::FileSystem::ResetFaults();
    ASSERT_FALSE(engine::FileSystem::ReadAll(File()).Value().empty());
    // Measured rather than written as a number, so the fault still hits the rename if reading
    // comes to take more steps. With three read steps it lands on the fourth.
    const auto readSteps = engine::FileSystem::StepCount();
    engine::FileSystem::ResetFaults();
    engine::FileSystem::InjectFault(readSteps + 1, EACCES);

    engine::LogCapture log;
    EXPECT_FALSE(catalogue.AddPlayer(0, "lost?", 0, 30s));
    engine::FileSystem::ResetFaults();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be moved aside"));
    EXPECT_EQ(FileText(), "{broken");
    EXPECT_TRUE(Backups().empty());
}

}  // namespace
