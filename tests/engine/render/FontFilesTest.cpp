/*
 * Checks how font path lists are split, in which order font folders are searched and how a file
 * name is found in them. The search reads the process environment, so the tests change it through
 * EnvironmentOverride, which restores it when the test ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/FontFiles.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts the old values back.
class EnvironmentOverride {
  public:
    void Set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        // The old value is copied because setenv may invalidate the pointer from getenv. The name
        // is kept as a bare pointer and must outlive this object, as string literals do.
        _saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvironmentOverride() {
        // Undone in reverse, so a variable set twice ends with its first saved value, the one from
        // before the test.
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->value) {
                ::setenv(it->name, it->value->c_str(), 1);
            } else {
                ::unsetenv(it->name);
            }
        }
    }

  private:
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> _saved;
};

void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "not really a font";
}

TEST(FontFiles, SplitsPathListsAndSkipsEmptyParts) {
    using Paths = std::vector<fs::path>;
    EXPECT_EQ(SplitFontPathList(""), Paths{});
    EXPECT_EQ(SplitFontPathList("a.ttf"), (Paths{"a.ttf"}));
    EXPECT_EQ(SplitFontPathList("a.ttf:/x/b.ttc"), (Paths{"a.ttf", "/x/b.ttc"}));
    EXPECT_EQ(SplitFontPathList("::a.ttf::b.ttf:"), (Paths{"a.ttf", "b.ttf"}));
}

TEST(FontFiles, UserFoldersComeBeforeDataFoldersAndTheSystem) {
    EnvironmentOverride env;
    env.Set("XDG_DATA_HOME", "/x");
    env.Set("HOME", "/h");
    // The empty part between the colons must not become a folder of its own.
    env.Set("XDG_DATA_DIRS", "/a::/b");
    EXPECT_EQ(FontSearchFolders(),
              (std::vector<fs::path>{"/x/fonts", "/h/.local/share/fonts", "/h/.fonts", "/a/fonts",
                                     "/b/fonts", "/usr/local/share/fonts", "/usr/share/fonts",
                                     "/system/fonts"}));
}

TEST(FontFiles, FindsAFileDeepInTheFirstFolderThatHasIt) {
    kivo::test::TempDir dir;
    const fs::path user = dir.Path() / "user";
    const fs::path shared = dir.Path() / "shared";
    Touch(user / "fonts/deep/down/Mine.ttf");
    Touch(shared / "fonts/Mine.ttf");
    Touch(shared / "fonts/OnlyShared.ttf");
    // Matching by name alone would return this directory.
    fs::create_directories(user / "fonts/Folder.ttf");  // a folder of that name is no font
    EnvironmentOverride env;
    env.Set("XDG_DATA_HOME", user.string());
    // Keeps the real home folder's fonts out of the search. The fixed system folders still take
    // part, hence the unlikely name in the last check.
    env.Set("HOME", (dir.Path() / "home").string());
    // The absent folder comes first, so the search has to pass over it to reach the shared one.
    env.Set("XDG_DATA_DIRS", (dir.Path() / "missing").string() + ":" + shared.string());

    EXPECT_EQ(FindFontFile("Mine.ttf"), user / "fonts/deep/down/Mine.ttf");
    EXPECT_EQ(FindFontFile("OnlyShared.ttf"), shared / "fonts/OnlyShared.ttf");
    EXPECT_EQ(FindFontFile("Folder.ttf"), std::nullopt);
    EXPECT_EQ(FindFontFile("NoSuchFont-9f3a.ttf"), std::nullopt);
}

}  // namespace
}  // namespace engine
