/*
 * Checks how the data folder is chosen, when it is created and how a failure is logged. Resolve
 * picks a path from the command line, then XDG_DATA_HOME, then the home folder, without needing
 * the real environment. Set stores the choice, and the first call to Path creates the folder. The
 * choice is shared by the whole process, so tests that call Set finish with Reset.
 */
#include "engine/platform/DataFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "engine/platform/Debug.h"
#include "tests/engine/platform/TempFolder.h"

namespace engine {
namespace {

TEST(DataFolder, ResolvesCommandLineThenXdgThenHome) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        std::filesystem::path dataDir;
        Env env;
        std::filesystem::path expected;
    };
    // A folder from the command line is used as given, while the others get kivobeats added. A
    // relative XDG path is passed over in favour of HOME.
    const Case cases[] = {
        {"command line wins",
         "/srv/beats",
         {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}},
         "/srv/beats"},
        {"xdg", "", {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/h"}}, "/x/data/kivobeats"},
        {"empty xdg", "", {{"XDG_DATA_HOME", ""}, {"HOME", "/h"}}, "/h/.local/share/kivobeats"},
        {"relative xdg",
         "",
         {{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}},
         "/h/.local/share/kivobeats"},
        {"home", "", {{"HOME", "/home/ana"}}, "/home/ana/.local/share/kivobeats"},
    };
    for (const Case& c : cases) {
        // Reads the case's own map, so the real environment cannot affect the result. A name that
        // is not in the map counts as unset.
        const auto lookup = [&](const char* name) -> std::optional<std::string> {
            const auto found = c.env.find(name);
            return found == c.env.end() ? std::nullopt : std::optional(found->second);
        };
        EXPECT_EQ(DataFolder::Resolve(c.dataDir, lookup), c.expected) << c.name;
    }
    // Without HOME the account's home folder from the system is used.
    const std::filesystem::path noHome =
        DataFolder::Resolve({}, [](const char*) { return std::nullopt; });
    // Only the last part is checked, because the rest depends on the account running the test.
    EXPECT_EQ(noHome.filename(), "kivobeats");
}

TEST(DataFolder, IsCreatedOnFirstUseAndHoldsTheLog) {
    TempFolder root;
    const std::filesystem::path chosen = root / "nested" / "data";
    const std::uint64_t before = DataFolder::Generation();
    DataFolder::Set(chosen);
    EXPECT_NE(DataFolder::Generation(), before);
    // Set changes the generation but does not touch the disk; the folder appears with the Path
    // call below.
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_EQ(DataFolder::Path(), chosen);
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
    EXPECT_EQ(DataFolder::File("prefs.json"), chosen / "prefs.json");
    EXPECT_EQ(Debug::LogFilePath().parent_path(), chosen);
    Debug::CloseLogFile();
    DataFolder::Reset();
}

TEST(DataFolder, AFolderThatCannotBeCreatedIsReportedOnce) {
    TempFolder root;
    // A plain file in the middle of the path makes creating the folder fail.
    std::ofstream(root / "file") << "x";
    DataFolder::Set(root / "file" / "data");
    LogCapture capture;
    (void)DataFolder::Path();
    (void)DataFolder::Path();
    // Path was called twice, but the second failure adds no error line.
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    DataFolder::Reset();
}

}  // namespace
}  // namespace engine
