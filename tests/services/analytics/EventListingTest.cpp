/*
 * Writes a small journal of analytics events and checks the text that EventListing prints from it:
 * the newest events on one stream, and a note about a cut-off line on the other.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/platform/FileSystem.h"
#include "services/analytics/EventListing.h"
#include "tests/support/TempDir.h"

using services::EventListing;

namespace {

TEST(EventListingTest, PrintsTheLastEventsReadablyAndSaysWhatWasSkipped) {
    kivo::test::TempDir folder;
    const auto file = folder.Path() / "analytics_events.jsonl";
    ASSERT_TRUE(engine::FileSystem::ReplaceAtomically(
        file,
        R"({"time":"2026-01-01T09:00:01.000Z","event":"Click_Record","params":[]})"
        "\n"
        R"({"time":"2026-01-01T09:00:02.500Z","event":"select_mode","params":[{"name":"mode","type":"string","value":"Mode_dj"}]})"
        "\n"
        R"({"time":"2026-01-01T09:00:03.250Z","event":"ad_impression","params":[{"name":"ad_format","type":"string","value":"AOA"},{"name":"value","type":"double","value":0.0125}]})"
        "\n"
        R"({"time":"2026-01-01T09:00:04.000Z","event":"sel)"));
    std::ostringstream out;
    std::ostringstream err;
    // Of three whole records the limit of 2 drops the oldest, Click_Record. The cut-off fourth
    // line does not use up one of the two places.
    EXPECT_EQ(EventListing::Print(file, 2, out, err), 0);
    EXPECT_EQ(out.str(),
              "2026-01-01 09:00:02.500  select_mode  mode=\"Mode_dj\"\n"
              "2026-01-01 09:00:03.250  ad_impression  ad_format=\"AOA\" value=0.0125\n");
    EXPECT_NE(err.str().find("last line of analytics_events.jsonl was cut short"),
              std::string::npos);

    std::ostringstream none;
    // A missing journal is no failure: the result is still 0. Searching backwards from position 0
    // makes this a test of how the text starts.
    EXPECT_EQ(EventListing::Print(folder.Path() / "missing.jsonl", 20, none, err), 0);
    EXPECT_EQ(none.str().rfind("No events yet", 0), 0u);
}

}  // namespace
