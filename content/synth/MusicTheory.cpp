/*
 * Turns key and mode names into semitone numbers and does the arithmetic that leads from scale
 * degrees to pitch. Unknown names are reported by value, -1 or an empty vector, so callers must
 * test for these before using the result.
 */
#include "content/synth/MusicTheory.h"

#include <array>
#include <cmath>
#include <utility>

namespace content::synth::theory {

int KeyRoot(const std::string& name) {
    if (name.empty()) {
        return -1;
    }
    static constexpr std::array<int, 7> Letters{9, 11, 0, 2, 4, 5, 7};  // A..G
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') {
        return -1;
    }
    int root = Letters[letter - 'A'];
    // Accidentals accumulate, so "F##" gives 7; any other character rejects the whole name.
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] == '#') {
            ++root;
        } else if (name[i] == 'b') {
            --root;
        } else {
            return -1;
        }
    }
    // Wraps around the octave: "Cb" goes from -1 to 11 and "B#" from 12 to 0.
    return (root + 12) % 12;
}

std::vector<int> ScaleSteps(const std::string& name) {
    // Constant and trivially destroyed: a worker still synthesizing while the program ends must
    // never read a table that static destruction has taken away.
    static constexpr std::array<std::pair<const char*, std::array<int, 7>>, 8> Modes{{
        {"major", {0, 2, 4, 5, 7, 9, 11}},
        {"minor", {0, 2, 3, 5, 7, 8, 10}},
        {"dorian", {0, 2, 3, 5, 7, 9, 10}},
        {"phrygian", {0, 1, 3, 5, 7, 8, 10}},
        {"lydian", {0, 2, 4, 6, 7, 9, 11}},
        {"mixolydian", {0, 2, 4, 5, 7, 9, 10}},
        {"harmonic_minor", {0, 2, 3, 5, 7, 8, 11}},
        {"melodic_minor", {0, 2, 3, 5, 7, 9, 11}},
    }};
    for (const auto& [mode, steps] : Modes) {
        if (name == mode) {
            return {steps.begin(), steps.end()};
        }
    }
    return {};
}

int DegreeToSemitones(const std::vector<int>& steps, int degree) {
    const int count = static_cast<int>(steps.size());
    // Floor division, so degrees below the tonic land in the octave beneath: in major, degree -1
    // gives octave -1 and 11 - 12 = -1 semitone. `steps` must not be empty, as its size is the
    // divisor.
    const int octave = degree >= 0 ? degree / count : -((-degree + count - 1) / count);
    return steps[degree - octave * count] + 12 * octave;
}

float MidiToHz(float midi) {
    return 440.0f * std::exp2((midi - 69.0f) / 12.0f);
}

}  // namespace content::synth::theory
