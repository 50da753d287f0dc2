#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

// One entry per reader of outside bytes, shared by the libFuzzer programs and the regression
// test that replays every input that ever broke a reader. Each one reads the bytes; when they
// are accepted it writes what was read, reads that again and compares. Refusing bytes is fine;
// crashing, throwing or losing something on the way round is not. The result is nothing when
// all went well, else what went wrong. Any thread but the audio thread; not reentrant (the
// preference entry works in one scratch folder of this process).
class ReaderHarness {
  public:
    // playerData.json: DataJson::Parse, Serialize, Parse again, the records equal.
    [[nodiscard]] static std::optional<std::string> Catalogue(std::string_view bytes);
    // The preference file: PreferenceStore::Load; a file it kept saves, loads and saves again
    // to the same text, holding the values of the original.
    [[nodiscard]] static std::optional<std::string> Preferences(std::string_view bytes);
    // The remote configuration template: SetTemplateJson; an accepted text, written out again
    // by the JSON writer, is accepted too and serves the same values.
    [[nodiscard]] static std::optional<std::string> RemoteTemplate(std::string_view bytes);
    // A theme data file: ParseThemeSoundSpec; an accepted file, written out again compactly,
    // reads to the same recipe.
    [[nodiscard]] static std::optional<std::string> ThemeData(std::string_view bytes);
    // A WAV (or other libsndfile) file: AudioClipRequest::Decode; a decoded clip, written as a
    // 16-bit WAV by WavConverter, decodes to the same format and the same samples within one
    // 16-bit step.
    [[nodiscard]] static std::optional<std::string> Wav(std::string_view bytes);
};

}  // namespace fuzz
