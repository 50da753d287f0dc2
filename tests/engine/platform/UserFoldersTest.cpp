/*
 * Checks how the music and cache folders are worked out from environment variables and the
 * user-dirs file. Both functions take their lookups as callables, so each case supplies small
 * tables in place of the real environment and disk, and the results don't depend on the machine. A
 * name missing from a table becomes nullopt, which stands for an unset variable or an absent file.
 */
#include "engine/platform/UserFolders.h"

#include <gtest/gtest.h>

#include <map>

namespace engine {
namespace {

TEST(UserFolders, MusicFolderFromTheEnvironmentThenUserDirsThenHome) {
    using Table = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        Table env;
        Table files;
        std::filesystem::path expected;
    };
    // $HOME is literal text here and has to be replaced by the variable's value: with HOME=/h the
    // music line gives /h/Musik. The comment and the desktop line must be passed over.
    const std::string dirs =
        "# written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        "XDG_MUSIC_DIR=\"$HOME/Musik\"\n";
    // An absolute variable wins, then the last music line of the file, then Music under HOME. A
    // line naming the home folder itself means "switched off", so $HOME/ gives /h/Music and not
    // /h.
    const Case cases[] = {
        {"variable", {{"XDG_MUSIC_DIR", "/srv/music"}, {"HOME", "/h"}}, {}, "/srv/music"},
        {"relative variable is ignored",
         {{"XDG_MUSIC_DIR", "rel"}, {"HOME", "/h"}},
         {},
         "/h/Music"},
        {"user-dirs under HOME",
         {{"HOME", "/h"}},
         {{"/h/.config/user-dirs.dirs", dirs}},
         "/h/Musik"},
        {"user-dirs under XDG_CONFIG_HOME",
         {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "/cfg"}},
         {{"/cfg/user-dirs.dirs", "XDG_MUSIC_DIR=\"/mnt/tunes\"\n"}},
         "/mnt/tunes"},
        {"last line wins, escapes read",
         {{"HOME", "/h"}},
         {{"/h/.config/user-dirs.dirs",
           "XDG_MUSIC_DIR=\"$HOME/old\"\nXDG_MUSIC_DIR=\"$HOME/My \\\"Songs\\\"\"\n"}},
         "/h/My \"Songs\""},
        {"switched off (the home folder itself)",
         {{"HOME", "/h"}},
         {{"/h/.config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/\"\n"}},
         "/h/Music"},
        {"no music line", {{"HOME", "/h"}}, {{"/h/.config/user-dirs.dirs", "junk\n"}}, "/h/Music"},
        {"no file", {{"HOME", "/home/ana"}}, {}, "/home/ana/Music"},
    };
    for (const Case& c : cases) {
        const auto env = [&](const char* name) -> std::optional<std::string> {
            const auto found = c.env.find(name);
            return found == c.env.end() ? std::nullopt : std::optional(found->second);
        };
        const auto files = [&](const std::filesystem::path& path) -> std::optional<std::string> {
            // The path must equal the table's key, so looking in the wrong configuration folder
            // finds nothing and the case ends at the fallback.
            const auto found = c.files.find(path.string());
            return found == c.files.end() ? std::nullopt : std::optional(found->second);
        };
        EXPECT_EQ(UserFolders::MusicFolder(env, files), c.expected) << c.name;
    }
}

TEST(UserFolders, CacheFolderFromXdgCacheHomeElseUnderHome) {
    using Table = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        Table env;
        std::filesystem::path expected;
    };
    // A relative or empty variable is treated like an unset one. The last path part is added in
    // either case.
    const Case cases[] = {
        {"variable", {{"XDG_CACHE_HOME", "/var/c"}, {"HOME", "/h"}}, "/var/c/kivobeats"},
        {"relative variable is ignored",
         {{"XDG_CACHE_HOME", "c"}, {"HOME", "/h"}},
         "/h/.cache/kivobeats"},
        {"empty variable is ignored",
         {{"XDG_CACHE_HOME", ""}, {"HOME", "/h"}},
         "/h/.cache/kivobeats"},
        {"home only", {{"HOME", "/home/ana"}}, "/home/ana/.cache/kivobeats"},
    };
    for (const Case& c : cases) {
        const auto env = [&](const char* name) -> std::optional<std::string> {
            const auto found = c.env.find(name);
            return found == c.env.end() ? std::nullopt : std::optional(found->second);
        };
        EXPECT_EQ(UserFolders::CacheFolder(env), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace engine
