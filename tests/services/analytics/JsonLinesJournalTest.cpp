/*
 * Checks how JsonLinesJournal keeps one JSON record per line through torn writes, failed appends
 * and a change of data folder. Records wait in memory after Add until Flush, or FlushIfDue once
 * its interval is over, appends them to the file. The fixture points the data folder at a
 * temporary one, and the tests compare the file's exact bytes or read it back.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "services/analytics/JsonLinesJournal.h"
#include "tests/support/TempDir.h"

using services::JsonLinesJournal;

namespace {

class JsonLinesJournalTest : public ::testing::Test {
  protected:
    // The members are already built when this body runs, so the folder's path is valid. The
    // journal is given only a file name and finds its folder later, when records are added.
    JsonLinesJournalTest() { engine::DataFolder::Set(folder.Path()); }
    ~JsonLinesJournalTest() override {
        // The members are destroyed after this body, so the log file is closed while its folder
        // still exists.
        engine::Debug::CloseLogFile();
        engine::DataFolder::Reset();
    }
    [[nodiscard]] std::string Text() const {
        // A file that can't be read gives empty text, so a comparison with "" also holds when
        // nothing has been written yet.
        auto text = engine::FileSystem::ReadAll(folder.Path() / "j.jsonl");
        return text ? text.Value() : std::string();
    }
    void Write(const std::string& bytes) const {
        ASSERT_TRUE(engine::FileSystem::ReplaceAtomically(folder.Path() / "j.jsonl", bytes));
    }

    kivo::test::TempDir folder;
    JsonLinesJournal journal{"j.jsonl", 5.0};
};

TEST_F(JsonLinesJournalTest, ReaderSkipsATornLastLineAndReportsIt) {
    Write("{\"n\":1}\n\n{\"n\":2}\nnot json\n{\"n\":3}\n{\"n\":4,\"na");
    const auto contents = JsonLinesJournal::Read(folder.Path() / "j.jsonl");
    ASSERT_EQ(contents.records.size(), 3u);
    EXPECT_EQ(contents.records[2]["n"], 3);
    EXPECT_TRUE(contents.tornLastLine);
    EXPECT_EQ(contents.badLines, std::vector<std::size_t>{4});

    const auto missing = JsonLinesJournal::Read(folder.Path() / "none.jsonl");
    EXPECT_TRUE(missing.records.empty());
    EXPECT_FALSE(missing.tornLastLine);
}

TEST_F(JsonLinesJournalTest, NewRecordsNeverJoinATornLineOfAnEarlierRun) {
    Write("{\"n\":1}\n{\"n\":2,\"na");
    journal.Add({{"n", 3}});
    journal.Add({{"n", 4}});
    ASSERT_TRUE(journal.Flush());
    // The first append ends the torn line with a newline before writing its record. The fragment
    // stays in the file and is then a whole but bad line, number 2.
    EXPECT_EQ(Text(), "{\"n\":1}\n{\"n\":2,\"na\n{\"n\":3}\n{\"n\":4}\n");
    const auto contents = JsonLinesJournal::Read(folder.Path() / "j.jsonl");
    EXPECT_EQ(contents.records.size(), 3u);
    EXPECT_EQ(contents.badLines, std::vector<std::size_t>{2});
    // A whole file is left as it is.
    journal.Add({{"n", 5}});
    ASSERT_TRUE(journal.Flush());
    EXPECT_TRUE(Text().ends_with("{\"n\":4}\n{\"n\":5}\n"));
}

TEST_F(JsonLinesJournalTest, AFailedAppendIsRetriedWithoutLosingOrGluingLines) {
    journal.Add({{"n", 1}});
    ASSERT_TRUE(journal.Flush());
    journal.Add({{"n", 2}});
    engine::FileSystem::InjectFaultOn(engine::FileStep::Write, "j.jsonl", ENOSPC);
    EXPECT_FALSE(journal.Flush());
    // The failed record stays pending, so the next flush writes it ahead of the record added
    // later.
    EXPECT_EQ(journal.PendingCount(), 1u);
    engine::FileSystem::ResetFaults();
    journal.Add({{"n", 3}});
    ASSERT_TRUE(journal.Flush());
    EXPECT_EQ(Text(), "{\"n\":1}\n{\"n\":2}\n{\"n\":3}\n");
}

TEST_F(JsonLinesJournalTest, FlushesOnlyOnceTheIntervalIsOver) {
    journal.FlushIfDue(10.0);  // starts the interval
    journal.Add({{"n", 1}});
    // The interval is 5 and began at 10, so 14.9 is too early and 15.0 is due.
    journal.FlushIfDue(14.9);
    EXPECT_EQ(Text(), "");
    journal.FlushIfDue(15.0);
    EXPECT_EQ(Text(), "{\"n\":1}\n");
    journal.SetImmediate(true);
    // In immediate mode Add writes the record itself; no flush follows before the check.
    journal.Add({{"n", 2}});
    EXPECT_EQ(Text(), "{\"n\":1}\n{\"n\":2}\n");
}

TEST_F(JsonLinesJournalTest, RecordsGoToTheFolderThatWasCurrentWhenTheyCame) {
    kivo::test::TempDir other;
    journal.Add({{"n", 1}});
    // The switch comes between the two records and before any flush, so one Flush has to write to
    // both folders.
    engine::DataFolder::Set(other.Path());
    journal.Add({{"n", 2}});
    ASSERT_TRUE(journal.Flush());
    EXPECT_EQ(Text(), "{\"n\":1}\n");
    auto moved = engine::FileSystem::ReadAll(other.Path() / "j.jsonl");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved.Value(), "{\"n\":2}\n");
}

}  // namespace
