/*
 * Feeds made-up command lines to ExtractDevOptions and checks what it takes, what it leaves and
 * how it refuses bad values. Parse builds the argument array, makes the call and gathers the
 * outcome in a Parsed that the tests compare.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/DevOptions.h"

namespace {

using kivo::app::DevOptions;
using kivo::app::ExtractDevOptions;

// An empty status lets the run go on; bad values give 2 and a reason in error.
struct Parsed {
    std::optional<int> status;
    DevOptions options;
    std::vector<std::string> rest;
    std::string error;
};

Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "kivobeats");
    std::vector<char*> argv;
    for (std::string& arg : args) {
        // The pointers lead into the strings of args, which must not be changed or resized from
        // here on.
        argv.push_back(arg.data());
    }
    int argc = static_cast<int>(argv.size());
    Parsed parsed;
    std::ostringstream err;
    parsed.status = ExtractDevOptions(argc, argv.data(), parsed.options, err);
    // The call lowers argc as it removes options. In the first test 9 entries shrink to 6, and
    // without the program name 5 are left.
    parsed.rest.assign(argv.begin() + 1, argv.begin() + argc);
    parsed.error = err.str();
    return parsed;
}

TEST(DevOptions, TakesItsOptionsOutAndLeavesTheRestInOrder) {
    const Parsed parsed =
        Parse({"--headless", "--theme", "3", "--seed", "7", "--mode=dj", "--script", "a.kbs"});
    EXPECT_FALSE(parsed.status);
    EXPECT_EQ(parsed.options.theme, 3);
    EXPECT_EQ(parsed.options.mode, "dj");
    EXPECT_EQ(parsed.rest,
              (std::vector<std::string>{"--headless", "--seed", "7", "--script", "a.kbs"}));
}

TEST(DevOptions, NothingAskedLeavesTheFirstSceneAlone) {
    const Parsed parsed = Parse({"--headless"});
    EXPECT_FALSE(parsed.status);
    EXPECT_EQ(kivo::app::ChooseFirstScene(parsed.options, "Showcase"), "Showcase");
}

TEST(DevOptions, BadValuesStopTheRunWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The upper limit depends on the mode: theme 7 is fine in normal mode but one too many with
    // "--mode dj".
    const Case cases[] = {
        {{"--theme", "x"}, "'x' is not a theme index"},
        {{"--theme", "-1"}, "'-1' is not a theme index"},
        {{"--theme=2a"}, "'2a' is not a theme index"},
        {{"--mode", "disco"}, "'disco' is not normal or dj"},
        {{"--theme"}, "--theme needs a value"},
        {{"--theme", "8"}, "8 is past the last normal theme (7)"},
        {{"--theme", "7", "--mode", "dj"}, "7 is past the last DJ theme (6)"},
    };
    for (const Case& c : cases) {
        const Parsed parsed = Parse(c.args);
        EXPECT_EQ(parsed.status, 2) << c.message;
        EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
    }
    // The last index of either mode is still accepted.
    EXPECT_FALSE(Parse({"--theme", "7"}).status);
    EXPECT_FALSE(Parse({"--theme", "6", "--mode", "dj"}).status);
}

}  // namespace
