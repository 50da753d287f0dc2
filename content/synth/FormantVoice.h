#pragma once

#include <string>
#include <vector>

#include "content/synth/Rng.h"

namespace content::synth {

// Sung-vowel synthesiser: a band-limited glottal buzz (plus breath noise) through five vowel
// formants, with delayed vibrato and a slow pitch drift. Renders one note at a time into a
// mono buffer. Frequencies in Hz, times in seconds; any thread, one instance per sound.
class FormantVoice {
  public:
    enum class Vowel { Aah, Ooh, Ee, Oh, Eh, Mm };
    // Formant sets differ by voice size; Auto picks one from the note's pitch.
    enum class Register { Auto, Bass, Tenor, Soprano };

    struct Settings {
        Vowel vowel = Vowel::Aah;
        Vowel glideTo = Vowel::Aah;  // the vowel at the end of the note (same = no glide)
        Register voiceRegister = Register::Auto;
        float vibratoCents = 25.0f;
        float vibratoRate = 5.2f;
        float breath = 0.08f;         // 0..1, noise share of the source
        float pitchDropCents = 0.0f;  // fall over the note, for shouts
        float attack = 0.06f;
        float release = 0.2f;
    };

    FormantVoice(float sampleRate, std::uint64_t seed);

    // Replaces `out` with the note: `gateSeconds` held, then the release.
    void Render(float frequency, float gateSeconds, const Settings& settings,
                std::vector<float>& out);

    static bool ParseVowel(const std::string& text, Vowel& vowel);

  private:
    float _sampleRate;
    Rng _rng;
};

}  // namespace content::synth
