/*
 * Feeds arbitrary bytes to the program's readers and checks that what they accept survives a round
 * trip: read, write out, read again, compare. Each harness method returns a description of the
 * problem, or nullopt when there is none. Input that a reader refuses usually ends the check with
 * nullopt, but once it has been accepted, a refusal of the rewritten text counts as a problem.
 * Preferences and Wav go through real files in the scratch folder, while the other methods work in
 * memory.
 */
#include "fuzz/harness/ReaderHarness.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/synth/ThemeSpecLoader.h"
#include "engine/audio/AudioClipRequest.h"
#include "engine/audio/Pcm16.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/PreferenceStore.h"
#include "game/recording/DataJson.h"
#include "game/recording/WavConverter.h"
#include "services/remote_config/RemoteConfigService.h"

namespace fuzz {

namespace {

// A folder of this process for the readers that only read files; emptied before each input.
std::filesystem::path Scratch() {
    // The process id keeps fuzzers running side by side from emptying each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kivo-fuzz-" + std::to_string(::getpid()));
    std::error_code ignored;
    // The error code overload does not throw when removal fails, whereas create_directories below
    // does throw if the folder cannot be made.
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    return folder;
}

std::optional<std::string> ReadText(const std::filesystem::path& file, std::string& text) {
    auto read = engine::FileSystem::ReadAll(file, engine::FileLimits::Audio);
    if (!read) {
        return "cannot read back " + file.filename().string() + ": " + read.Error().Message();
    }
    text = std::move(read.Value());
    return std::nullopt;
}

// The remote values a template serves for the keys of its document, after one successful fetch.
std::optional<std::string> ServedValues(const std::string& text, std::string& served) {
    services::RemoteConfigService service;
    // A refusal leaves `served` untouched and reports nothing. RemoteTemplate has already tried
    // the same text on a probe, so it handles refusals before calling this.
    if (!service.SetTemplateJson(text, "fuzz input")) {
        return std::nullopt;
    }
    // The template may ask for failing fetches; the values are what is compared here.
    service.SetOutcome(services::RemoteConfigService::Outcome::Success);
    (void)service.FetchAsync(std::chrono::seconds(0));
    // The fetch runs asynchronously; activating before it has finished could leave its values out
    // of the comparison.
    service.WaitIdle();
    (void)service.ActivateAsync();
    auto document = engine::JsonText::Parse(text);
    if (!document) {
        return "the template was accepted but does not parse: " + document.Error();
    }
    std::ostringstream out;
    for (const auto& [key, value] : document.Value().items()) {
        if (key == "_service") {
            continue;
        }
        // HasValue is printed beside the text so that a key without a value and a key holding an
        // empty string give different lines.
        const services::RemoteConfigValue read = service.GetValue(key);
        out << key << '=' << read.HasValue() << '|' << read.StringValue() << '|'
            << read.BooleanValue() << '\n';
    }
    served = out.str();
    return std::nullopt;
}

// What the theme reader made of a file, enough to tell two readings apart.
std::string Describe(const content::synth::ThemeSoundSpec& theme) {
    std::ostringstream out;
    // Seventeen significant digits tell any two different finite doubles apart. With the stream's
    // default of six, 0.1234567 and 0.1234568 would both print as 0.123457 and a changed value
    // would pass as equal.
    out.precision(17);
    // ThemeData compares only this text, so a field added to the spec must be printed here too, or
    // a change in it goes unnoticed.
    out << theme.name << '|' << static_cast<int>(theme.mode) << '|' << theme.index << '|'
        << theme.bpm << '|' << theme.bars << '|' << theme.key << '|' << theme.scale << '|'
        << theme.seed << '|';
    for (const int degree : theme.progression) {
        out << degree << ',';
    }
    // Shared by a sound's main clip and its variations, so both are written in the same form.
    const auto clip = [&out](const content::synth::ClipRecipe& recipe) {
        out << recipe.pattern << '/';
        for (const int note : recipe.notes) {
            out << note << ',';
        }
        for (const std::string& vowel : recipe.vowels) {
            out << vowel << ',';
        }
    };
    for (const content::synth::SoundRecipe& sound : theme.sounds) {
        out << "\n"
            << sound.id << '|' << sound.name << '|' << static_cast<int>(sound.family) << '|'
            << sound.instrument << '|' << static_cast<int>(sound.harmony) << '|' << sound.octave
            << '|' << sound.vowel << '|' << sound.gainDb << '|' << sound.pan << '|' << sound.reverb
            << '|' << sound.echo << '|' << sound.echoSteps << '|' << sound.legato << '|'
            << sound.periodBars << '|' << sound.halfClip << '|' << sound.attack << '|'
            << sound.decay << '|' << sound.release << '|';
        for (const int tone : sound.voicing) {
            out << tone << ',';
        }
        clip(sound.clip);
        for (const content::synth::ClipRecipe& variation : sound.variations) {
            clip(variation);
        }
    }
    return out.str();
}

}  // namespace

std::optional<std::string> ReaderHarness::Catalogue(std::string_view bytes) {
    std::vector<PlayerData> first;
    std::string error;
    // The parse error is dropped here because arbitrary bytes may well be no catalogue. The second
    // parse reads the serializer's own output, so there the error is reported.
    if (!DataJson::Parse(std::string(bytes), first, error)) {
        return std::nullopt;
    }
    const std::string written = DataJson::Serialize(first);
    std::vector<PlayerData> second;
    if (!DataJson::Parse(written, second, error)) {
        return "the catalogue's own text does not read back: " + error;
    }
    if (second != first) {
        return "the catalogue reads back different records";
    }
    return std::nullopt;
}

std::optional<std::string> ReaderHarness::Preferences(std::string_view bytes) {
    const std::filesystem::path folder = Scratch();
    const std::filesystem::path file = folder / "prefs.json";
    if (auto written = engine::FileSystem::ReplaceAtomically(file, bytes); !written) {
        return "cannot write the input: " + written.Error().Message();
    }
    engine::PreferenceStore store(file);
    store.Load();
    // Whether the file is still at its path after Load tells the two outcomes apart: gone means
    // the store refused it, present means it was accepted and the save checks below apply.
    if (!engine::FileSystem::Exists(file)) {
        // Refused and kept aside; it must still be there, byte for byte.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::string kept;
            if (auto problem = ReadText(entry.path(), kept)) {
                return problem;
            }
            // The folder held only the input, so the first entry found is taken as the copy set
            // aside and the loop ends there. An empty folder falls through to the error below.
            return kept == bytes ? std::nullopt
                                 : std::optional<std::string>("the file kept aside changed");
        }
        return "a refused preference file was not kept aside";
    }
    if (auto saved = store.Save(); !saved) {
        return "cannot save the loaded preferences: " + saved.Error().Message();
    }
    std::string once;
    if (auto problem = ReadText(file, once)) {
        return problem;
    }
    // A second store loads what the first one saved and saves it again. The two texts must match
    // byte for byte, so that loading and saving an unchanged file settles after one pass.
    engine::PreferenceStore again(file);
    again.Load();
    if (!engine::FileSystem::Exists(file)) {
        return "the store's own file was refused on the next load";
    }
    (void)again.Save();
    std::string twice;
    if (auto problem = ReadText(file, twice)) {
        return problem;
    }
    if (once != twice) {
        return "saving the loaded preferences again changes the file";
    }
    // Comparing the two saves cannot show a value lost on the first load, since both would lack
    // it. The original input is therefore compared with the first save, as parsed values, so
    // differences in spacing do not count.
    auto original = engine::JsonText::Parse(bytes, engine::PreferenceStore::MaxFileDepth);
    auto stored = engine::JsonText::Parse(once, engine::PreferenceStore::MaxFileDepth);
    if (!original || !stored) {
        return "a kept preference file or its save does not parse";
    }
    if (original.Value() != stored.Value()) {
        return "the saved preferences differ from the file they were loaded from";
    }
    return std::nullopt;
}

std::optional<std::string> ReaderHarness::RemoteTemplate(std::string_view bytes) {
    const std::string text(bytes);
    {
        // The probe only answers whether the template is accepted. ServedValues then makes a
        // service of its own, so no fetched value carries over from one reading to the next.
        services::RemoteConfigService probe;
        if (!probe.SetTemplateJson(text, "fuzz input")) {
            return std::nullopt;
        }
    }
    std::string first;
    if (auto problem = ServedValues(text, first)) {
        return problem;
    }
    auto document = engine::JsonText::Parse(text);
    if (!document) {
        return "the template was accepted but does not parse: " + document.Error();
    }
    auto rewritten = engine::JsonText::Dump(document.Value());
    if (!rewritten) {
        return "an accepted template cannot be written out: " + rewritten.Error();
    }
    {
        services::RemoteConfigService probe;
        if (!probe.SetTemplateJson(rewritten.Value(), "fuzz rewrite")) {
            return "the template written out again is refused";
        }
    }
    std::string second;
    if (auto problem = ServedValues(rewritten.Value(), second)) {
        return problem;
    }
    // Both texts list the keys of their own document, so a key that was lost or gained in the
    // rewrite shows up here as well as a changed value.
    if (first != second) {
        return "the template written out again serves other values";
    }
    return std::nullopt;
}

std::optional<std::string> ReaderHarness::ThemeData(std::string_view bytes) {
    std::string first;
    try {
        first = Describe(content::synth::ParseThemeSoundSpec(bytes, "fuzz.json"));
    } catch (const content::synth::ThemeDataError&) {
        return std::nullopt;
    }
    // The depth limit of 1048576 is set high so that deep nesting the theme reader accepted is not
    // turned down by this second parse.
    auto document = engine::JsonText::Parse(bytes, 1 << 20);
    if (!document) {
        return "the theme was accepted but does not parse as JSON: " + document.Error();
    }
    auto rewritten = engine::JsonText::Dump(document.Value());
    if (!rewritten) {
        return "an accepted theme cannot be written out: " + rewritten.Error();
    }
    try {
        const std::string second =
            Describe(content::synth::ParseThemeSoundSpec(rewritten.Value(), "fuzz.json"));
        if (second != first) {
            return "the theme written out again reads differently";
        }
    } catch (const content::synth::ThemeDataError& error) {
        return std::string("the theme written out again is refused: ") + error.what();
    }
    return std::nullopt;
}

std::optional<std::string> ReaderHarness::Wav(std::string_view bytes) {
    std::string error;
    const engine::AudioClipPtr clip =
        engine::AudioClipRequest::Decode("fuzz", std::string(bytes), error);
    if (!clip) {
        // A failed decode must say why: no clip with a message is a normal refusal, no clip with
        // an empty message is a problem.
        return error.empty() ? std::optional<std::string>("no clip and no error") : std::nullopt;
    }
    const std::vector<float>& samples = clip->Data();
    // Each sample takes two bytes, so 3 samples need 6.
    std::string raw(samples.size() * 2, '\0');
    engine::ConvertToPcm16(samples.data(), samples.size(),
                           reinterpret_cast<std::uint8_t*>(raw.data()));
    const std::filesystem::path folder = Scratch();
    const std::filesystem::path rawFile = folder / "GameAudio.raw";
    const std::filesystem::path wavFile = folder / "GameAudio.wav";
    if (auto written = engine::FileSystem::ReplaceAtomically(rawFile, raw); !written) {
        return "cannot write the samples: " + written.Error().Message();
    }
    const RecordingOutcome converted = WavConverter::ConvertRawToWav(
        rawFile.string(), wavFile.string(), clip->Frequency(), clip->Channels());
    if (!converted) {
        // Only a size or a format the WAV header cannot hold may be refused.
        const bool unrepresentable =
            raw.size() > 0x7FFFFFFFu - 36 ||
            std::int64_t{clip->Frequency()} * clip->Channels() * 2 > 0x7FFFFFFF;
        // At 48000 Hz with 2 channels the byte rate is 192000, far below the limit, so for such a
        // clip only its length can excuse a refusal.
        return unrepresentable ? std::nullopt : std::optional<std::string>("conversion failed");
    }
    std::string wav;
    if (auto problem = ReadText(wavFile, wav)) {
        return problem;
    }
    const engine::AudioClipPtr again = engine::AudioClipRequest::Decode("fuzz-again", wav, error);
    if (!again) {
        return "the WAV written from a decoded clip does not decode: " + error;
    }
    // Checked before the loop, which indexes the second clip's samples by the first one's count.
    if (again->Channels() != clip->Channels() || again->Frequency() != clip->Frequency() ||
        again->Samples() != clip->Samples()) {
        return "the WAV written from a decoded clip has another format or length";
    }
    const std::vector<float>& back = again->Data();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The expected value is the sample after its 16-bit conversion, not the original float,
        // because that rounding is a normal loss: a stored 16384 should come back as 0.5. The
        // tolerance is one 16-bit step, 1/32768.
        const float expected = static_cast<float>(engine::ToPcm16(samples[i])) / 32768.0f;
        if (std::fabs(back[i] - expected) > 1.0f / 32768.0f) {
            return "sample " + std::to_string(i) + " changed on the way round";
        }
    }
    return std::nullopt;
}

}  // namespace fuzz
