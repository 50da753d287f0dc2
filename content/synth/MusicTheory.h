#pragma once

#include <string>
#include <vector>

namespace content::synth {

// Names to numbers for keys and modes, and pitch arithmetic. Pure functions, any thread.
namespace theory {

// Semitones above C of a key name such as "C", "F#", "Bb"; -1 if unknown.
int KeyRoot(const std::string& name);
// The seven semitone offsets of a mode ("major", "minor", "dorian", ...); empty if unknown.
std::vector<int> ScaleSteps(const std::string& name);
// Semitones above the tonic of scale step `degree` (any integer; 7 is the octave).
int DegreeToSemitones(const std::vector<int>& steps, int degree);
float MidiToHz(float midi);

}  // namespace theory

}  // namespace content::synth
