/*
 * Runs the program's data readers over hostile or odd input and expects an orderly answer. One
 * test feeds the kept files of each reader's folder through its harness entry; the other builds
 * deeply nested JSON and checks how each interface reports the refusal, before giving the same
 * text to the harness entries. Error output is switched off while inputs are being refused, and on
 * again afterwards, because that switch is shared by the process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "content/synth/ThemeSpecLoader.h"
#include "engine/platform/Debug.h"
#include "fuzz/harness/ReaderHarness.h"
#include "game/recording/DataJson.h"
#include "services/remote_config/RemoteConfigService.h"

namespace {

using Entry = std::function<std::optional<std::string>(std::string_view)>;

// Pairs a harness entry with the folder of its inputs. The entry returns a description of what
// went wrong, or nothing when the reader coped; a plain refusal of bad input counts as coping.
struct Reader {
    const char* folder;  // under fuzz/regressions/ and fuzz/corpus/
    Entry entry;
};

const Reader Readers[] = {
    {"catalogue", fuzz::ReaderHarness::Catalogue},
    {"preferences", fuzz::ReaderHarness::Preferences},
    {"remote_template", fuzz::ReaderHarness::RemoteTemplate},
    {"theme_data", fuzz::ReaderHarness::ThemeData},
    {"wav", fuzz::ReaderHarness::Wav},
};

std::string ReadBytes(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are, with no line-end translation. An empty file gives
    // an empty string, which is an input like the others.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every input that once broke a reader stays in fuzz/regressions/<reader>/ and must go round
// cleanly for good.
TEST(ReaderRegressions, EveryKeptInputGoesRoundCleanly) {
    engine::Debug::SetStandardErrorEnabled(false);
    const std::filesystem::path root = KIVO_FUZZ_REGRESSIONS;
    for (const Reader& reader : Readers) {
        const std::filesystem::path folder = root / reader.folder;
        // A missing folder fails here. A folder that holds nothing but .gitkeep passes without
        // running the reader.
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
        for (const auto& file : std::filesystem::directory_iterator(folder)) {
            if (!file.is_regular_file() || file.path().filename() == ".gitkeep") {
                continue;
            }
            SCOPED_TRACE(std::string(reader.folder) + "/" + file.path().filename().string());
            const std::optional<std::string> problem = reader.entry(ReadBytes(file.path()));
            // The streamed message is evaluated only when the expectation fails, so an empty
            // optional is not dereferenced.
            EXPECT_FALSE(problem.has_value()) << *problem;
        }
    }
    engine::Debug::SetStandardErrorEnabled(true);
}

std::string Brackets(std::size_t depth) {
    // Brackets(3) gives "[[[]]]"; a depth of 100000 gives 200000 characters of well-formed JSON,
    // so depth is the one thing to object to.
    return std::string(depth, '[') + std::string(depth, ']');
}

// A hundred thousand nested brackets would take the parser's stack or memory; each JSON reader
// refuses them up front with a clear reason instead.
TEST(ReaderRegressions, DeepNestingIsAClearErrorInEveryJsonReader) {
    engine::Debug::SetStandardErrorEnabled(false);
    const std::string deep = Brackets(100000);
    const std::string deepInObject = "{\"name\":" + deep + "}";

    std::vector<PlayerData> records;
    std::string error;
    EXPECT_FALSE(DataJson::Parse(deep, records, error));
    EXPECT_NE(error.find("nesting deeper than"), std::string::npos) << error;

    {
        // This reader returns just false and puts its reason in the log, so the capture must be in
        // place before the call.
        engine::LogCapture capture;
        services::RemoteConfigService service;
        EXPECT_FALSE(service.SetTemplateJson(deepInObject, "deep.json"));
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "nesting deeper than"));
    }

    try {
        (void)content::synth::ParseThemeSoundSpec(deepInObject, "deep.json");
        // Reached only when nothing was thrown. An exception of another type passes the handler
        // below and fails the test as well.
        ADD_FAILURE() << "a deeply nested theme was accepted";
    } catch (const content::synth::ThemeDataError& refused) {
        EXPECT_NE(std::string(refused.what()).find("nesting deeper than"), std::string::npos)
            << refused.what();
        // The message must also name the source passed in, so that a bad file can be found.
        EXPECT_NE(std::string(refused.what()).find("deep.json"), std::string::npos);
    }

    // And through the harness entries, which must take it without a fault of their own.
    for (const Reader& reader : Readers) {
        SCOPED_TRACE(reader.folder);
        // The wav reader gets this text too, as bytes that are not in its format.
        const std::optional<std::string> problem = reader.entry(deepInObject);
        EXPECT_FALSE(problem.has_value()) << *problem;
    }
    engine::Debug::SetStandardErrorEnabled(true);
}

}  // namespace
