#pragma once

#include "content/synth/Instruments.h"

namespace content::synth::sweeps {

// Builds and drops for the DJ remixes: the sweep runs over the note's gate (its held steps), so
// a riser held to the end of a clip lands exactly on the next loop start. Stereo noise from two
// streams of the sound's own generator. Any thread, one clip at a time; frequencies in Hz.

// Noise through a resonant band that climbs from 200 Hz to about 9 kHz and swells.
void NoiseUp(InstrumentContext& ctx, const NoteEvent& note);
// The reverse: a bright band falling to about 150 Hz and fading, the air after a drop.
void NoiseDown(InstrumentContext& ctx, const NoteEvent& note);
// A sine falling two octaves from the note's pitch, driven so a phone speaker hears it.
void SubDrop(InstrumentContext& ctx, const NoteEvent& note);
// A crash played backwards: ringing noise that grows to a hard stop at the end of the gate.
void ReverseCrash(InstrumentContext& ctx, const NoteEvent& note);

}  // namespace content::synth::sweeps
