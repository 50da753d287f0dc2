/*
 * Checks how a command line becomes Options: defaults, accepted values, refused values with their
 * messages, and the runs that only print help or the version. The tests go through Parse, which
 * puts a program name in front and hands back the exit status and, on request, the text of both
 * streams. An empty status means the run goes on, while a held one means parsing ended it: 0 for
 * help and version, nonzero for an error. Options that depend on other facts stay empty here and
 * are settled later, as with clock and audio.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"

namespace kivo::test::app {

using ::app::Options;

// Parses `args` (after the program name); the exit status when parsing ends the run.
std::optional<int> Parse(std::vector<const char*> args, Options& options,
                         std::string* out = nullptr, std::string* err = nullptr) {
    // `args` is a copy, so the tables of the callers stay as they are. With {"--theme", "3"} the
    // parser receives a count of 3.
    args.insert(args.begin(), "kivobeats");
    std::ostringstream outStream;
    std::ostringstream errStream;
    auto status = ::app::ParseOptions(static_cast<int>(args.size()), args.data(), options,
                                      outStream, errStream);
    // The text is handed over whatever the status; null means the caller does not want it.
    // Assignment replaces what an earlier call left in the string.
    if (out != nullptr) {
        *out = outStream.str();
    }
    if (err != nullptr) {
        *err = errStream.str();
    }
    return status;
}

TEST(Options, SoundCacheFolderIsTheOptionElseTheDataFolderElseTheUsersCache) {
    struct Case {
        std::vector<const char*> args;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "/user/cache"},
        {{"--data-dir", "run"}, "run/cache"},
        {{"--data-dir", "run", "--cache-dir", "sounds"}, "sounds"},
        {{"--cache-dir", "sounds"}, "sounds"},
    };
    for (const Case& c : cases) {
        Options options;
        // Tests whether a status is held, not its value, so even a status of 0 would fail here.
        ASSERT_FALSE(Parse(c.args, options));
        EXPECT_EQ(::app::SoundCacheFolder(options, "/user/cache"), c.expected);
    }
    Options empty;
    std::string err;
    // An empty folder is refused instead of falling through to the next choice in the order.
    EXPECT_EQ(Parse({"--cache-dir", ""}, empty, nullptr, &err), 2);
    EXPECT_NE(err.find("--cache-dir"), std::string::npos);
}

TEST(Options, LeaveClockAndAudioOpenUntilTheRunKnowsItIsHeadless) {
    Options options;
    ASSERT_FALSE(Parse({}, options));
    // An empty optional tells "not given" apart from a chosen value, which lets AppSession apply
    // defaults that depend on whether the run is headless.
    EXPECT_FALSE(options.headless);
    EXPECT_FALSE(options.audio.has_value());
    EXPECT_FALSE(options.clock.has_value());
    EXPECT_FALSE(options.seed.has_value());
    EXPECT_EQ(options.width, 540);
    EXPECT_EQ(options.height, 960);
    EXPECT_EQ(options.ads, ::app::AdsMode::Test);
    EXPECT_EQ(options.network, engine::NetworkMode::Auto);
    EXPECT_EQ(options.onboarding, ::app::OnboardingMode::Auto);
    EXPECT_TRUE(options.script.empty());
    EXPECT_TRUE(options.dataDir.empty());

    Options all;
    // Gives each of these options a value other than its default, so one that is parsed but not
    // stored would show.
    ASSERT_FALSE(Parse({"--headless",   "--data-dir", "beats",   "--size",       "1080x1920",
                        "--fullscreen", "--seed",     "42",      "--ads",        "off",
                        "--network",    "off",        "--audio", "null",         "--clock",
                        "virtual",      "--frames",   "30",      "--onboarding", "skip"},
                       all));
    EXPECT_TRUE(all.headless);
    EXPECT_EQ(all.dataDir, "beats");
    EXPECT_EQ(all.width, 1080);
    EXPECT_EQ(all.height, 1920);
    EXPECT_TRUE(all.fullscreen);
    EXPECT_EQ(all.seed, 42u);
    EXPECT_EQ(all.ads, ::app::AdsMode::Off);
    EXPECT_EQ(all.network, engine::NetworkMode::Off);
    EXPECT_EQ(all.onboarding, ::app::OnboardingMode::Skip);
    // Comparing an optional with a plain value also fails when the optional is empty, so no
    // separate check for presence is needed.
    EXPECT_EQ(all.audio, engine::AudioDeviceKind::Null);
    EXPECT_EQ(all.clock, ::app::ClockKind::Virtual);
    EXPECT_EQ(all.frames, 30);
}

TEST(Options, StageOptionsPickAThemeOfAMode) {
    Options none;
    ASSERT_FALSE(Parse({}, none));
    EXPECT_FALSE(none.theme.has_value());
    EXPECT_FALSE(none.mode.has_value());
    EXPECT_FALSE(none.showcase);

    struct Case {
        std::vector<const char*> args;
        std::optional<int> theme;
        std::optional<::app::PlayMode> mode;
    };
    // Covers the joined form with "=" as well as separate words. Theme 7 is accepted when no mode
    // is given, while 6 is the highest tried here with dj.
    const Case cases[] = {
        {{"--theme", "3"}, 3, std::nullopt},
        {{"--theme", "7"}, 7, std::nullopt},
        {{"--mode=dj", "--theme", "6"}, 6, ::app::PlayMode::Dj},
        {{"--mode", "normal"}, std::nullopt, ::app::PlayMode::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        Options options;
        ASSERT_FALSE(Parse(c.args, options));
        // Two empty optionals compare equal, so the rows with nullopt check that one option does
        // not set the other.
        EXPECT_EQ(options.theme, c.theme);
        EXPECT_EQ(options.mode, c.mode);
    }

    Options showcase;
    ASSERT_FALSE(Parse({"--showcase"}, showcase));
    EXPECT_TRUE(showcase.showcase);
}

TEST(Options, BadValuesEndTheRunWithAMessage) {
    // Some rows are wrong only as a combination: 7 is a valid theme alone but not with dj, and a
    // theme cannot go with the showcase. "--theme" alone lacks its value.
    const std::vector<std::vector<const char*>> cases = {
        {"--size", "0x960"},
        {"--size", "wide"},
        {"--audio", "loud"},
        {"--clock", "fast"},
        {"--ads", "maybe"},
        {"--network", "sometimes"},
        {"--onboarding", "never"},
        {"--frames", "0"},
        {"--seed", "-3"},
        {"--script", "no/such/file.kbs"},
        {"--no-such-option"},
        {"--theme", "x"},
        {"--theme", "-1"},
        {"--theme", "8"},
        {"--theme", "7", "--mode", "dj"},
        {"--mode", "disco"},
        {"--theme"},
        {"--showcase", "--theme", "1"},
        {"--remote-config", "no/such/values.json"},
        {"--export", "x"},
        {"--export", "-1"},
        {"--format", "ogg"},  // only with --export
        {"--to", "out"},
        {"--export", "1", "--format", "aiff"},
        {"--export", "1", "--to", ""},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front());
        Options options;
        std::string err;
        const auto status = Parse(args, options, nullptr, &err);
        // Stops the test here, because the next check dereferences the status.
        ASSERT_TRUE(status.has_value());
        EXPECT_NE(*status, 0);
        EXPECT_FALSE(err.empty());
    }
}

TEST(Options, ExportTakesABeatAFormatAndAFolder) {
    Options options;
    ASSERT_FALSE(
        Parse({"--export", "7", "--format", "flac", "--to", "out", "--data-dir", "d"}, options));
    EXPECT_EQ(options.exportBeat, 7);
    EXPECT_EQ(options.exportFormat, "flac");
    EXPECT_EQ(options.exportFolder, "out");
    // Beat 0 is valid, so the numbers start there. Without the other two options the format
    // becomes wav and the folder stays empty.
    Options plain;
    ASSERT_FALSE(Parse({"--export", "0"}, plain));
    EXPECT_EQ(plain.exportFormat, "wav");
    EXPECT_TRUE(plain.exportFolder.empty());
}

TEST(Options, AnEmptyDataFolderIsAnErrorNotTheDefault) {
    // The same empty value arrives in two ways, as a word of its own and as nothing after "=", and
    // both must be refused.
    for (const std::vector<const char*>& args :
         {std::vector<const char*>{"--data-dir", ""}, std::vector<const char*>{"--data-dir="}}) {
        Options options;
        std::string err;
        const auto status = Parse(args, options, nullptr, &err);
        ASSERT_TRUE(status.has_value());
        EXPECT_NE(*status, 0);
        EXPECT_NE(err.find("--data-dir"), std::string::npos) << err;
    }
}

TEST(Options, NumbersOutOfRangeNameTheirBoundsReadably) {
    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
    // Too long for any built-in integer type, so the conversion itself overflows. Declared before
    // the table, which keeps pointers into this string.
    const std::string huge(300, '9');
    // A number beyond one end may be answered with that bound alone, while text that is no whole
    // number, such as "ten" or "1e400", gets the whole range.
    const Case cases[] = {
        {{"--frames", "0"}, "at least 1"},
        {{"--frames", "-5"}, "at least 1"},
        {{"--frames", huge.c_str()}, "at most 2147483647"},
        {{"--frames", "ten"}, "from 1 to 2147483647"},
        {{"--seed", "-3"}, "from 0 to 18446744073709551615"},
        {{"--seed", huge.c_str()}, "at most 18446744073709551615"},
        {{"--theme", "-1"}, "at least 0"},
        {{"--theme", huge.c_str()}, "at most 2147483647"},
        {{"--theme", "1e400"}, "from 0 to 2147483647"},
        {{"--size", "99999x960"}, "from 1 to 16384"},
    };
    for (const Case& c : cases) {
        // Cut to 12 characters so that the trace does not print all 300 digits.
        SCOPED_TRACE(std::string(c.args[0]) + " " + std::string(c.args[1]).substr(0, 12));
        Options options;
        std::string err;
        const auto status = Parse(c.args, options, nullptr, &err);
        ASSERT_TRUE(status.has_value());
        EXPECT_NE(*status, 0);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_NE(err.find(c.args[0]), std::string::npos) << err;
        // Never a bound (or an echo) hundreds of digits long.
        std::size_t run = 0;
        // Measures the longest unbroken row of digits. In "from 0 to 18446744073709551615" the run
        // reaches 1, falls to 0 at the space and then climbs to 20, so `longest` ends at 20.
        std::size_t longest = 0;
        for (const char ch : err) {
            // The cast matters because isdigit is undefined for negative values, which a plain
            // char may hold.
            run = std::isdigit(static_cast<unsigned char>(ch)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        // The largest seed has 20 digits, so the limit lets every real bound through but not the
        // 300 digits of the input.
        EXPECT_LE(longest, 24u) << err;
    }
}

TEST(Options, HelpAndVersionEndTheRunSuccessfully) {
    Options options;
    std::string out;
    // Comparing with 0 also requires that a status is held, so a run that simply went on would
    // fail.
    EXPECT_EQ(Parse({"--help"}, options, &out), 0);
    for (const char* option :
         {"--data-dir", "--headless", "--script", "--size", "--fullscreen", "--seed", "--ads",
          "--network", "--audio", "--clock", "--frames", "--version", "--theme", "--mode",
          "--showcase", "--remote-config", "--onboarding"}) {
        EXPECT_NE(out.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(Parse({"--version"}, options, &out), 0);
    // Searching backwards from position 0 can match only at the very start, so the result is 0 or
    // npos.
    EXPECT_EQ(out.rfind("kivobeats ", 0), 0u) << out;
}

}  // namespace kivo::test::app
