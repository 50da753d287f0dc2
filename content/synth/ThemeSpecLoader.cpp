/*
 * Turns the JSON text of one theme into a ThemeSoundSpec, checking fields as they are read and
 * throwing ThemeDataError at the first problem, so a caller gets a complete spec or none. The song
 * fields come first because the sounds are checked against them: the loop's bars set how many
 * steps a pattern must fit, and the tempo decides whether a sound's own period is a whole number
 * of samples. Each sound then reads its first clip, and its variations start as copies of that
 * clip. One Reader, holding only the source name, goes through all the steps and words the errors
 * alike. Keys nobody asks for are ignored.
 */
#include "content/synth/ThemeSpecLoader.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/synth/FormantVoice.h"
#include "content/synth/Instruments.h"
#include "content/synth/MusicTheory.h"
#include "engine/platform/JsonText.h"

namespace content::synth {

namespace {

using nlohmann::json;

// CheckPattern's message spells this 16 out in its text, so change both together.
constexpr int StepsPerBar = 16;

// Carries the file name and the path of the field being read into every message.
class Reader {
  public:
    explicit Reader(std::string source) : _source(std::move(source)) {}

    // Being noreturn, it lets callers use a value right after its check, and lets ParseFamily and
    // ParseHarmony end without a return.
    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw ThemeDataError(_source + ": " + field + ": " + problem);
    }

    // The result refers into `object`, so the parsed document must outlive it.
    const json& Required(const json& object, const std::string& path, const char* key) const {
        const auto it = object.find(key);
        if (it == object.end()) {
            Fail(Join(path, key), "missing");
        }
        return *it;
    }

    // A null `fallback` makes the key required. The fallback covers only an absent key: one that
    // is present but holds null or a number is refused.
    std::string String(const json& object, const std::string& path, const char* key,
                       const std::string* fallback = nullptr) const {
        const auto it = object.find(key);
        if (it == object.end()) {
            if (fallback != nullptr) {
                return *fallback;
            }
            Fail(Join(path, key), "missing");
        }
        if (!it->is_string()) {
            Fail(Join(path, key), "must be a text");
        }
        return it->get<std::string>();
    }

    // `fallback` is returned without a range check, so it may lie outside low..high; with
    // `required` set it is never used.
    double Number(const json& object, const std::string& path, const char* key, double fallback,
                  double low, double high, bool required = false) const {
        const auto it = object.find(key);
        if (it == object.end()) {
            if (required) {
                Fail(Join(path, key), "missing");
            }
            return fallback;
        }
        if (!it->is_number()) {
            Fail(Join(path, key), "must be a number");
        }
        const double value = it->get<double>();
        // Written as a negated "inside" test so that a NaN, for which both comparisons are false,
        // would be refused too.
        if (!(value >= low && value <= high)) {
            std::ostringstream text;
            text << value << " is outside " << low << ".." << high;
            Fail(Join(path, key), text.str());
        }
        return value;
    }

    // Only the type is checked here; absence, range and fallback are left to Number. A value
    // written as 4.0 is refused, since the JSON library stores it as a floating-point number. The
    // range is tested on the double before the cast, so the cast to int cannot overflow.
    int Integer(const json& object, const std::string& path, const char* key, int fallback, int low,
                int high, bool required = false) const {
        const auto it = object.find(key);
        if (it != object.end() && !it->is_number_integer()) {
            Fail(Join(path, key), "must be a whole number");
        }
        return static_cast<int>(Number(object, path, key, fallback, low, high, required));
    }

    bool Bool(const json& object, const std::string& path, const char* key) const {
        const auto it = object.find(key);
        if (it == object.end()) {
            return false;
        }
        if (!it->is_boolean()) {
            Fail(Join(path, key), "must be true or false");
        }
        return it->get<bool>();
    }

    // An absent key and an empty list both give an empty vector; a caller that must tell them
    // apart checks for the key itself, as is done for "progression".
    std::vector<int> Integers(const json& object, const std::string& path, const char* key, int low,
                              int high) const {
        std::vector<int> values;
        const auto it = object.find(key);
        if (it == object.end()) {
            return values;
        }
        if (!it->is_array()) {
            Fail(Join(path, key), "must be a list of whole numbers");
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& item = (*it)[i];
            const std::string field = Join(path, key) + "[" + std::to_string(i) + "]";
            if (!item.is_number_integer()) {
                Fail(field, "must be a whole number");
            }
            const int value = item.get<int>();
            if (value < low || value > high) {
                Fail(field, std::to_string(value) + " is outside " + std::to_string(low) + ".." +
                                std::to_string(high));
            }
            values.push_back(value);
        }
        return values;
    }

    // An empty path stands for the top level: "" and "bpm" give "bpm", while "sounds[2]" and "pan"
    // give "sounds[2].pan".
    static std::string Join(const std::string& path, const char* key) {
        return path.empty() ? std::string(key) : path + "." + key;
    }

  private:
    std::string _source;
};

// The match is exact, so "Beats" with a capital is refused.
Family ParseFamily(const Reader& reader, const std::string& field, const std::string& text) {
    if (text == "beats")
        return Family::Beats;
    if (text == "effects")
        return Family::Effects;
    if (text == "melodies")
        return Family::Melodies;
    if (text == "voices")
        return Family::Voices;
    reader.Fail(field, "'" + text + "' is not one of beats, effects, melodies, voices");
}

Harmony ParseHarmony(const Reader& reader, const std::string& field, const std::string& text) {
    if (text == "chord")
        return Harmony::Chord;
    if (text == "chordscale")
        return Harmony::ChordScale;
    if (text == "scale")
        return Harmony::Scale;
    if (text == "fixed")
        return Harmony::Fixed;
    reader.Fail(field, "'" + text + "' is not one of chord, chordscale, scale, fixed");
}

// `clipSteps` is the length of the whole clip, which the pattern must fill by whole repeats. For a
// clip of 4 bars (64 steps), patterns of 16, 32 or 64 steps pass; 48 steps are whole bars but
// leave 16 over, and 128 steps are longer than the clip, so both are refused.
void CheckPattern(const Reader& reader, const std::string& field, const std::string& pattern,
                  const InstrumentInfo& instrument, int clipSteps) {
    // The empty case has to be refused here, because the next check divides by the pattern's size.
    if (pattern.empty() || pattern.size() % StepsPerBar != 0) {
        reader.Fail(field, "length " + std::to_string(pattern.size()) +
                               " is not a whole number of bars (16 steps each)");
    }
    if (clipSteps % static_cast<int>(pattern.size()) != 0) {
        reader.Fail(field, "length " + std::to_string(pattern.size()) +
                               " steps does not divide the clip's " + std::to_string(clipSteps) +
                               " steps");
    }
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Rests and holds are valid for every instrument; the instrument decides about all other
        // symbols. Steps are counted from 0 in the message.
        if (c == '.' || c == '-') {
            continue;
        }
        if (!IsHitSymbol(instrument, c)) {
            reader.Fail(field, std::string("step ") + std::to_string(i) + " '" + c +
                                   "' is not a step of instrument " + instrument.name);
        }
    }
}

// With a null `base` this reads a sound's main clip, whose pattern is required. With a base it
// reads a variation: a copy of the base in which each field present replaces the base's whole
// field.
ClipRecipe ParseClip(const Reader& reader, const json& object, const std::string& path,
                     const ClipRecipe* base, const InstrumentInfo& instrument, int clipSteps) {
    ClipRecipe clip;
    if (base != nullptr) {
        clip = *base;
    }
    // An inherited pattern is not checked again: it passed when the base was read, with the same
    // instrument and clip length.
    if (base == nullptr || object.contains("pattern")) {
        clip.pattern = reader.String(object, path, "pattern");
        CheckPattern(reader, Reader::Join(path, "pattern"), clip.pattern, instrument, clipSteps);
    }
    // The test for presence lets a variation write an empty list to drop the base's notes, which
    // differs from leaving the key out.
    if (object.contains("notes")) {
        clip.notes = reader.Integers(object, path, "notes", -48, 48);
    }
    if (object.contains("vowels")) {
        const json& vowels = object.at("vowels");
        if (!vowels.is_array()) {
            reader.Fail(Reader::Join(path, "vowels"), "must be a list of vowel names");
        }
        // Drops the vowels copied from the base; otherwise the new ones would be appended to them.
        clip.vowels.clear();
        for (std::size_t i = 0; i < vowels.size(); ++i) {
            FormantVoice::Vowel vowel;
            const std::string field = Reader::Join(path, "vowels") + "[" + std::to_string(i) + "]";
            // The type test must come first, since get<std::string> on another type throws the
            // JSON library's own exception instead of a ThemeDataError. The parsed vowel only
            // proves the name valid; the clip keeps the text.
            if (!vowels[i].is_string() ||
                !FormantVoice::ParseVowel(vowels[i].get<std::string>(), vowel)) {
                reader.Fail(field, "must be one of aah, ooh, ee, oh, eh, mm");
            }
            clip.vowels.push_back(vowels[i].get<std::string>());
        }
    }
    return clip;
}

// Reads theme.bars and theme.bpm, so both must be set before the call.
SoundRecipe ParseSound(const Reader& reader, const json& object, const std::string& path,
                       const ThemeSoundSpec& theme) {
    if (!object.is_object()) {
        reader.Fail(path, "must be an object");
    }
    SoundRecipe sound;
    // Only the range is checked here; ParseThemeSoundSpec compares the id with the sound's
    // position.
    sound.id = reader.Integer(object, path, "id", 0, 0, 999, true);
    const std::string empty;
    sound.name = reader.String(object, path, "name", &empty);
    sound.family =
        ParseFamily(reader, Reader::Join(path, "family"), reader.String(object, path, "family"));
    sound.instrument = reader.String(object, path, "instrument");
    const InstrumentInfo* instrument = FindInstrument(sound.instrument);
    if (instrument == nullptr) {
        std::string known;
        for (const InstrumentInfo& info : AllInstruments()) {
            known += (known.empty() ? "" : ", ") + std::string(info.name);
        }
        reader.Fail(Reader::Join(path, "instrument"),
                    "'" + sound.instrument + "' is not a known instrument; use one of " + known);
    }
    const std::string chord = "chord";
    sound.harmony = ParseHarmony(reader, Reader::Join(path, "harmony"),
                                 reader.String(object, path, "harmony", &chord));
    sound.octave = reader.Integer(object, path, "octave", 4, 0, 8);
    sound.voicing = reader.Integers(object, path, "voicing", -7, 14);
    const std::string aah = "aah";
    sound.vowel = reader.String(object, path, "vowel", &aah);
    // Needed only as the output of the check; the recipe stores the name.
    FormantVoice::Vowel vowel;
    if (!FormantVoice::ParseVowel(sound.vowel, vowel)) {
        reader.Fail(Reader::Join(path, "vowel"), "must be one of aah, ooh, ee, oh, eh, mm");
    }
    sound.gainDb = static_cast<float>(reader.Number(object, path, "gainDb", 0.0, -40.0, 6.0));
    sound.pan = static_cast<float>(reader.Number(object, path, "pan", 0.0, -1.0, 1.0));
    sound.reverb = static_cast<float>(reader.Number(object, path, "reverb", 0.0, 0.0, 1.0));
    sound.echo = static_cast<float>(reader.Number(object, path, "echo", 0.0, 0.0, 1.0));
    sound.echoSteps = reader.Integer(object, path, "echoSteps", 3, 1, 16);
    sound.chorus = static_cast<float>(reader.Number(object, path, "chorus", 0.0, 0.0, 1.0));
    sound.legato = static_cast<float>(reader.Number(object, path, "legato", 0.9, 0.05, 1.0));
    sound.periodBars = reader.Integer(object, path, "periodBars", 0, 0, 16);
    sound.halfClip = reader.Bool(object, path, "halfClip");
    // The lower bound of -1 for attack, decay, release and brightness lets a file write the
    // "instrument's default" value explicitly. Cutoff uses 0 for that, so its range starts there.
    sound.attack = static_cast<float>(reader.Number(object, path, "attack", -1.0, -1.0, 4.0));
    sound.decay = static_cast<float>(reader.Number(object, path, "decay", -1.0, -1.0, 8.0));
    sound.release = static_cast<float>(reader.Number(object, path, "release", -1.0, -1.0, 4.0));
    sound.cutoff = static_cast<float>(reader.Number(object, path, "cutoff", 0.0, 0.0, 20000.0));
    sound.brightness =
        static_cast<float>(reader.Number(object, path, "brightness", -1.0, -1.0, 1.0));
    sound.punch = static_cast<float>(reader.Number(object, path, "punch", 0.0, 0.0, 1.0));

    // Refused before clipBars is worked out, where a period would otherwise win and halfClip would
    // be ignored without a word.
    if (sound.periodBars != 0 && sound.halfClip) {
        reader.Fail(Reader::Join(path, "halfClip"),
                    "a special period and a half clip exclude each other");
    }
    // Harmony defaults to chord, so a drum sound that never mentions it still has Harmony::Chord.
    // The second half of the test keeps such a sound, unpitched and without notes, free to use any
    // period.
    const bool followsChords =
        (sound.harmony == Harmony::Chord || sound.harmony == Harmony::ChordScale) &&
        (instrument->pitched || object.contains("notes"));
    // The chords repeat with the loop, so a sound that follows them meets the same chords each
    // time only if its period is a multiple of the loop. With a 4-bar loop, 8 bars pass while 2 or
    // 3 are refused.
    if (sound.periodBars != 0 && followsChords && sound.periodBars % theme.bars != 0) {
        reader.Fail(Reader::Join(path, "periodBars"),
                    "a period of " + std::to_string(sound.periodBars) +
                        " bars drifts against the chords; use harmony scale or fixed");
    }
    // The loop being whole samples does not make every period so. At 175 BPM a 7-bar loop is
    // 460800 samples, but a 3-bar period would be about 197485.7 and is refused.
    if (sound.periodBars != 0) {
        const double frames = sound.periodBars * 4 * 60.0 * 48000.0 / theme.bpm;
        if (std::fabs(frames - std::round(frames)) > 1e-6) {
            reader.Fail(Reader::Join(path, "periodBars"),
                        "a period of " + std::to_string(sound.periodBars) +
                            " bars is not a whole number of samples at this tempo");
        }
    }
    // A 4-bar theme gives 4 bars (64 steps), or 8 bars (128 steps) with halfClip, so a half clip
    // may have a pattern that runs over both loops.
    const int clipBars =
        sound.periodBars != 0 ? sound.periodBars : theme.bars * (sound.halfClip ? 2 : 1);
    // The main clip's fields sit directly in the sound object, hence the same `path`. It must be
    // read before the variations, which copy it.
    sound.clip = ParseClip(reader, object, path, nullptr, *instrument, clipBars * StepsPerBar);
    if (object.contains("variations")) {
        const json& variations = object.at("variations");
        if (!variations.is_array()) {
            reader.Fail(Reader::Join(path, "variations"), "must be a list of clip objects");
        }
        for (std::size_t i = 0; i < variations.size(); ++i) {
            const std::string field =
                Reader::Join(path, "variations") + "[" + std::to_string(i) + "]";
            // Without this check a stray text or number would pass as a variation that overrides
            // nothing, because `contains` is false for anything but an object.
            if (!variations[i].is_object()) {
                reader.Fail(field, "must be an object");
            }
            // The base is always the main clip, never the variation before it, so changes do not
            // carry from one variation to the next.
            sound.variations.push_back(ParseClip(reader, variations[i], field, &sound.clip,
                                                 *instrument, clipBars * StepsPerBar));
        }
    }
    return sound;
}

}  // namespace

// `sourceName` is used only as the prefix of messages and kept in the spec; nothing is opened
// here.
ThemeSoundSpec ParseThemeSoundSpec(std::string_view jsonText, const std::string& sourceName) {
    const Reader reader(sourceName);
    // Counted before parsing, so a file of nested brackets cannot exhaust the stack or memory.
    if (engine::JsonText::NestingDepth(jsonText, engine::JsonText::DefaultMaxDepth) >
        engine::JsonText::DefaultMaxDepth) {
        reader.Fail("(file)",
                    "nesting deeper than " + std::to_string(engine::JsonText::DefaultMaxDepth));
    }
    json root;
    try {
        root = json::parse(jsonText);
    } catch (const json::exception& error) {  // parse errors and number overflows
        reader.Fail("(file)", std::string("not valid JSON: ") + error.what());
    }
    // The later lookups by key need an object; a valid document such as [] or 5 ends here.
    if (!root.is_object()) {
        reader.Fail("(file)", "must hold one JSON object");
    }
    ThemeSoundSpec theme;
    theme.sourceName = sourceName;
    theme.name = reader.String(root, "", "name");
    const std::string mode = reader.String(root, "", "mode");
    if (mode == "normal") {
        theme.mode = ThemeMode::Normal;
    } else if (mode == "dj") {
        theme.mode = ThemeMode::Dj;
    } else {
        reader.Fail("mode", "'" + mode + "' is not normal or dj");
    }
    theme.index = reader.Integer(root, "", "index", 0, 0, 99, true);
    theme.bpm = reader.Number(root, "", "bpm", 0.0, 40.0, 240.0, true);
    theme.bars = reader.Integer(root, "", "bars", 0, 1, 8, true);
    // Four beats per bar, 60 / bpm seconds per beat, 48000 samples per second: 4 bars at 120 BPM
    // give 384000 and pass, at 110 BPM about 418909.09 and are refused. The small tolerance
    // absorbs floating-point rounding.
    const double frames = theme.bars * 4 * 60.0 * 48000.0 / theme.bpm;
    if (std::fabs(frames - std::round(frames)) > 1e-6) {
        std::ostringstream text;
        text << "a loop of " << theme.bars << " bars at " << theme.bpm
             << " BPM is not a whole number of samples at 48 kHz";
        reader.Fail("bpm", text.str());
    }
    theme.key = reader.String(root, "", "key");
    theme.keyRoot = theory::KeyRoot(theme.key);
    // A negative root is how an unknown key name is reported; an unknown scale below comes back as
    // an empty list.
    if (theme.keyRoot < 0) {
        reader.Fail("key", "'" + theme.key + "' is not a key such as C, F# or Bb");
    }
    theme.scale = reader.String(root, "", "scale");
    theme.scaleSteps = theory::ScaleSteps(theme.scale);
    if (theme.scaleSteps.empty()) {
        reader.Fail("scale", "'" + theme.scale +
                                 "' is not one of major, minor, dorian, phrygian, lydian, "
                                 "mixolydian, harmonic_minor, melodic_minor");
    }
    theme.swing = reader.Number(root, "", "swing", 50.0, 50.0, 62.0);
    // Called only for its check: Integers would turn an absent key into an empty list, and the
    // error would then speak of chord counts instead of "missing".
    reader.Required(root, "", "progression");
    theme.progression = reader.Integers(root, "", "progression", 1, 7);
    // The test for empty guards the division after it. In a 4-bar loop of 64 steps, 4 chords last
    // 16 steps each, while 3 chords leave a step over and are refused.
    if (theme.progression.empty() ||
        (theme.bars * StepsPerBar) % static_cast<int>(theme.progression.size()) != 0) {
        reader.Fail("progression", "needs 1 or more chords that share the loop's " +
                                       std::to_string(theme.bars * StepsPerBar) + " steps evenly");
    }
    if (root.contains("seed")) {
        // The JSON library stores whole numbers from 0 up as unsigned, so -1 and 1.0 both fail.
        // The seed bypasses Number because a double cannot hold every 64-bit value exactly.
        if (!root["seed"].is_number_unsigned()) {
            reader.Fail("seed", "must be a whole number of 0 or more");
        }
        theme.seed = root["seed"].get<std::uint64_t>();
    }
    const json& sounds = reader.Required(root, "", "sounds");
    if (!sounds.is_array() || sounds.empty()) {
        reader.Fail("sounds", "must be a non-empty list");
    }
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const std::string path = "sounds[" + std::to_string(i) + "]";
        SoundRecipe sound = ParseSound(reader, sounds[i], path, theme);
        // Keeps position equal to id, which also rules out gaps and duplicates: ids 0, 1, 3 fail
        // at the third sound, where 2 is expected.
        if (sound.id != static_cast<int>(i)) {
            reader.Fail(path + ".id", "is " + std::to_string(sound.id) +
                                          " but sounds must be listed by id from 0 (expected " +
                                          std::to_string(i) + ")");
        }
        theme.sounds.push_back(std::move(sound));
    }
    return theme;
}

// Messages carry the file name without its folder, both here and in the parse.
ThemeSoundSpec LoadThemeSoundSpecFile(const std::filesystem::path& path) {
    // Binary mode hands the parser the file's bytes without newline translation.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw ThemeDataError(path.filename().string() + ": (file): cannot be opened");
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseThemeSoundSpec(text.str(), path.filename().string());
}

}  // namespace content::synth
