/*
 * Tests random numbers, the application's network mode and remembered requests, and JSON text with
 * a depth limit. Random and Application keep state for the whole process, so the tests seed or
 * clear it before relying on it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/Random.h"

namespace engine {
namespace {

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    Random::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) {
        first.push_back(Random::Range(0, 1000));
    }
    Random::Seed(42);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Random::Range(0, 1000), first[static_cast<std::size_t>(i)]);
    }

    std::map<int, int> seen;
    for (int i = 0; i < 3000; ++i) {
        // Whole-number ranges leave the upper bound out, so just -1, 0 and 1 come up, while the
        // float ranges may reach theirs.
        const int value = Random::Range(-1, 2);
        ASSERT_GE(value, -1);
        ASSERT_LT(value, 2);
        ++seen[value];
        const float f = Random::Range(2.5f, 3.0f);
        ASSERT_GE(f, 2.5f);
        ASSERT_LE(f, 3.0f);
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
    EXPECT_EQ(seen.size(), 3u);  // every value of the range comes up
    EXPECT_EQ(Random::Range(5, 5), 5);
    // A reversed range gives its first argument, just as the empty one above does.
    EXPECT_EQ(Random::Range(5, 1), 5);
    // The width of this range, 2^32 - 1, doesn't fit an int, so a plain int difference would
    // overflow.
    const int wide = Random::Range(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
}

TEST(Application, NetworkModeDecidesReachability) {
    EXPECT_EQ(Application::ParseNetworkMode("on"), NetworkMode::On);
    EXPECT_EQ(Application::ParseNetworkMode("off"), NetworkMode::Off);
    EXPECT_EQ(Application::ParseNetworkMode("auto"), NetworkMode::Auto);
    EXPECT_EQ(Application::ParseNetworkMode("yes"), std::nullopt);
    Application::SetNetworkMode(NetworkMode::Off);
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::NotReachable);
    Application::SetNetworkMode(NetworkMode::On);
    EXPECT_NE(Application::InternetReachability(), NetworkReachability::NotReachable);
    // The mode outlives this test, so it isn't left forced to On.
    Application::SetNetworkMode(NetworkMode::Auto);
}

TEST(Application, UrlsAndToastsAreRememberedLastFew) {
    Application::ClearRemembered();
    Application::OpenURL("market://details?id=kivo");
    // Three more than fit: toasts 0, 1 and 2 fall out and 3 is the oldest left. The URL stays, so
    // toasts don't take its room.
    for (std::size_t i = 0; i < Application::RememberedCount + 3; ++i) {
        Application::ShowToast("toast " + std::to_string(i));
    }
    EXPECT_EQ(Application::OpenedURLs(), std::vector<std::string>{"market://details?id=kivo"});
    const std::vector<std::string> toasts = Application::Toasts();
    ASSERT_EQ(toasts.size(), Application::RememberedCount);
    EXPECT_EQ(toasts.front(), "toast 3");
    EXPECT_EQ(toasts.back(), "toast " + std::to_string(Application::RememberedCount + 2));

    EXPECT_FALSE(Application::IsQuitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::IsQuitRequested());
    // The request stays set until it is cleared and would show up in later tests.
    Application::ClearQuitRequest();
    Application::ClearRemembered();
}

TEST(JsonText, DepthIsCountedOutsideStringsOnly) {
    // The object is level 1, the array of b level 2 and the inner array level 3. On the next line
    // an escaped quote must not end the string.
    EXPECT_EQ(JsonText::NestingDepth(R"({"a":"[[[[{{{{","b":[1,[2]]})", 10), 3);
    EXPECT_EQ(JsonText::NestingDepth(R"(["\"[[[["])", 10), 1);
    // The answer is capped at one past the limit, which is enough to tell that it is exceeded.
    EXPECT_EQ(JsonText::NestingDepth(std::string(1000, '['), 4), 5);
    EXPECT_TRUE(JsonText::Parse("[[[1]]]", 3));
    const auto tooDeep = JsonText::Parse("[[[[1]]]]", 3);
    ASSERT_FALSE(tooDeep);
    EXPECT_NE(tooDeep.Error().find("deeper than 3"), std::string::npos);
    EXPECT_FALSE(JsonText::Parse("[4,"));
    EXPECT_EQ(JsonText::Dump(nlohmann::json::array({4, 12})).Value(), "[4,12]");
    // 0xFF is not valid UTF-8, which nlohmann's dump throws on by default; here the caller gets a
    // failed result.
    EXPECT_FALSE(JsonText::Dump(nlohmann::json("\xFF")));
}

}  // namespace
}  // namespace engine
